// The transport: play/pause, stop, choosing a row, the missing-file warning, the row
// colouring, the time conversions, and clicks that arrive while a fade lets events run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/bar_spectrum_view.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/time_points.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/window_flags.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;

TEST(TimePoints, TimeTextSecondsReadsMinutesAndSecondsLikeAtoi) {
    // Minutes times 60 plus seconds, with unreadable text counting as 0. "5:07" gives 5 x 60 + 7 =
    // 307, and a lone "1" counts as both the minute and the second, 60 + 1 = 61. Minutes may run
    // past two digits.
    const std::vector<std::pair<QString, int>> cases = {
        {"03:25", 205}, {"01:30", 90}, {"00:00", 0}, {"59:59", 3599},  {"", 0},
        {"ab:cd", 0},   {"5:07", 307}, {"1", 61},    {"100:00", 6000}, {"123:45", 7425}};
    for (const auto& [text, seconds] : cases) {
        EXPECT_EQ(TimeTextSeconds(text), seconds) << text.toStdString();
    }
    // 177 780 is a little more than the 176 400 bytes a second of the test song takes (705 600
    // bytes for 4 s), so byte positions here are slightly ahead of real time.
    EXPECT_EQ(StartBytes("01:30"), 16000200);  // 90 x 177 780
    EXPECT_EQ(StartBytes("100:00"), 6000 * 177780);
    // 999 x 60 = 59 940 s, which comes to 10 656 133 200 bytes. The braces make the expected
    // product 64-bit too, or the test itself would overflow.
    EXPECT_EQ(StartBytes("999:00"), std::int64_t{59940} * 177780);  // past 32 bits
    // With red in the low byte this is yellow, the QColor(255, 255, 0) that the tests below look
    // for in a played row. Read as 0xRRGGBB it would be cyan.
    EXPECT_EQ(ROW_PLAYED_COLOUR, 0xFFFFu);
}

class TransportTest : public LivePlayerTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs on an empty
        // song path.
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    // True when the three timers match the wanted states together. A row that plays has (true,
    // true, true), a paused or stopped one (true, false, false), and a fresh show (false, false,
    // false).
    bool timers(bool loop, bool progress, bool spectrum) {
        return panel_->loopTimer()->isActive() == loop &&
               panel_->progressTimer()->isActive() == progress &&
               panel_->spectrumTimer()->isActive() == spectrum;
    }
};

