// ovx durations AUDIO...: the 时长 text of each file, as the editor measures it.
#include <filesystem>
#include <iostream>

#include "audio/audio_channel.h"
#include "commands.h"
#include "ovx_common.h"

namespace ovax::ovx {

std::string measureDuration(const std::string& path) {
    audio::AudioChannel channel;
    channel.load(path);
    // A file that cannot be opened has length -1, which reads 00:00.
    const std::string text = audio::LengthText(channel.getLength());
    channel.freeBackend();
    return text;
}

namespace {

// Why a file has no length, or empty when it has one.
std::string whyNotMeasured(const std::string& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        return "no such file";
    }
    if (std::filesystem::is_directory(status)) {
        return "a folder, not an audio file";
    }
    audio::AudioChannel channel;
    const bool opened = channel.load(path) != 0;
    channel.freeBackend();
    return opened ? std::string() : "not an audio file that can be played, or not readable";
}

}  // namespace

// A file that cannot be measured gets no line on stdout (its 00:00 would read as a length),
// a reason on stderr, and the exit status 1 once the others are measured.
int runDurations(const Args& args) {
    if (args.empty()) {
        return usageError("durations", "usage: ovx durations AUDIO...");
    }
    int status = 0;
    for (const std::string& path : args) {
        const std::string full = absolutePath(path);
        if (const std::string why = whyNotMeasured(full); !why.empty()) {
            status = fail("durations", path + ": " + why);
            continue;
        }
        std::cout << measureDuration(full) << '\t' << path << '\n';
    }
    return status;
}

}  // namespace ovax::ovx
