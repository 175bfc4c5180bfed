// ovx durations AUDIO...: the 时长 text of each file, as the editor measures it.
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

int runDurations(const Args& args) {
    if (args.empty()) {
        return fail("durations", "usage: ovx durations AUDIO...");
    }
    for (const std::string& path : args) {
        std::cout << measureDuration(absolutePath(path)) << '\t' << path << '\n';
    }
    return 0;
}

}  // namespace ovax::ovx