TEST_F(TransportTest, FirstPressPlaysRowOneAndFadesIn) {
    openShow(
        {RowSpec{levelSong(), "2", "00:01", "00:03"},
         RowSpec{levelSong(), "1", "00:00", "00:00", "00:04", "40", "40", "20", "60", "祝酒"}});
    panel_->grid()->setCurrentGridCell(1, 1);
    click(panel_->playPauseButton());

    EXPECT_EQ(state().currentRowText(), "1");
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    EXPECT_EQ(state().hostFace(), HostFace::Off);
    EXPECT_TRUE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(panel_->hostModeButton()->isEnabled());
    EXPECT_TRUE(timers(true, true, true));
    EXPECT_EQ(panel_->loopTimer()->interval(), 100);
    EXPECT_EQ(panel_->progressTimer()->interval(), 500);
    EXPECT_EQ(panel_->spectrumTimer()->interval(), 100);
    // 4 s of sound: 705 600 bytes, 3 slider steps of BYTES_PER_SECOND.
    EXPECT_EQ(panel_->progressSlider()->maximum(), 3);
    // The position can be compared exactly while no sound has been drawn since the start. Once
    // waitForVolume() runs, the song moves on, so this check has to come before it.
    EXPECT_EQ(channel().getPosition(), StartBytes("00:01"));
    EXPECT_EQ(panel_->info()->endLabel()->text(), "00:03");
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(panel_->grid()->cellBackground(1, c), QColor(255, 255, 0)) << c;
    }
    EXPECT_NE(panel_->grid()->cellBackground(2, 1), QColor(255, 255, 0));
    // 80 is the volume a row sounds at when its RowSpec names none.
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(TransportTest, PauseAndResumeAfterAndBeforeTheStartPoint) {
    openShow({RowSpec{levelSong(), "1", "00:01"}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    // Half a second past the start point puts the pause clearly behind it, so that resuming has to
    // go to the pause position and not to the start point.
    ASSERT_TRUE(playUntil(StartBytes("00:01") + playerSeconds(0.5)));

    // Pause after the start point: the fade-out is heard, then the channel stands.
    click(panel_->playPauseButton());
    EXPECT_EQ(state().playFace(), PlayFace::Play);
    EXPECT_FALSE(panel_->hostModeButton()->isEnabled());
    EXPECT_TRUE(panel_->stopButton()->isEnabled());
    // The loop timer outlives the pause, so an active loop timer does not mean that a row is
    // playing.
    EXPECT_TRUE(timers(true, false, false));
    const std::int32_t paused = channel().getPosition();
    EXPECT_EQ(state().pausePosition(), paused);
    EXPECT_GT(paused, StartBytes("00:01"));
    EXPECT_EQ(heardVolume(), 0);
    // Silence alone would not show a pause, because a song at volume 0 still moves on. Drawing
    // more sound and finding the same position does.
    const std::int32_t standing = channel().getPosition();
    sink_->pull(512);
    EXPECT_EQ(channel().getPosition(), standing);

    click(panel_->playPauseButton());
    EXPECT_EQ(channel().getPosition(), paused);
    EXPECT_TRUE(timers(true, true, true));
    EXPECT_TRUE(waitForVolume(80));

    // Pause before the start point (after a jump back): resuming goes to the start point.
    panel_->progressSlider()->setValue(0);
    // Seek() takes the slider's value to the channel: value 0 gives byte 0, which lies before the
    // start point at byte 177 780.
    controller_->progress().Seek();
    EXPECT_EQ(channel().getPosition(), 0);
    click(panel_->playPauseButton());
    // A bound and not an exact 0, since the song may move on a little during the fade-out before
    // it stands.
    EXPECT_LT(state().pausePosition(), StartBytes("00:01"));
    click(panel_->playPauseButton());
    EXPECT_EQ(channel().getPosition(), StartBytes("00:01"));
}

TEST_F(TransportTest, StopFadesOutAndLeavesTheLoopTimer) {
    openShow({RowSpec{levelSong()}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    playUntil(playerSeconds(1.2));
    // The pass count and the slider get values other than their resting ones, so the checks below
    // can tell "left alone" from "reset". Stop clears the position label and the pause position
    // but keeps these two.
    state().setPassesDone(1);
    panel_->progressSlider()->setValue(2);
    click(panel_->stopButton());

    EXPECT_EQ(state().playFace(), PlayFace::Play);
    EXPECT_FALSE(panel_->stopButton()->isEnabled());
    EXPECT_FALSE(panel_->hostModeButton()->isEnabled());
    EXPECT_EQ(panel_->info()->positionLabel()->text(), "00:00");
    EXPECT_EQ(state().pausePosition(), 0);
    EXPECT_EQ(state().passesDone(), 1);
    EXPECT_EQ(panel_->progressSlider()->value(), 2);
    EXPECT_TRUE(timers(true, false, false));
    EXPECT_TRUE(panel_->spectrumBox()->frame().isNull());  // black
    EXPECT_EQ(heardVolume(), 0);
    const std::int32_t standing = channel().getPosition();
    sink_->pull(512);
    EXPECT_EQ(channel().getPosition(), standing);
    // The played colour survives a stop; it marks rows that have been played, not the one that
    // sounds.
    EXPECT_EQ(panel_->grid()->cellBackground(1, 1), QColor(255, 255, 0));

    // Play again starts the row from its start point.
    click(panel_->playPauseButton());
    // This row names no start point, so its start is byte 0.
    EXPECT_EQ(channel().getPosition(), 0);
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(TransportTest, DoubleClickOnThePlayingRowRestartsItWithThePassCountReset) {
    openShow({RowSpec{levelSong(), "3", "00:01"}, RowSpec{levelSong()}});
    // The pump draws sound while events run, so the position moves during the double click itself.
    // Without it the playing row would stand still and could not be seen advancing.
    startPump();
    doubleClickRow(1);
    ASSERT_EQ(state().currentRowText(), "1");
    ASSERT_TRUE(waitForVolume(80));
    ASSERT_TRUE(waitFor([&] { return channel().getPosition() > StartBytes("00:01") + 30000; }));
    // Both values are made non-zero so that the zeros expected after the restart prove a reset.
    state().setPassesDone(2);
    state().setPausePosition(playerSeconds(2));
    // A different stream afterwards shows that the song was opened anew and not merely moved back
    // to its start point.
    const std::uint32_t before = channel().stream();

    doubleClickRow(1);
    // The playing row was seen advancing, faded out and started again from its start.
    EXPECT_NE(channel().stream(), before);
    EXPECT_EQ(state().passesDone(), 0);
    EXPECT_EQ(state().pausePosition(), 0);
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    EXPECT_LT(channel().getPosition(), StartBytes("00:01") + playerSeconds(0.2));
    // The label shows the pass now playing, one more than the passes done: 0 done reads "1".
    EXPECT_TRUE(waitFor([&] { return panel_->info()->passLabel()->text() == "1"; }));
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(TransportTest, DoubleClickIgnoresRowsWithoutASongName) {
    openShow({RowSpec{levelSong()}, RowSpec{""}});
    prompts_.clear();
    doubleClickRow(2);
    // Row "0" and stream 0 are the state before a row is chosen, so the double click neither
    // selected the row nor opened a song.
    EXPECT_EQ(state().currentRowText(), "0");
    EXPECT_EQ(channel().stream(), 0u);
    EXPECT_TRUE(prompts_.shown().isEmpty());
    EXPECT_TRUE(timers(false, false, false));
    doubleClickRow(1);  // the same clicks on a row with a song start it
    EXPECT_EQ(state().currentRowText(), "1");
    EXPECT_TRUE(timers(true, true, true));
}

TEST_F(TransportTest, MissingFileWarnsAndChangesNothing) {
    openShow({RowSpec{levelSong()}, RowSpec{path("gone.mp3")}});
    click(panel_->playPauseButton());
    ASSERT_EQ(state().currentRowText(), "1");
    prompts_.clear();
    // The window has to be on top beforehand; otherwise finding it off while the box is shown
    // would prove nothing.
    ui::setStaysOnTop(panel_->window(), true);

    doubleClickRow(2);
    ASSERT_EQ(prompts_.shown().size(), 1);
    const auto& shown = prompts_.shown()[0];
    EXPECT_EQ(shown.text, "当前文件不存在，请检查播放列表。");
    EXPECT_EQ(shown.title, "错误");
    EXPECT_EQ(shown.icon, ui::Icon::Warning);
    EXPECT_FALSE(shown.parentOnTop);                // off while the box is shown
    EXPECT_TRUE(ui::staysOnTop(panel_->window()));  // and on again afterwards
    // Nothing changed: row 1 still plays.
    EXPECT_EQ(state().currentRowText(), "1");
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    EXPECT_TRUE(timers(true, true, true));
    EXPECT_TRUE(waitForVolume(80));
}

TEST_F(TransportTest, ClearColouringWhitensTheRowsPlayed) {
    openShow({RowSpec{levelSong()}, RowSpec{levelSong()}});
    doubleClickRow(2);
    ASSERT_EQ(panel_->grid()->cellBackground(2, 0), QColor(255, 255, 0));
    ASSERT_EQ(panel_->grid()->cellBackground(2, 3), QColor(255, 255, 0));
    click(panel_->clearFormatButton());
    ui::Grid& grid = *panel_->grid();
    // Column 0 is the fixed column and goes back to the grid's own fixed colour, so the check for
    // white starts at column 1.
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(grid.cellBackground(2, c), QColor(Qt::white)) << c;
    }
    EXPECT_EQ(grid.cellBackground(2, 0), grid.fixedCellColour());
}

TEST_F(TransportTest, GeneralPlayerStopsTheRowAtOnce) {
    openShow({RowSpec{levelSong()}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    // This leaves the same button and timer states as the Stop button does, the loop timer still
    // running included.
    controller_->stopForGeneralPlayer();
    EXPECT_EQ(state().playFace(), PlayFace::Play);
    EXPECT_FALSE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(timers(true, false, false));
    sink_->pull(512);  // the engine's 5 ms ramp to silence
    const std::int32_t standing = channel().getPosition();
    EXPECT_EQ(heardVolume(), 0);
    EXPECT_EQ(channel().getPosition(), standing);
}

}  // namespace
}  // namespace ovax::player
