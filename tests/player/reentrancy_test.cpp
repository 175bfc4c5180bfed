// The fades, and clicks, resets and shutdowns that arrive while a fade lets events run or a
// fade-in worker still ramps.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/time_points.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/spin_edit.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;
using testing::volumeOf;

class FadeTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    // A row whose fade-out takes 400 ms (80 steps of 5 ms): long enough to click into.
    RowSpec slowFadeOut() {
        RowSpec row{levelSong()};
        row.fadeOut = "400";
        return row;
    }
    // Whether the pump keeps taking frames (after any ramp to silence has ended).
    bool playing() {
        QTest::qWait(20);
        const std::int32_t before = channel().getPosition();
        QTest::qWait(60);
        return channel().getPosition() > before;
    }
    bool timers(bool loop, bool progress, bool spectrum) {
        return panel_->loopTimer()->isActive() == loop &&
               panel_->progressTimer()->isActive() == progress &&
               panel_->spectrumTimer()->isActive() == spectrum;
    }
};

TEST_F(FadeTest, FadeOutIsHeardAsARampWhileEventsRun) {
    openShow({slowFadeOut()});
    startPump();
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    auto midway = std::make_shared<int>(-1);  // the timer may not outlive what it writes
    QTimer::singleShot(200, [this, midway] { *midway = heardVolume(); });
    QElapsedTimer fade;
    fade.start();
    ASSERT_TRUE(controller_->fades().FadeOut());
    EXPECT_GE(fade.elapsed(), 350);
    EXPECT_GT(*midway, 5);  // the timer ran during the fade, and heard it halfway
    EXPECT_LT(*midway, 75);
    EXPECT_EQ(heardVolume(), 0);

    // With a song volume of 0 neither fade does anything.
    state().setPausePosition(0);
    panel_->info()->songVolumeEdit()->setText("0");
    controller_->showChannel().setVolume(50);
    EXPECT_TRUE(controller_->fades().FadeOut());
    controller_->fades().FadeIn();
    EXPECT_TRUE(waitFor([&] { return state().gate().workers() == 0; }));
    EXPECT_EQ(heardVolume(), 50);
}

TEST_F(FadeTest, SecondFadeInWaitsForTheFirstThenRampsAgainFromOne) {
    RowSpec row{levelSong()};
    row.fadeIn = "300";
    openShow({row});
    startPump();
    click(panel_->playPauseButton());
    QTest::qWait(100);
    controller_->progress().Seek();  // a second fade-in while the first still ramps
    ASSERT_TRUE(waitFor([&] { return state().gate().workers() == 0; }, 3000));
    QTest::qWait(30);
    // Heard: up to the song volume, down to almost nothing, up again.
    const std::vector<int> heard = pump_->volumes();
    auto top = std::find_if(heard.begin(), heard.end(), [](int v) { return v >= 70; });
    ASSERT_NE(top, heard.end());
    auto low = std::find_if(top, heard.end(), [](int v) { return v <= 10; });
    ASSERT_NE(low, heard.end());
    EXPECT_EQ(heard.back(), 80);
}

