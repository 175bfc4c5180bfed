#pragma once
// Test audio made at test time with the ffmpeg command-line tool, in a temporary folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/output_sink.h"

namespace ovax::audio::testing {

class FixtureDir {
public:
    FixtureDir();
    ~FixtureDir();
    FixtureDir(const FixtureDir&) = delete;
    FixtureDir& operator=(const FixtureDir&) = delete;

    // Writes name from an ffmpeg lavfi source plus output options; the path, or "" when
    // ffmpeg failed.
    std::string make(const std::string& name, const std::string& lavfiSource,
                     const std::string& outputOptions = "");
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

// The whole file decoded by the ffmpeg tool as 44100 Hz 16-bit stereo, interleaved.
std::vector<std::int16_t> decodeWithFfmpeg(const std::string& path);

// frames frames from the sink, pulled in device-sized pieces.
std::vector<std::int16_t> pullFrames(ManualSink& sink, int frames);

// A rising sine sweep: every place in it looks different, so a misplaced frame shows.
inline const char* kChirp = "aevalsrc=0.8*sin(2*PI*(100*t+200*t*t)):s=44100:d=4";

// A test whose backend plays into a manual sink, freed and detached again afterwards.
class ManualSinkTest : public ::testing::Test {
protected:
    void SetUp() override { Backend::instance().setSink(sink_); }
    void TearDown() override {
        AudioChannel().freeBackend();
        Backend::instance().setSink(nullptr);
    }
    std::shared_ptr<ManualSink> sink_ = std::make_shared<ManualSink>();
};

}  // namespace ovax::audio::testing
