// The boxes of the dedicated player, real ones in the real main window: once a box has
// closed, however it was closed, the keyboard is the player's grid's again and the host's
// next key drives the player. Runs offscreen and, in player_window_tests_x11, under a window
// manager, where clicks and keys go through the X server as a user's do (xdotool).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <functional>

#include "player/live_control.h"
#include "player/live_harness.h"
#include "player/transport.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "ui/grid.h"
#include "ui/next_modal.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/screen_probe.h"

namespace ovax::player {
namespace {

using testing::RowSpec;

// xdotool with these arguments, the events running meanwhile; false when it failed.
bool xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    const bool ended = QTest::qWaitFor(
        [&] { return tool.state() == QProcess::NotRunning || tool.waitForFinished(5); }, 5000);
    if (!ended) {
        tool.kill();
        tool.waitForFinished();
    }
    return ended && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// A click as the mouse gives it: on X11 through the X server, so that the window manager
// sees it too; offscreen straight to the widget.
void userClick(QWidget* widget, QPoint at, int clicks = 1) {
    if (probe::onX11()) {
        const QPoint global = widget->mapToGlobal(at);
        ASSERT_TRUE(xdotool({"mousemove", "--sync", QString::number(global.x()),
                             QString::number(global.y()), "click", "--repeat",
                             QString::number(clicks), "--delay", "80", "1"}));
        QTest::qWait(100);  // the events reach the program
        return;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    if (clicks == 2) {
        QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    }
}

// A key as the keyboard gives it: on X11 to the window the X server gives the keys to;
// offscreen to the application's focus window. False when no window takes keys.
bool userKey(Qt::Key key) {
    if (probe::onX11()) {
        const bool sent = xdotool({"key", key == Qt::Key_Space ? "space" : "Return"});
        QTest::qWait(100);
        return sent;
    }
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr) {
        return false;
    }
    QTest::keyClick(focus, key);
    return true;
}

class PlayerBoxesTest : public testing::LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
        panel_->hide();  // the harness's own player stays out of the way of the clicks
        window_.show();
        window_.player().startUp();
        QFile notASong(path("notes.mp3"));
        ASSERT_TRUE(notASong.open(QIODevice::WriteOnly));
        notASong.write("just some text, no sound\n");
        notASong.close();
        std::vector<ovax::testing::RowTexts> rows;
        for (const QString& file :
             {levelSong(), path("gone.mp3"), levelSong(), notASong.fileName()}) {
            const RowSpec r{file};
            rows.push_back({r.segment, "", r.file, r.duration, "9", r.start, r.end, r.fadeIn,
                            r.fadeOut, r.host, r.song});
        }
        const QString show = path("boxes.ovx");
        ASSERT_TRUE(ovax::testing::writeShow(show, rows));
        prompts_.queueFile(show);
        panel().openButton()->click();
        ASSERT_EQ(panel().grid()->gridRowCount(), 5);
        live().goGuard().setClock([this] { return guardMs_ += 1000; });
        ui::setPrompts(nullptr);  // the real boxes from here on
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        startPump();
    }

    PlayerPanel& panel() { return window_.playerPanel(); }
    PlayerController& player() { return window_.player(); }
    LiveControl& live() { return player().live(); }
    ui::Grid& grid() { return *panel().grid(); }
    QPoint rowCentre(int r) { return grid().visualRect(grid().model()->index(r - 1, 1)).center(); }
    void clickRow(int r, int clicks = 1) { userClick(grid().viewport(), rowCentre(r), clicks); }
    bool playing(int row) {
        return QTest::qWaitFor(
            [&] {
                return player().state().currentRow() == row &&
                       player().transport().phase() == Phase::Playing;
            },
            5000);
    }

    qint64 guardMs_ = 0;
    shell::PlayerObjects objects_;
    shell::MainWindow window_{objects_};
};

