// The player inside the real main window: a tab switch and closing the window while a
// fade-out lets events run.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "audio/audio_channel.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/transport.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"

namespace ovax::player {
namespace {

using testing::RowSpec;
using testing::volumeOf;

class MainWindowFadeTest : public testing::LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
        window_.show();
        window_.player().startUp();
        RowSpec row{levelSong()};
        row.fadeOut = "400";  // 80 steps of 5 ms
        const QString file = path("window.ovx");
        ASSERT_TRUE(ovax::testing::writeShow(
            file, {{row.segment, "", row.file, row.duration, row.loops, row.start, row.end,
                    row.fadeIn, row.fadeOut, row.host, row.song}}));
        prompts_.queueFile(file);
        panel().openButton()->click();
        startPump();
    }
    PlayerPanel& panel() { return window_.playerPanel(); }
    PlayerController& player() { return window_.player(); }
    int volume() {
        QTest::qWait(30);
        return volumeOf(pump_->lastSample());
    }

    shell::PlayerObjects objects_;
    shell::MainWindow window_{objects_};
};

TEST_F(MainWindowFadeTest, TabSwitchesDuringTheStopFade) {
    panel().playPauseButton()->click();
    ASSERT_TRUE(waitFor([&] { return volume() == 80; }));
    QTimer::singleShot(100, &window_, [this] { window_.tabBar()->setCurrentIndex(1); });
    QTimer::singleShot(200, &window_, [this] { window_.tabBar()->setCurrentIndex(0); });
    panel().stopButton()->click();
    ASSERT_TRUE(waitFor([&] { return player().transport().phase() == Phase::Stopped; }));
    EXPECT_EQ(window_.tabBar()->currentIndex(), 0);
    // The stop went through to its end.
    EXPECT_EQ(player().state().playFace(), PlayFace::Play);
    EXPECT_FALSE(panel().stopButton()->isEnabled());
    EXPECT_FALSE(panel().progressTimer()->isActive());
    EXPECT_EQ(volume(), 0);
}

TEST_F(MainWindowFadeTest, WindowClosedAndShutDownDuringThePauseFade) {
    panel().playPauseButton()->click();
    ASSERT_TRUE(waitFor([&] { return volume() == 80; }));
    QTimer::singleShot(100, &window_, [this] {
        window_.close();
        window_.shutDown();  // what the program does once its event loop has ended
    });
    panel().playPauseButton()->click();  // pause: its fade-out is where the window goes
    ASSERT_TRUE(waitFor([&] { return !window_.isVisible(); }));
    EXPECT_FALSE(panel().loopTimer()->isActive());
    EXPECT_FALSE(panel().progressTimer()->isActive());
    EXPECT_FALSE(panel().spectrumTimer()->isActive());
    EXPECT_EQ(player().showChannel().getPosition(), -1);  // the backend is released
    EXPECT_TRUE(player().transport().idle());
}

}  // namespace
}  // namespace ovax::player
