/*
 * Runs the ffmpeg tool through the shell to make test sounds in a temporary folder, which is
 * deleted with its FixtureDir. Samples come back as one interleaved vector, from a decoded file or
 * from a ManualSink.
 */
#include "audio/audio_fixtures.h"

#include <cstdio>
#include <cstdlib>

namespace ovax::audio::testing {

FixtureDir::FixtureDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovax-audio-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so pattern holds the real folder name
    // afterwards.
    if (mkdtemp(pattern.data()) != nullptr) {
        dir_ = pattern;
    }
}

FixtureDir::~FixtureDir() {
    // With an error code, remove_all reports a failed deletion there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string FixtureDir::make(const std::string& name, const std::string& lavfiSource,
                             const std::string& outputOptions) {
    const std::string out = path(name);
    // The single quotes keep the shell off the source's brackets and bars, so the source must
    // contain none itself. outputOptions stays unquoted to split into several arguments.
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i '" + lavfiSource + "' " +
                                outputOptions + " '" + out + "'";
    return std::system(command.c_str()) == 0 ? out : std::string();
}

std::vector<std::int16_t> decodeWithFfmpeg(const std::string& path) {
    std::vector<std::int16_t> pcm;
    const std::string command =
        "ffmpeg -nostdin -v error -i '" + path + "' -f s16le -ac 2 -ar 44100 -";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return pcm;
    }
    std::int16_t buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, sizeof(std::int16_t), 4096, pipe)) > 0) {
        pcm.insert(pcm.end(), buffer, buffer + got);
    }
    pclose(pipe);
    return pcm;
}

std::vector<std::int16_t> pullFrames(ManualSink& sink, int frames) {
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(frames) * 2);
    // 2500 frames are pulled as 1024, 1024 and 452.
    for (int done = 0; done < frames; done += 1024) {
        auto piece = sink.pull(std::min(1024, frames - done));
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

}  // namespace ovax::audio::testing
