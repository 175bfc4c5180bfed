// The renderer as the oracle of the live engine: a row played by the dedicated player
// through SDL's disk driver (what a sound card would get, to a file) and the same row
// rendered offline agree, after their starts are aligned: the same pass boundaries within
// 25 ms and the same level within 0.5 dB over every 20 ms window.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "audio/backend.h"
#include "player/live_harness.h"
#include "player/player_state.h"
#include "player/rendered_row.h"
#include "ui/picture_button.h"

namespace ovax::render {
namespace {

using player::testing::RenderedRow;
using player::testing::RowSpec;

// The device is SDL's disk driver, writing into a file of this program's own; set before
// anything opens SDL.
const std::string& diskFile() {
    static const std::string path = [] {
        std::string made = "/tmp/ovax-oracle-" + std::to_string(::getpid()) + ".raw";
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", made.c_str(), 1);
        return made;
    }();
    return path;
}
const bool kDiskChosen = !diskFile().empty();

std::vector<std::int16_t> diskSamples() {
    std::ifstream in(diskFile(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The level song's left channel at volume 100 (half scale).
constexpr int kHalfScale = 16384;

class RenderOracle : public player::testing::LivePlayerTest {
protected:
    RenderOracle() {
        // The player's sound goes to the device, not to the harness's manual sink.
        audio::Backend::instance().setSink(nullptr);
    }
    ~RenderOracle() override { std::remove(diskFile().c_str()); }

    // The row started by the host and left to run to its end, as the device got it: up to
    // well past the rendering's length counted from the first sound.
    std::vector<std::int16_t> playedLive(const RowSpec& spec, const RenderedRow& rendered) {
        openShow({spec});
        click(panel_->playPauseButton());
        EXPECT_TRUE(waitFor(
            [&] { return !panel_->loopTimer()->isActive() &&
                         controller_->state().playFace() == player::PlayFace::Play; },
            40000)) << "the row did not end";
        // The device writes what it holds at its own pace: wait for it by the sound.
        const std::size_t wanted = player::testing::framesToHear(rendered);
        std::vector<std::int16_t> live;
        waitFor(
            [&] {
                live = diskSamples();
                return player::testing::fromFirstSound(live).size() >= wanted;
            },
            10000);
        return live;
    }
};

TEST_F(RenderOracle, APlayedRowSoundsAsItsRendering) {
    ASSERT_TRUE(kDiskChosen);
    ASSERT_FALSE(levelSong().isEmpty());
    // Two passes to the end point 00:03 with fades of 500 ms at volume 80.
    const RowSpec spec{levelSong(), "2", "00:00", "00:03", "00:04", "500", "500", "20", "80"};
    const RenderedRow rendered = player::testing::renderedRow(spec);
    EXPECT_EQ(rendered.passes, 2);
    const std::vector<std::int16_t> live = playedLive(spec, rendered);
    player::testing::expectSoundsAsRendered(live, rendered, kHalfScale * 80 / 100);
}

// Row shapes where the live player and the renderer must agree.
struct Shape {
    const char* name;
    bool longSong;  // the 6-second song, else the 4-second one
    RowSpec spec;   // its file is filled in
    int passes;
};
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class RenderOracleShapes : public RenderOracle, public ::testing::WithParamInterface<Shape> {
protected:
    static QString longSong() {
        static const QString made = makeSong("long.wav", "aevalsrc=0.5|0.5:s=44100:d=6");
        return made;
    }
};

TEST_P(RenderOracleShapes, PlaysAsItsRendering) {
    ASSERT_TRUE(kDiskChosen);
    RowSpec spec = GetParam().spec;
    spec.file = GetParam().longSong ? longSong() : levelSong();
    ASSERT_FALSE(spec.file.isEmpty());
    const RenderedRow rendered = player::testing::renderedRow(spec);
    ASSERT_EQ(rendered.passes, GetParam().passes);
    const std::vector<std::int16_t> live = playedLive(spec, rendered);
    player::testing::expectSoundsAsRendered(live, rendered,
                                            kHalfScale * spec.song.toInt() / 100);
}

// file, loops, start, end, duration, fade-in, fade-out, host volume, song volume.
INSTANTIATE_TEST_SUITE_P(
    Rows, RenderOracleShapes,
    ::testing::Values(
        // No end point, the 时长 past the song: the song's own end ends the row.
        Shape{"OnePassToTheSongsEnd", false,
              {"", "1", "00:00", "00:00", "00:06", "500", "500", "20", "80"}, 1},
        Shape{"ThreePassesWithTwoSecondFadesToAnEndPoint", true,
              {"", "3", "00:00", "00:03", "00:06", "2000", "2000", "20", "80"}, 3},
        Shape{"StartPointAndEndPoint", false,
              {"", "2", "00:01", "00:03", "00:04", "300", "300", "20", "80"}, 2},
        Shape{"FadesOfZero", false,
              {"", "2", "00:00", "00:02", "00:04", "0", "0", "20", "80"}, 2},
        Shape{"SongVolume60", false,
              {"", "1", "00:00", "00:03", "00:04", "400", "400", "20", "60"}, 1}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ovax::render
