// The renderer as the oracle of the live engine: a row played by the dedicated player
// through SDL's disk driver (what a sound card would get, to a file) and the same row
// rendered offline agree, after their starts are aligned: the same pass boundaries within
// 25 ms and the same level within 0.5 dB over every 20 ms window.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "player/live_harness.h"
#include "player/player_state.h"
#include "player/row_plan.h"
#include "render/row_render.h"
#include "ui/picture_button.h"

namespace ovax::render {
namespace {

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

constexpr int kWindow = 882;  // 20 ms
constexpr double kPassTolerance = 0.025 * 44100;

// Left-channel samples from the first one that sounds.
std::vector<int> fromFirstSound(const std::vector<std::int16_t>& stereo) {
    std::size_t first = 0;
    while (first < stereo.size() / 2 && stereo[2 * first] == 0) {
        ++first;
    }
    std::vector<int> left;
    for (std::size_t i = first; i < stereo.size() / 2; ++i) {
        left.push_back(stereo[2 * i]);
    }
    return left;
}

// Where each pass after the first begins: the end of the silence between two passes.
std::vector<std::size_t> passStarts(const std::vector<int>& left, int full) {
    std::vector<std::size_t> starts{0};
    bool loud = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) > full / 2) {
            loud = true;
        } else if (loud && left[i] == 0) {
            std::size_t end = i;
            while (end < left.size() && left[end] == 0) {
                ++end;
            }
            if (end == left.size()) {
                break;  // the end of the row
            }
            starts.push_back(end);
            loud = false;
            i = end;
        }
    }
    return starts;
}

double windowLevel(const std::vector<int>& left, std::size_t at) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + kWindow; ++i) {
        sum += std::abs(left[i]);
    }
    return sum / kWindow;
}

class RenderOracle : public player::testing::LivePlayerTest {
protected:
    RenderOracle() {
        // The player's sound goes to the device, not to the harness's manual sink.
        audio::Backend::instance().setSink(nullptr);
    }
    ~RenderOracle() override { std::remove(diskFile().c_str()); }
};

TEST_F(RenderOracle, APlayedRowSoundsAsItsRendering) {
    ASSERT_TRUE(kDiskChosen);
    ASSERT_FALSE(levelSong().isEmpty());
    // Two passes to the end point 00:03 with fades of 500 ms at volume 80.
    const player::testing::RowSpec spec{levelSong(), "2", "00:00", "00:03", "00:04", "500", "500",
                                        "20", "80"};
    openShow({spec});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitFor(
        [&] { return !panel_->loopTimer()->isActive() &&
                     controller_->state().playFace() == player::PlayFace::Play; },
        20000));
    QTest::qWait(400);  // the device plays out what it holds
    std::ifstream in(diskFile(), std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> live(bytes.size() / 2);
    std::memcpy(live.data(), bytes.data(), live.size() * 2);

    std::vector<std::int16_t> offline;
    const player::RowTiming timing{2, spec.start, spec.end, spec.duration, 500, 500, 80};
    const RowRendering rendering = renderRow(
        spec.file.toStdString(), timing, [&](const std::int16_t* frames, std::size_t count) {
            offline.insert(offline.end(), frames, frames + 2 * count);
            return true;
        });
    ASSERT_TRUE(rendering.opened);
    EXPECT_EQ(rendering.passes, 2);

    const int full = static_cast<int>(0.5 * 32768 * 0.8);
    const std::vector<int> heard = fromFirstSound(live);
    const std::vector<int> made = fromFirstSound(offline);
    const std::vector<std::size_t> heardPasses = passStarts(heard, full);
    const std::vector<std::size_t> madePasses = passStarts(made, full);
    ASSERT_EQ(madePasses.size(), 2u);
    ASSERT_EQ(heardPasses.size(), madePasses.size()) << "live output of " << heard.size();
    for (std::size_t p = 0; p < madePasses.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_NEAR(static_cast<double>(heardPasses[p]), static_cast<double>(madePasses[p]),
                    kPassTolerance);
        // Each pass aligned at its own start: the live pass change waits for the decoder.
        const std::size_t madeEnd = p + 1 < madePasses.size() ? madePasses[p + 1] : made.size();
        const std::size_t length = madeEnd - madePasses[p];
        int compared = 0;
        for (std::size_t at = 0; at + kWindow <= length; at += kWindow) {
            if (heardPasses[p] + at + kWindow > heard.size()) {
                ADD_FAILURE() << "the live pass ends early, at " << at;
                break;
            }
            const double want = windowLevel(made, madePasses[p] + at);
            const double got = windowLevel(heard, heardPasses[p] + at);
            if (want >= 0.1 * full) {
                ASSERT_NEAR(20.0 * std::log10(got / want), 0.0, 0.5) << "window at " << at;
                ++compared;
            } else {
                // Near silence a level in dB means little: within 1 % of the full level.
                ASSERT_NEAR(got, want, 0.01 * full) << "window at " << at;
            }
        }
        EXPECT_GT(compared, 50);
    }
}

}  // namespace
}  // namespace ovax::render