TEST_F(FadeTest, DoubleClickOnAnotherRowDuringAStopPlaysThatRow) {
    openShow({slowFadeOut(), RowSpec{levelSong()}});
    startPump();
    doubleClickRow(1);
    ASSERT_TRUE(waitForVolume(80));
    QTimer::singleShot(100, [&] { doubleClickRow(2); });
    click(panel_->stopButton());
    // The stop gave way to the row chosen during its fade-out.
    EXPECT_EQ(state().currentRowText(), "2");
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    EXPECT_TRUE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(timers(true, true, true));
    EXPECT_TRUE(playing());
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(FadeTest, SecondClickDuringThePauseFadeResumes) {
    openShow({slowFadeOut()});
    startPump();
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    QTimer::singleShot(100, [&] { click(panel_->playPauseButton()); });
    click(panel_->playPauseButton());
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    EXPECT_TRUE(timers(true, true, true));
    EXPECT_TRUE(playing());
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(FadeTest, RowChosenAgainDuringItsOwnFadeOutStartsOnce) {
    openShow({slowFadeOut()});
    startPump();
    doubleClickRow(1);
    ASSERT_TRUE(waitForVolume(80));
    std::uint32_t startedInside = 0;
    QTimer::singleShot(150, [&] {
        doubleClickRow(1);
        startedInside = channel().stream();
    });
    doubleClickRow(1);
    ASSERT_NE(startedInside, 0u);
    EXPECT_EQ(channel().stream(), startedInside);  // the outer click did not load it again
    EXPECT_TRUE(playing());
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(FadeTest, ResetDuringARepeatLeavesNoTimerRunning) {
    RowSpec row = slowFadeOut();
    row.loops = "3";
    row.duration = "00:03";
    openShow({row});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    bool reset = false;
    ASSERT_TRUE(playUntil(playerSeconds(2) + 1000));
    // The loop timer sees the pass end and starts the repeat's fade-out; the reset comes in
    // while it runs (the editor's entry does this).
    QTimer::singleShot(250, [&] {
        controller_->loader().ResetPlayer();
        reset = true;
    });
    ASSERT_TRUE(waitFor([&] { return reset; }));
    QTest::qWait(150);
    EXPECT_TRUE(timers(false, false, false));
    EXPECT_EQ(state().passesDone(), 0);
    EXPECT_EQ(channel().getPosition(), -1);  // the stream is gone with the backend
}

TEST_F(FadeTest, GeneralPlayerStopDuringAFadeLeavesThePlayerStopped) {
    openShow({slowFadeOut()});
    startPump();
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    QTimer::singleShot(100, [&] { controller_->stopForGeneralPlayer(); });
    click(panel_->playPauseButton());  // pause, overtaken by the general player's stop
    EXPECT_EQ(state().pausePosition(), 0);
    EXPECT_FALSE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(timers(true, false, false));
    EXPECT_FALSE(playing());
}

TEST_F(FadeTest, WindowClosedAndShutDownDuringAFade) {
    openShow({slowFadeOut(), RowSpec{levelSong()}});
    startPump();
    doubleClickRow(1);
    ASSERT_TRUE(waitForVolume(80));
    QTimer::singleShot(100, [&] {
        panel_->window()->close();
        controller_->shutDown();
        audio::AudioChannel().freeBackend();
    });
    doubleClickRow(2);  // its fade-out of row 1 is where the window closes
    EXPECT_TRUE(timers(false, false, false));
    EXPECT_EQ(channel().getPosition(), -1);
    EXPECT_EQ(state().currentRowText(), "1");  // row 2 was never loaded
}

TEST_F(FadeTest, ShutdownDuringAFadeInEndsTheWorkerAtOnce) {
    RowSpec row{levelSong()};
    row.fadeIn = "5000";  // 50 ms a step
    row.song = "100";
    openShow({row});
    startPump();
    click(panel_->playPauseButton());
    QTest::qWait(120);
    auto gate = state().sharedGate();
    ASSERT_EQ(gate->workers(), 1);
    QElapsedTimer shutdown;
    shutdown.start();
    controller_->shutDown();
    controller_.reset();
    panel_.reset();
    EXPECT_LT(shutdown.elapsed(), 500);
    EXPECT_EQ(gate->workers(), 0);
    const int level = volumeOf(pump_->lastSample());
    EXPECT_LT(level, 20);
    QTest::qWait(150);
    EXPECT_EQ(volumeOf(pump_->lastSample()), level);  // nothing raises it any more
    // What the test's own teardown would do with the controller.
    panel_ = std::make_unique<PlayerPanel>();
    controller_ =
        std::make_unique<PlayerController>(*panel_, std::make_shared<audio::AudioChannel>());
}

}  // namespace
}  // namespace ovax::player