// Each box, closed with the mouse on its button or in another way, then the host's key.
TEST_F(PlayerBoxesTest, TheKeyboardIsTheGridsAgainOnceABoxHasClosed) {
    struct Case {
        const char* what;
        std::function<void()> bringBox;  // what the host does that brings the box
        QString text;                    // what the box says, in part
        std::function<void(QMessageBox*)> close;
        Qt::Key key;  // then pressed on the player
    };
    // Clicks the button of that text; without a text, the OK button.
    const auto clickButton = [](const QString& text = QString()) {
        return [text](QMessageBox* box) {
            QAbstractButton* chosen = text.isEmpty() ? box->button(QMessageBox::Ok) : nullptr;
            for (QAbstractButton* button : box->buttons()) {
                if (!text.isEmpty() && button->text() == text) {
                    chosen = button;
                }
            }
            if (chosen == nullptr) {
                ADD_FAILURE() << "the box has no button " << text.toStdString();
                box->close();
                return;
            }
            // As a user would: a click that missed (the window manager was still placing
            // the box when it went out) is given again where the button is now.
            const QPointer<QMessageBox> open(box);
            const QPointer<QAbstractButton> button(chosen);
            for (int attempt = 0; attempt < 5 && open && open->isVisible() && button;
                 ++attempt) {
                userClick(button, button->rect().center());
                QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 1000);
            }
        };
    };
    const auto missingRow = [this] { clickRow(2, 2); };
    const QString missing = QStringLiteral("当前文件不存在，请检查播放列表。");
    const Case cases[] = {
        {"missing file, OK clicked, a row clicked and Enter", missingRow, missing, clickButton(),
         Qt::Key_Return},
        {"missing file, OK clicked, Space", missingRow, missing, clickButton(), Qt::Key_Space},
        {"missing file, its window closed, Space", missingRow, missing,
         [](QMessageBox* box) { box->close(); }, Qt::Key_Space},
        {"missing file, Enter on the box, Space", missingRow, missing,
         [](QMessageBox* box) {
             // A key the window manager gave elsewhere while it raised the box is pressed
             // again, as a user would.
             const QPointer<QMessageBox> open(box);
             for (int attempt = 0; attempt < 5 && open && open->isVisible(); ++attempt) {
                 EXPECT_TRUE(userKey(Qt::Key_Return));
                 QTest::qWaitFor([&] { return !open || !open->isVisible(); }, 1000);
             }
         },
         Qt::Key_Space},
        {"a file that does not play, OK clicked, Space", [this] { clickRow(4, 2); },
         QStringLiteral("无法播放这首歌曲"), clickButton(), Qt::Key_Space},
        {"open while playing, 继续播放 clicked, Space",
         [this] { userClick(panel().openButton(), panel().openButton()->rect().center()); },
         QStringLiteral("打开另一个节目会停止播放"), clickButton(QStringLiteral("继续播放")),
         Qt::Key_Space},
    };
    // One case; a failed assertion ends that case only.
    const auto run = [&](const Case& c) {
        clickRow(1, 2);
        ASSERT_TRUE(playing(1));

        QString said;
        bool closed = false;
        ui::whenModalShows<QMessageBox>([&](QMessageBox* box) {
            said = box->text();
            QObject::connect(box, &QDialog::finished, [&] { closed = true; });
            // As a user: the box is on the screen and has the keyboard before it is answered.
            EXPECT_TRUE(QTest::qWaitForWindowActive(box, 5000));
            c.close(box);
        });
        c.bringBox();
        ASSERT_TRUE(QTest::qWaitFor([&] { return closed && !QApplication::activeModalWidget(); },
                                    ui::kModalDeadlineMs));
        EXPECT_TRUE(said.contains(c.text)) << said.toStdString();
        EXPECT_TRUE(playing(1)) << "the row playing goes on";

        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &grid(); }, 3000))
            << "the keyboard is with "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        if (c.key == Qt::Key_Return) {
            clickRow(3);
            ASSERT_TRUE(userKey(Qt::Key_Return)) << "no window takes the key";
            EXPECT_TRUE(playing(3)) << "row " << player().state().currentRow() << " plays";
        } else {
            ASSERT_TRUE(userKey(Qt::Key_Space)) << "no window takes the key";
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return live().status() == LiveStatus::Paused; }, 3000));
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c);
        live().stop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player().transport().idle(); }, 5000));
    }
}

}  // namespace
}  // namespace ovax::player
