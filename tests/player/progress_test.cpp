// The progress slider and position label, seeking, and the spectrum timer.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "audio/audio_channel.h"
#include "audio/bar_spectrum_view.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/time_points.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;

class ProgressTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    QSlider& slider() { return *panel_->progressSlider(); }
    void releaseOnSlider() {
        QTest::mouseRelease(&slider(), Qt::LeftButton, {}, slider().rect().center());
    }
};

TEST_F(ProgressTest, TickMovesTheSliderAndThePositionLabel) {
    openShow({RowSpec{levelSong()}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(playUntil(playerSeconds(2.2)));
    controller_->progress().ProgressTick();
    const double expected = 3.0 * channel().getPosition() / channel().getLength();
    EXPECT_EQ(slider().value(), static_cast<int>(expected));
    EXPECT_EQ(panel_->info()->positionLabel()->text(), "00:02");
    // And the timer does it by itself.
    slider().setValue(0);
    state().setPositionText("--");
    // (Nothing plays meanwhile: the position stands.)
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return panel_->info()->positionLabel()->text() == "00:02"; }, 1500));
}

TEST_F(ProgressTest, NeitherTickNorSeekDividesByZero) {
    // No stream at all.
    controller_->progress().ProgressTick();
    EXPECT_EQ(slider().value(), 0);
    EXPECT_EQ(panel_->info()->positionLabel()->text(), "00:00");
    releaseOnSlider();
    EXPECT_TRUE(controller_->transport().idle());  // no fade-in either

    // A stream shorter than a second: the slider has no range.
    const QString blip = makeSong("blip.wav", "aevalsrc=0.5:s=44100:d=0.5");
    ASSERT_FALSE(blip.isEmpty());
    openShow({RowSpec{blip}});
    click(panel_->playPauseButton());
    EXPECT_EQ(slider().maximum(), 0);
    sink_->pull(2048);
    const std::int32_t position = channel().getPosition();
    releaseOnSlider();
    EXPECT_EQ(channel().getPosition(), position);
    controller_->progress().ProgressTick();
    EXPECT_EQ(slider().value(), 0);
}

TEST_F(ProgressTest, SeekWhilePausedMovesWhereTheResumeStarts) {
    openShow({RowSpec{levelSong()}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(playUntil(playerSeconds(1)));
    click(panel_->playPauseButton());  // pause
    const std::int32_t paused = state().pausePosition();
    sink_->pull(512);

    slider().setValue(2);
    releaseOnSlider();
    // 2 of 3 steps: two thirds of the stream's length.
    EXPECT_EQ(channel().getPosition(), static_cast<std::int32_t>(2.0 / 3 * channel().getLength()));
    EXPECT_TRUE(controller_->transport().idle());  // nothing is heard: no fade-in
    sink_->pull(512);  // the channel stands
    const auto sought = static_cast<std::int32_t>(2.0 / 3 * channel().getLength());
    EXPECT_EQ(channel().getPosition(), sought);

    click(panel_->playPauseButton());  // the resume starts where the host put it
    EXPECT_NE(channel().getPosition(), paused);
    EXPECT_EQ(channel().getPosition(), sought);
}

TEST_F(ProgressTest, SeekWhilePlayingFadesInAtTheNewPlace) {
    openShow({RowSpec{levelSong()}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    slider().setValue(1);
    releaseOnSlider();
    EXPECT_EQ(channel().getPosition(), static_cast<std::int32_t>(1.0 / 3 * channel().getLength()));
    EXPECT_TRUE(waitForVolume(80));
    // In host mode the fade-in after a seek goes up to the host volume only.
    controller_->liveSettings().ToggleHostMode();
    ASSERT_TRUE(waitForVolume(20));
    slider().setValue(0);
    releaseOnSlider();
    EXPECT_TRUE(waitForVolume(20));
    QTest::qWait(150);
    EXPECT_EQ(heardVolume(), 20);
}

// A click in the groove, not on the handle, jumps to the clicked place (Qt's slider would
// move one page step towards it), with the same seek as a drag let go there.
TEST_F(ProgressTest, AClickInTheGrooveJumpsToTheClickedPlace) {
    const QString song = makeSong("long.wav", "aevalsrc=0.5|0.5:s=44100:d=40");
    ASSERT_FALSE(song.isEmpty());
    openShow({RowSpec{song}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    const int maximum = slider().maximum();
    ASSERT_EQ(maximum, 39);  // 40 s of 176400 bytes a second, in steps of 177780
    for (const double fraction : {0.9, 0.5, 0.1}) {
        SCOPED_TRACE(fraction);
        const QPoint at(int(fraction * slider().width()), slider().height() / 2);
        QTest::mouseClick(&slider(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(slider().isSliderDown());
        EXPECT_NEAR(double(slider().value()) / maximum, fraction, 0.03);
        // The seek of a release there, to the frame (4 bytes).
        EXPECT_NEAR(channel().getPosition(),
                    double(slider().value()) / maximum * channel().getLength(), 4);
        EXPECT_TRUE(waitForVolume(80));  // faded in at the new place
    }
}

TEST_F(ProgressTest, SpectrumDrawsWhilePlayingAndGoesBlackOnPause) {
    ASSERT_FALSE(sweepSong().isEmpty());
    openShow({RowSpec{sweepSong()}});
    startPump();
    click(panel_->playPauseButton());
    // From the second tick on, bars fade to yellow (255, 255, 0) at their bottom.
    auto yellowBarBottom = [&] {
        const QImage& frame = panel_->spectrumBox()->frame();
        if (frame.isNull()) {
            return false;
        }
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, frame.height() - 2);
            if (c.red() > 230 && c.green() > 230 && c.blue() < 40) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitFor(yellowBarBottom, 3000));
    click(panel_->playPauseButton());
    EXPECT_FALSE(panel_->spectrumTimer()->isActive());
    EXPECT_TRUE(panel_->spectrumBox()->frame().isNull());
}

}  // namespace
}  // namespace ovax::player
