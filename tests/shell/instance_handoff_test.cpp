// A show handed over by a second start, through the session bus, to the real main window.
// Runs under its own session bus (ctest starts it with dbus-run-session).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "player/live_control.h"
#include "player/live_harness.h"
#include "player/player_panel.h"
#include "shell/instance_handoff.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

using player::testing::RowSpec;

class InstanceHandoffTest : public player::testing::LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected())
            << "no session bus: run this test under dbus-run-session";
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
        window_.show();
        window_.player().startUp();
        window_.player().live().goGuard().setClock([this] { return guardMs_ += 1000; });
        playing_ = path("playing.ovx");
        handed_ = path("handed.ovx");
        RowSpec row{levelSong()};
        ASSERT_TRUE(ovax::testing::writeShow(
            playing_, {{"开场", "", row.file, row.duration, row.loops, row.start, row.end,
                        row.fadeIn, row.fadeOut, row.host, row.song}}));
        ASSERT_TRUE(ovax::testing::writeShow(handed_, {ovax::testing::row("敬酒", "", row.file)}));
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, "handoff-test"));
        ASSERT_TRUE(client_->isConnected());
    }
    void TearDown() override {
        client_.reset();
        QDBusConnection::disconnectFromBus("handoff-test");
    }

    // A second start's hand-over, from a connection of its own.
    bool handOver(const QString& show, int waitMs = kHandOverWaitMs) {
        return handShowToRunningCopy(
            show, [] { return true; }, *client_, waitMs);
    }
    QString titledShow() const { return window_.windowTitle().mid(ui::ProgramTitle().size()); }

    qint64 guardMs_ = 0;
    QString playing_;
    QString handed_;
    PlayerObjects objects_;
    MainWindow window_{objects_};
    std::unique_ptr<QDBusConnection> client_;
};

TEST_F(InstanceHandoffTest, HandedShowOpensOnceStartUpIsOver) {
    // Nobody runs, or the running copy never takes its name: the second start gives up.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(handShowToRunningCopy(
        handed_, [] { return false; }, *client_));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(handOver(handed_, 300));
    EXPECT_GE(clock.elapsed(), 300);

    ShowHandoff handoff(window_);
    ASSERT_TRUE(handoff.start());
    EXPECT_TRUE(client_->interface()->isServiceRegistered("io.github.ovax.MediaPlayer"));
    ShowHandoff another(window_);
    EXPECT_FALSE(another.start()) << "one copy holds the name";

    // Taken at once, opened only when start-up is over.
    ASSERT_TRUE(handOver(handed_));
    QTest::qWait(400);
    EXPECT_EQ(titledShow(), QString());
    handoff.startUpDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return titledShow() == handed_; }, 3000));
    EXPECT_EQ(window_.playerPanel().grid()->cellText(1, 1), "敬酒");
    // As the open button would: the clear-format button comes on.
    EXPECT_TRUE(window_.playerPanel().clearFormatButton()->isEnabled());
    EXPECT_TRUE(prompts_.shown().isEmpty());

    // A relative path means nothing to the running copy.
    EXPECT_FALSE(handOver("handed.ovx"));
}

TEST_F(InstanceHandoffTest, HandedShowWaitsForAnOpenDialog) {
    ShowHandoff handoff(window_);
    ASSERT_TRUE(handoff.start());
    handoff.startUpDone();
    // A dialog of the program's own is open (here a box that closes itself after a while).
    QMessageBox box(QMessageBox::Information, "提示", "…", QMessageBox::Ok, &window_);
    bool openedUnderTheBox = false;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(handOver(handed_));
        QTest::qWait(500);
        openedUnderTheBox = titledShow() == handed_;
        box.accept();
    });
    box.exec();
    EXPECT_FALSE(openedUnderTheBox);
    EXPECT_TRUE(QTest::qWaitFor([&] { return titledShow() == handed_; }, 3000));
}

TEST_F(InstanceHandoffTest, WhileARowPlaysTheUserIsAskedAndTheDefaultKeepsPlaying) {
    ShowHandoff handoff(window_);
    ASSERT_TRUE(handoff.start());
    handoff.startUpDone();
    prompts_.queueFile(playing_);
    window_.playerPanel().openButton()->click();
    startPump();
    ASSERT_TRUE(window_.player().live().startRow(1));
    ASSERT_TRUE(
        waitFor([&] { return window_.player().live().status() == player::LiveStatus::Playing; }));
    prompts_.clear();

    // No answer queued: the box's default, keep playing.
    ASSERT_TRUE(handOver(handed_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompts_.shown().isEmpty(); }, 3000));
    const auto& question = prompts_.shown()[0];
    EXPECT_EQ(question.kind, ui::ScriptedPrompts::Kind::Ask);
    EXPECT_EQ(question.parent, &window_);
    EXPECT_EQ(question.defaultAnswer, ui::Answer::No);
    EXPECT_TRUE(question.text.contains("level.wav")) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains("handed.ovx")) << question.text.toStdString();
    QTest::qWait(300);
    EXPECT_EQ(titledShow(), playing_);
    EXPECT_EQ(window_.player().live().status(), player::LiveStatus::Playing);

    prompts_.queueAnswer(ui::Answer::Yes);
    ASSERT_TRUE(handOver(handed_));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titledShow() == handed_; }, 3000));
    EXPECT_EQ(prompts_.shown().size(), 2);
    EXPECT_NE(window_.player().live().status(), player::LiveStatus::Playing);
}

}  // namespace
}  // namespace ovax::shell
