// What a host hears in the corners of live playing: passes that outlive the stream, host
// mode holding through fade-ins, seeks and spins, fade-outs that never go back up, the
// last second before the mark, a file gone while it plays, a backend freed meanwhile.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "audio/audio_channel.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/rendered_row.h"
#include "player/transport.h"
#include "player/time_points.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/spin_edit.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;

class LiveMendsTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
    }
    // A constant level song of 2.2 s; its 时长 is 00:02, so a pass ends about 1.2 s
    // before the stream does.
    static QString shortSong() {
        static const QString made = makeSong("short.wav", "aevalsrc=0.5|0.5:s=44100:d=2.2");
        return made;
    }
    bool ended() const {
        return controller_->state().playFace() == PlayFace::Play &&
               !panel_->loopTimer()->isActive() && !panel_->progressTimer()->isActive();
    }
    // The volumes heard from now on, while the event loop runs for ms.
    std::vector<int> volumesDuring(int ms) {
        const std::size_t from = pump_->volumes().size();
        QTest::qWait(ms);
        const std::vector<int> all = pump_->volumes();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }
};

TEST_F(LiveMendsTest, EveryPassIsHeardWhenTheFadeOutOutlivesTheStream) {
    ASSERT_FALSE(shortSong().isEmpty());
    const RowSpec row{shortSong(), "3", "00:00", "00:00", "00:02", "40", "1800"};
    openShow({row});
    startPump();
    click(panel_->playPauseButton());
    for (int pass = 1; pass <= 3; ++pass) {
        // Heard at the song volume on every pass, not only the first.
        ASSERT_TRUE(waitFor([&] { return controller_->state().passesDone() == pass - 1; })) << pass;
        EXPECT_TRUE(waitForVolume(80, 1500)) << "pass " << pass << " is not heard";
        EXPECT_TRUE(waitFor([&] {
            return panel_->info()->passLabel()->text() == QString::number(pass);
        })) << pass;
        if (pass < 3) {
            ASSERT_TRUE(waitFor([&] { return controller_->state().passesDone() == pass; }, 5000));
        }
    }
    // After the last pass (its stream ran out during the fade-out too) the row has ended.
    ASSERT_TRUE(waitFor([&] { return ended(); }, 5000));
    EXPECT_EQ(controller_->state().passesDone(), 0);
    EXPECT_EQ(heardVolume(), 0);
    // Each pass cut where its stream ran out, as the row's rendering.
    const testing::RenderedRow rendered = testing::renderedRow(row);
    testing::expectSoundsAsRendered(testing::heardThrough(*pump_, rendered), rendered,
                                    16384 * 80 / 100);
}

TEST_F(LiveMendsTest, HostModeHoldsThroughAFadeInASeekAndSpins) {
    RowSpec row{levelSong()};
    row.loops = "0";      // no pass end meanwhile: the song plays its 4 s
    row.fadeIn = "2000";  // 80 steps of 25 ms
    openShow({row});      // host 20, song 80
    startPump();
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitFor([&] { return heardVolume() >= 30; }));
    // Host mode during the fade-in: it wins, the music goes down to the host volume and
    // the fade-in never lifts it again.
    click(panel_->hostModeButton());
    ASSERT_TRUE(waitForVolume(20, 1000));
    std::vector<int> after = volumesDuring(600);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back(), 20);
    EXPECT_LE(*std::max_element(after.begin(), after.end()), 20);
    // A seek fades in to the host volume, not to the song volume.
    panel_->progressSlider()->setValue(0);
    controller_->progress().Seek();
    after = volumesDuring(2300);  // 20 steps of 100 ms
    EXPECT_EQ(*std::max_element(after.begin(), after.end()), 20);
    EXPECT_EQ(after.back(), 20);
    // A new song volume waits for the end of host mode; a new host volume stays below it.
    panel_->info()->songVolumeEdit()->stepBy(1);
    EXPECT_EQ(heardVolume(), 20);
    panel_->info()->hostVolumeEdit()->setText("95");
    panel_->info()->hostVolumeEdit()->stepBy(1);
    EXPECT_EQ(heardVolume(), 81);
    panel_->info()->hostVolumeEdit()->setText("20");
    panel_->info()->hostVolumeEdit()->stepBy(1);
    EXPECT_EQ(heardVolume(), 21);
    click(panel_->hostModeButton());
    EXPECT_TRUE(waitForVolume(81));
}

