// The live timing is the engine's: fades and pass ends keep their time, frame by frame,
// while the UI thread is held. Played in real time by a pump thread, as a sound card would.
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <vector>

#include "player/live_harness.h"
#include "player/player_state.h"
#include "player/rendered_row.h"
#include "player/transport.h"
#include "ui/picture_button.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::RowSpec;

constexpr double kPullMs = 10.0;  // the pump's period: one volume a pull

class EngineTimingTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    // Holds the UI thread (no events run) for ms.
    static void holdUiThread(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }
    std::size_t pulls() { return pump_->volumes().size(); }
    static int firstAtLeast(const std::vector<int>& v, int level, std::size_t from = 0) {
        for (std::size_t i = from; i < v.size(); ++i) {
            if (v[i] >= level) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    static int firstBelow(const std::vector<int>& v, int level, std::size_t from) {
        for (std::size_t i = from; i < v.size(); ++i) {
            if (v[i] < level) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

TEST_F(EngineTimingTest, AFadeInFollowsItsLineWhileTheUiThreadIsHeld) {
    // 2,000 ms to the song volume of 100: 20 ms a percent.
    openShow({RowSpec{levelSong(), "1", "00:00", "00:00", "00:04", "2000", "40", "20", "100"}});
    startPump();
    click(panel_->playPauseButton());
    QTest::qWait(700);
    holdUiThread(500);  // in the middle of the fade
    ASSERT_TRUE(waitFor([&] { return pump_->volumes().size() > 0 && heardVolume() == 100; }, 4000));
    const std::vector<int> v = pump_->volumes();
    const int start = firstAtLeast(v, 1);
    ASSERT_GE(start, 0);
    // The first pull with sound heard between 0 and 1 percent of the way: the line starts
    // at most one pull before it.
    for (int i = start; i < static_cast<int>(v.size()); ++i) {
        const double ms = (i - start + 0.5) * kPullMs;
        const double line = std::min(100.0, ms / 20.0);
        ASSERT_NEAR(v[static_cast<std::size_t>(i)], line, 2.0 + 0.5 * kPullMs / 20.0)
            << "at " << ms << " ms of the fade";
    }
    const int full = firstAtLeast(v, 100, static_cast<std::size_t>(start));
    ASSERT_GE(full, 0);
    EXPECT_NEAR((full - start) * kPullMs, 2000.0, 10.0 + kPullMs);
}

TEST_F(EngineTimingTest, PassesEndAtTheirMarksWhileTheUiThreadIsHeld) {
    // Two passes to an end point at 00:02: each fades out (400 ms) from the last second
    // before the mark, which begins at 177780 bytes (1.0078 s of sound), then the next pass
    // starts at the start point; after the second the row ends.
    const RowSpec row{levelSong(), "2", "00:00", "00:02", "00:04", "0", "400", "20", "80"};
    openShow({row});
    startPump();
    click(panel_->playPauseButton());
    const std::size_t before = pulls();
    QTest::qWait(300);
    holdUiThread(5000);  // across both pass ends
    const std::vector<int> v = pump_->volumes();
    const int start = firstAtLeast(v, 70, before);
    ASSERT_GE(start, 0);
    const double markMs = 177780.0 / 4 / 44.1;  // 1007.8 ms into each pass
    const int firstFade = firstBelow(v, 78, static_cast<std::size_t>(start));
    ASSERT_GE(firstFade, 0);
    EXPECT_NEAR((firstFade - start) * kPullMs, markMs, 25.0) << "the first pass end";
    const int silent = firstBelow(v, 1, static_cast<std::size_t>(firstFade));
    ASSERT_GE(silent, 0);
    EXPECT_NEAR((silent - firstFade) * kPullMs, 400.0, 25.0) << "the fade-out";
    const int second = firstAtLeast(v, 70, static_cast<std::size_t>(silent));
    ASSERT_GE(second, 0) << "the second pass never started";
    EXPECT_LE((second - silent) * kPullMs, 25.0) << "the second pass started late";
    const int secondFade = firstBelow(v, 78, static_cast<std::size_t>(second));
    ASSERT_GE(secondFade, 0);
    EXPECT_NEAR((secondFade - second) * kPullMs, markMs, 25.0) << "the second pass end";
    const int end = firstBelow(v, 1, static_cast<std::size_t>(secondFade));
    ASSERT_GE(end, 0);
    // After the last pass nothing sounds again.
    for (std::size_t i = static_cast<std::size_t>(end); i < v.size(); ++i) {
        ASSERT_EQ(v[i], 0) << "sound after the row ended, at pull " << i - end;
    }
    ASSERT_TRUE(waitFor([&] { return controller_->transport().phase() == Phase::Ended; }));
    EXPECT_EQ(controller_->state().passesDone(), 0);
    // Frame by frame, it sounds as the row's rendering.
    const testing::RenderedRow rendered = testing::renderedRow(row);
    testing::expectSoundsAsRendered(testing::heardThrough(*pump_, rendered), rendered,
                                    16384 * 80 / 100);
}

}  // namespace
}  // namespace ovax::player
