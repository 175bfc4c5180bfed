// ovx durations AUDIO...: the 时长 text of each file, as the editor measures it.
#include <filesystem>
#include <iostream>

#include "audio/audio_channel.h"
#include "audio/song_probe.h"
#include "commands.h"
#include "ovx_common.h"

namespace ovax::ovx {

std::string whyNotOpened(audio::SongRefusal refusal, const std::string& path) {
    using audio::SongRefusal;
    switch (refusal) {
        case SongRefusal::None:
            return {};
        case SongRefusal::Missing:
            return "no such file";
        case SongRefusal::NotRegular: {
            std::error_code error;
            return std::filesystem::is_directory(path, error) ? "a folder, not an audio file"
                                                              : "not a regular file";
        }
        case SongRefusal::TimedOut:
            return "did not open within " + std::to_string(audio::kSongOpenLimitMs / 1000) +
                   " s (the disk or the network does not answer)";
        case SongRefusal::NoThread:
            return "out of system resources";
        case SongRefusal::Unreadable:
        case SongRefusal::Undecodable:
            break;
    }
    return "not an audio file that can be played, or not readable";
}

MeasuredAudio measureAudio(const std::string& path) {
    const audio::ProbedSong song = audio::openSongWithin(path);
    audio::AudioChannel channel;
    channel.adopt(song.handle);
    // A file that cannot be opened has length -1, which reads 00:00.
    MeasuredAudio measured{audio::LengthText(channel.getLength()), whyNotOpened(song.refusal, path),
                           song.refusal == audio::SongRefusal::TimedOut};
    channel.freeBackend();
    return measured;
}

// A file that cannot be measured gets no line on stdout (its 00:00 would read as a length),
// a reason on stderr, and the exit status 1 once the others are measured.
int runDurations(const Args& args) {
    if (args.empty()) {
        return usageError("durations", "usage: ovx durations AUDIO...");
    }
    int status = 0;
    for (const std::string& path : args) {
        const std::string full = absolutePath(path);
        const MeasuredAudio measured = measureAudio(full);
        if (!measured.why.empty()) {
            status = fail("durations", path + ": " + measured.why);
            continue;
        }
        std::cout << measured.length << '\t' << path << '\n';
    }
    return status;
}

}  // namespace ovax::ovx