TEST_F(LiveMendsTest, AStopDuringTheFadeOutOfAStopOrPauseNeverRaisesTheVolume) {
    enum class First { Stop, Pause };
    for (First first : {First::Stop, First::Pause}) {
        RowSpec row{levelSong()};
        row.fadeOut = "800";
        openShow({row});
        startPump();
        click(panel_->playPauseButton());
        ASSERT_TRUE(waitForVolume(80));
        QTimer::singleShot(300, panel_.get(), [this] { click(panel_->stopButton()); });
        const std::size_t from = pump_->volumes().size();
        click(first == First::Stop ? panel_->stopButton() : panel_->playPauseButton());
        QTest::qWait(100);
        const std::vector<int> all = pump_->volumes();
        const std::vector<int> fade(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
        ASSERT_GT(fade.size(), 30u);
        for (std::size_t i = 1; i < fade.size(); ++i) {
            ASSERT_LE(fade[i], fade[i - 1] + 1) << "rose at pull " << i;
        }
        EXPECT_EQ(fade.back(), 0);
        EXPECT_EQ(controller_->state().playFace(), PlayFace::Play);
        EXPECT_FALSE(panel_->stopButton()->isEnabled());  // the second stop went through
        stopPump();
        controller_->loader().ResetPlayer();  // the show closes; the next one is written anew
    }
}

TEST_F(LiveMendsTest, StopOrPauseDuringAPassEndIsTheHostsAndNothingElse) {
    // The host presses while the engine fades a pass out (800 ms): Stop stops there, with no
    // pass change behind; Play/Pause pauses at the start point of the next pass, or after the
    // last pass lets the row end.
    struct Case {
        bool stop;
        QString loops;
        Phase after;
        int passesDone;
        bool atStart;
    };
    const std::vector<Case> cases = {{true, "1", Phase::Stopped, 0, false},
                                     {true, "3", Phase::Stopped, 0, false},
                                     {false, "1", Phase::Ended, 0, false},
                                     {false, "3", Phase::Paused, 1, true}};
    for (const Case& c : cases) {
        const std::string what = (c.stop ? "stop, loops " : "pause, loops ") + c.loops.toStdString();
        openShow({RowSpec{levelSong(), c.loops, "00:00", "00:00", "00:03", "40", "800"}});
        click(panel_->playPauseButton());
        ASSERT_TRUE(waitForVolume(80)) << what;
        ASSERT_TRUE(playUntil(playerSeconds(2))) << what;
        ASSERT_TRUE(waitFor([&] {
            const Phase phase = controller_->transport().phase();
            return phase == Phase::Repeating || phase == Phase::FinalStopping;
        })) << what;
        click(c.stop ? panel_->stopButton() : panel_->playPauseButton());
        ASSERT_TRUE(waitFor([&] { return controller_->transport().phase() == c.after; }))
            << what << ": " << phaseName(controller_->transport().phase());
        const std::int32_t standing = channel().getPosition();
        sink_->pull(4410);
        QTest::qWait(250);
        EXPECT_EQ(controller_->transport().phase(), c.after) << what;
        EXPECT_EQ(controller_->state().passesDone(), c.passesDone) << what;
        EXPECT_EQ(channel().getPosition(), standing) << what;
        if (c.atStart) {
            EXPECT_EQ(standing, 0) << what;
        } else {
            EXPECT_GE(standing, playerSeconds(2)) << what;
        }
        EXPECT_EQ(heardVolume(), 0) << what;
        controller_->loader().ResetPlayer();
    }
}

TEST_F(LiveMendsTest, AStreamThatRunsOutEndsItsPassNeverPlayingOnInSilence) {
    // Loops, end point: a seek past the end point (or to the very end) lets the stream run
    // out; that ends the pass as the mark would have, so a looped row keeps its passes.
    struct Case {
        QString loops;
        QString end;
        int passesAfter;  // PassesDone once the stream ran out; -1 = the row ended
    };
    const std::vector<Case> cases = {{"0", "00:00", -1}, {"1", "00:02", -1}, {"3", "00:02", 1}};
    for (const Case& c : cases) {
        openShow({RowSpec{levelSong(), c.loops, "00:00", c.end}});
        click(panel_->playPauseButton());
        ASSERT_TRUE(waitForVolume(80));
        controller_->transport().seekTo(channel().getLength() - 4);
        ASSERT_TRUE(playUntil(channel().getLength()));
        const std::string what = "loops " + c.loops.toStdString();
        if (c.passesAfter < 0) {
            EXPECT_TRUE(waitFor([&] { return controller_->transport().phase() == Phase::Ended; }))
                << what;
            EXPECT_EQ(controller_->state().playFace(), PlayFace::Play) << what;
        } else {
            EXPECT_TRUE(waitFor([&] { return controller_->state().passesDone() == c.passesAfter; }))
                << what;
            EXPECT_LT(channel().getPosition(), playerSeconds(1)) << what;  // the next pass
            EXPECT_EQ(controller_->state().playFace(), PlayFace::Pause) << what;
        }
        controller_->loader().ResetPlayer();
    }
}

TEST_F(LiveMendsTest, APlayingRowWhoseFileWentCanStillBePausedAndStopped) {
    const QString copy = path("gone-soon.wav");
    ASSERT_TRUE(QFile::copy(levelSong(), copy));
    openShow({RowSpec{copy}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    ASSERT_TRUE(QFile::remove(copy));
    prompts_.clear();
    click(panel_->playPauseButton());  // pause
    EXPECT_EQ(controller_->state().playFace(), PlayFace::Play);
    EXPECT_EQ(heardVolume(), 0);
    click(panel_->stopButton());
    EXPECT_FALSE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(prompts_.shown().isEmpty());
    // Starting it again needs the file: the warning, and nothing plays.
    click(panel_->playPauseButton());
    EXPECT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(controller_->state().playFace(), PlayFace::Play);
}

TEST_F(LiveMendsTest, PlayAfterTheBackendWasFreedElsewhereOpensTheRowAgain) {
    openShow({RowSpec{levelSong(), "1", "00:01"}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    controller_->stopForGeneralPlayer();
    // The general player measures a dropped file through the show channel.
    audio::AudioChannel measuring;
    ASSERT_NE(measuring.load(levelSong().toStdString()), 0u);
    measuring.freeBackend();
    ASSERT_FALSE(channel().valid());

    click(panel_->playPauseButton());
    EXPECT_EQ(controller_->state().playFace(), PlayFace::Pause);
    EXPECT_TRUE(channel().valid());
    EXPECT_EQ(channel().getPosition(), StartBytes("00:01"));
    EXPECT_TRUE(waitForVolume(80));
}

}  // namespace
}  // namespace ovax::player
