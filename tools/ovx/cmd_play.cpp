// ovx play FILE [--from mm:ss] [--seconds N] [--device NAME]: plays through the sound
// device (the system default, or the output NAME) and prints the position once a second.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/output_route.h"
#include "audio/song_probe.h"
#include "commands.h"
#include "ovx_common.h"

namespace ovax::ovx {

namespace {
constexpr std::string_view kName = "play";
constexpr std::int64_t kRealBytesPerSecond = 44100 * 4;

// "mm:ss" (or plain seconds) as seconds; -1 when it is neither.
int parseTime(const std::string& text) {
    const auto colon = text.find(':');
    char* end = nullptr;
    if (colon == std::string::npos) {
        const long seconds = std::strtol(text.c_str(), &end, 10);
        return *end == '\0' && seconds >= 0 ? static_cast<int>(seconds) : -1;
    }
    const std::string minutesText = text.substr(0, colon);
    const std::string secondsText = text.substr(colon + 1);
    const long minutes = std::strtol(minutesText.c_str(), &end, 10);
    if (*end != '\0' || minutes < 0) {
        return -1;
    }
    const long seconds = std::strtol(secondsText.c_str(), &end, 10);
    if (*end != '\0' || seconds < 0 || seconds > 59) {
        return -1;
    }
    return static_cast<int>(minutes * 60 + seconds);
}
}  // namespace

int runPlay(const Args& args) {
    std::string file;
    int from = 0;
    int seconds = -1;    // to the end
    std::string device;  // the system default
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--from" && i + 1 < args.size()) {
            from = parseTime(args[++i]);
        } else if (args[i] == "--seconds" && i + 1 < args.size()) {
            seconds = parseTime(args[++i]);
        } else if (args[i] == "--device" && i + 1 < args.size()) {
            device = args[++i];
        } else if (file.empty()) {
            file = args[i];
        } else {
            from = -1;
        }
    }
    if (file.empty() || from < 0 || (seconds < 0 && seconds != -1)) {
        return usageError(kName, "usage: ovx play FILE [--from mm:ss] [--seconds N] [--device NAME]");
    }
    if (!device.empty()) {
        const auto names = audio::Backend::instance().outputNames();
        if (std::find(names.begin(), names.end(), device) == names.end()) {
            return fail(kName, "no output named \"" + device + "\"; see ovx devices");
        }
        audio::OutputRoute::instance().choose(device);
    }
    // Opened aside with a time limit: a FIFO or a file on a dead share must not hold the
    // command up for ever.
    const std::string path = absolutePath(file);
    const audio::ProbedSong song = audio::openSongWithin(path);
    if (song.handle == 0) {
        return fail(kName, "cannot open " + file + ": " + whyNotOpened(song.refusal, path));
    }
    audio::AudioChannel channel;
    channel.adopt(song.handle);
    std::cout << "length " << audio::LengthText(channel.getLength()) << '\n';
    if (from > 0 && !channel.setPosition(from * kRealBytesPerSecond)) {
        channel.freeBackend();
        return fail(kName, "cannot seek to " + audio::TimeText(from));
    }
    if (!channel.play(false)) {
        channel.freeBackend();
        return fail(kName, "cannot open the sound device");
    }
    const auto start = std::chrono::steady_clock::now();
    std::int64_t last = -1;
    for (int tick = 1; seconds < 0 || tick <= seconds; ++tick) {
        std::this_thread::sleep_until(start + std::chrono::seconds(tick));
        const std::int64_t position = channel.getPosition();
        std::cout << channel.PositionText() << std::endl;
        if (position == last) {
            break;  // the stream has ended
        }
        last = position;
    }
    channel.stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the ramp to silence
    channel.freeBackend();
    return 0;
}

}  // namespace ovax::ovx
