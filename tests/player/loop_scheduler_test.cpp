// The loop scheduler: pass ends, repeats and the final stop, driven by the real loop timer
// on songs played into the manual sink.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "audio/audio_channel.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/transport.h"
#include "player/time_points.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/spin_edit.h"

namespace ovax::player {
namespace {
// A pass change takes the fade-out and the jump back to the start point, carried out as the
// test plays the sink; on a machine busy with other builds that may take some seconds.
constexpr int kPassChangeMs = 8000;

using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;

class LoopSchedulerTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    QString passLabel() const { return panel_->info()->passLabel()->text(); }
    bool allTimersOff() const {
        return !panel_->loopTimer()->isActive() && !panel_->progressTimer()->isActive() &&
               !panel_->spectrumTimer()->isActive();
    }
    bool ended() const { return state().playFace() == PlayFace::Play && allTimersOff(); }
    PlayerState& state() const { return controller_->state(); }
    // Puts the slider somewhere, where the progress timer does not move it meanwhile.
    void holdSliderAt(int value) {
        panel_->progressTimer()->stop();
        panel_->progressSlider()->setValue(value);
    }
    // Plays up to the last second before the mark, where the engine ends the pass.
    void playIntoLastSecond(int mark) { ASSERT_TRUE(playUntil(playerSeconds(mark - 1))); }
};

TEST_F(LoopSchedulerTest, ThreePassesWithoutEndPointRepeatTwiceThenStop) {
    // Duration 00:03: each pass ends in whole second 2.
    openShow({RowSpec{levelSong(), "3", "00:00", "00:00", "00:03", "40", "400"}});
    click(panel_->playPauseButton());
    QStringList labels;
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(waitFor([&] { return passLabel() == QString::number(pass); }, kPassChangeMs)) << pass;
        labels << passLabel();
        ASSERT_TRUE(waitForVolume(80)) << pass;
        playIntoLastSecond(3);
        holdSliderAt(pass);
        if (pass < 3) {
            // The pass change fades out (400 ms) before the next pass is counted.
            ASSERT_TRUE(waitFor([&] { return controller_->transport().phase() == Phase::Repeating; }))
                << pass;
            EXPECT_EQ(state().passesDone(), pass - 1);
            ASSERT_TRUE(waitFor([&] { return state().passesDone() == pass; }, kPassChangeMs)) << pass;
            EXPECT_LT(channel().getPosition(), playerSeconds(0.1)) << pass;  // back at the start
            EXPECT_TRUE(waitFor([&] { return panel_->loopTimer()->isActive(); }));
        }
    }
    EXPECT_EQ(labels, QStringList({"1", "2", "3"}));
    ASSERT_TRUE(waitFor([&] { return ended(); }));
    EXPECT_EQ(state().passesDone(), 0);
    EXPECT_EQ(heardVolume(), 0);
    // No end point: the slider stays where it was (variant B).
    EXPECT_EQ(panel_->progressSlider()->value(), 3);
    // The stop and host-mode buttons stay enabled after the final stop.
    EXPECT_TRUE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(panel_->hostModeButton()->isEnabled());
}

TEST_F(LoopSchedulerTest, SinglePassWithEndPointFadesOutBeforeTheMarkAndResetsTheSlider) {
    openShow({RowSpec{levelSong(), "1", "00:00", "00:02", "00:04", "40", "40"}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    ASSERT_TRUE(playUntil(playerSeconds(0.5)));
    // Before the last second nothing happens.
    QTest::qWait(250);
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    holdSliderAt(1);
    playIntoLastSecond(2);
    ASSERT_TRUE(waitFor([&] { return ended(); }));
    EXPECT_EQ(panel_->progressSlider()->value(), 0);
    EXPECT_EQ(heardVolume(), 0);
    const std::int32_t stopped = channel().getPosition();
    EXPECT_LT(stopped, playerSeconds(2));  // it stopped before the mark
    sink_->pull(1024);
    EXPECT_EQ(channel().getPosition(), stopped);
    EXPECT_EQ(state().currentRowText(), "1");
}

TEST_F(LoopSchedulerTest, TwoPassesWithoutEndPointLeaveTheSlider) {
    openShow({RowSpec{levelSong(), "2", "00:00", "00:00", "00:03"}});
    click(panel_->playPauseButton());
    playIntoLastSecond(3);
    ASSERT_TRUE(waitFor([&] { return state().passesDone() == 1; }, kPassChangeMs));
    ASSERT_TRUE(waitFor([&] { return passLabel() == "2"; }, kPassChangeMs));
    playIntoLastSecond(3);
    holdSliderAt(2);
    ASSERT_TRUE(waitFor([&] { return ended(); }));
    EXPECT_EQ(panel_->progressSlider()->value(), 2);
}

TEST_F(LoopSchedulerTest, LoopCountZeroPlaysOnToTheEndAndEnds) {
    openShow({RowSpec{levelSong(), "0", "00:00", "00:00", "00:03"}});
    click(panel_->playPauseButton());
    playIntoLastSecond(3);
    QTest::qWait(250);
    EXPECT_GT(heardVolume(), 0);
    holdSliderAt(3);
    ASSERT_TRUE(playUntil(channel().getLength()));  // the stream ends by itself
    // The end of the stream ends the row: it does not go on "playing" in silence.
    ASSERT_TRUE(waitFor([&] { return ended(); }));
    EXPECT_EQ(passLabel(), "1");
    EXPECT_EQ(panel_->progressSlider()->value(), 3);
}

TEST_F(LoopSchedulerTest, LoopCountLoweredBelowThePassNowPlayingMakesItTheLast) {
    openShow({RowSpec{levelSong(), "3", "00:00", "00:00", "00:03"}});
    click(panel_->playPauseButton());
    for (int pass = 1; pass <= 2; ++pass) {
        playIntoLastSecond(3);
        ASSERT_TRUE(waitFor([&] { return state().passesDone() == pass; }, kPassChangeMs));
    }
    panel_->info()->loopCountEdit()->setText("2");  // during pass 3
    QTest::qWait(150);                                // a tick hands the engine the count
    playIntoLastSecond(3);
    EXPECT_TRUE(waitFor([&] { return ended(); }));
    EXPECT_EQ(state().passesDone(), 0);
}

}  // namespace
}  // namespace ovax::player
