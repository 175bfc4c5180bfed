// The player live from the keyboard: the keys of the dedicated tab, the GO guard shared by
// every start, keys and the wheel on the spin edits, and the mark of the row playing now.
#include <gtest/gtest.h>

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <tuple>

#include "player/info_group.h"
#include "player/live_control.h"
#include "player/live_harness.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/readable_colour.h"
#include "ui/spin_edit.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::RowSpec;

class LiveControlTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
        openShow({RowSpec{levelSong()}, RowSpec{levelSong()}, RowSpec{levelSong()}});
        panel_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel_.get()));
        panel_->grid()->setFocus();
        startPump();
    }
    LiveControl& live() { return controller_->live(); }
    // A key as the keyboard gives it: to the widget that has the focus.
    void press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
        settle();
    }
    bool playing(int row) {
        return state().currentRow() == row && state().playFace() == PlayFace::Pause;
    }
    // The song volume stored in row n of the open show.
    QString storedSongVolume(int n) {
        auto& engine = storage::TableEngine::instance();
        EXPECT_TRUE(engine.setCurrent(kShowAlias));
        engine.goTo(n);
        return QString::fromStdString(
            storage::fromStored(engine.readField(storage::FIELD_SONG_VOLUME)));
    }
};

TEST_F(LiveControlTest, KeysDoWhatTheirButtonsDo) {
    setGuardTime(0);
    press(Qt::Key_Down);
    EXPECT_EQ(panel_->grid()->currentGridRow(), 2);
    EXPECT_EQ(state().currentRow(), 0) << "moving the current row starts nothing";
    press(Qt::Key_Return);
    EXPECT_TRUE(playing(2));
    EXPECT_TRUE(waitForVolume(80));

    press(Qt::Key_H);
    EXPECT_EQ(state().hostFace(), HostFace::On);
    EXPECT_TRUE(waitForVolume(20));
    press(Qt::Key_H);
    EXPECT_EQ(state().hostFace(), HostFace::Off);

    press(Qt::Key_Space);  // pause, with its fade-out
    EXPECT_EQ(state().playFace(), PlayFace::Play);
    EXPECT_EQ(live().status(), LiveStatus::Paused);
    EXPECT_TRUE(waitForVolume(0));
    press(Qt::Key_H);  // the host-mode button is disabled while paused
    EXPECT_EQ(state().hostFace(), HostFace::Off);

    setGuardTime(1000);
    press(Qt::Key_Space);  // resume
    EXPECT_TRUE(playing(2));
    EXPECT_TRUE(waitForVolume(80));
    press(Qt::Key_Escape);  // stop, after its fade-out
    EXPECT_EQ(live().status(), LiveStatus::Stopped);
    EXPECT_FALSE(panel_->stopButton()->isEnabled());
    EXPECT_TRUE(waitForVolume(0));

    // Up stops at the first row; Enter there starts it.
    setGuardTime(2000);
    for (int i = 0; i < 4; ++i) {
        press(Qt::Key_Up);
    }
    EXPECT_EQ(panel_->grid()->currentGridRow(), 1);
    press(Qt::Key_Enter);
    EXPECT_TRUE(playing(1));
}

TEST_F(LiveControlTest, GoGuardIgnoresASecondStartWithinItsWindow) {
    // Each step: at this time, start this way; then the row that plays.
    struct Step {
        qint64 ms;
        std::function<void()> start;
        int playing;
    };
    const auto doubleClick = [this](int row) { return [this, row] { doubleClickRow(row); }; };
    const auto enterOn = [this](int row) {
        return [this, row] {
            panel_->grid()->setCurrentGridCell(row, 1);
            press(Qt::Key_Return);
        };
    };
    const std::vector<Step> steps = {
        {0, doubleClick(1), 1},
        {100, doubleClick(2), 1},  // a nervous double press: ignored
        {200, enterOn(3), 1},      // whatever way the start comes
        {400, enterOn(2), 2},      // 400 ms after the start that was taken
        {450, [this] { live().next(); }, 2},
        {699, [this] { live().previous(); }, 2},
        {700, [this] { live().next(); }, 3},
    };
    for (const Step& step : steps) {
        setGuardTime(step.ms);
        step.start();
        settle();
        EXPECT_TRUE(playing(step.playing))
            << "at " << step.ms << " ms, row " << state().currentRow();
    }

    // The play button's start is a start too; its pause is not.
    const std::vector<std::tuple<qint64, LiveStatus>> presses = {
        {1000, LiveStatus::Paused},   // a pause is never held back
        {1100, LiveStatus::Playing},  // 400 ms after row 3 started
        {1200, LiveStatus::Paused},
        {1300, LiveStatus::Paused},  // a start 200 ms after the last one: ignored
        {1400, LiveStatus::Playing},
    };
    for (const auto& [ms, status] : presses) {
        setGuardTime(ms);
        press(Qt::Key_Space);
        EXPECT_EQ(live().status(), status) << "space at " << ms << " ms";
    }
    EXPECT_TRUE(playing(3));
}

TEST_F(LiveControlTest, KeysTypedIntoAFocusedSpinEditStayThere) {
    ui::SpinEdit* volume = panel_->info()->songVolumeEdit();
    volume->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), volume);
    const QString before = volume->text();
    for (Qt::Key key :
         {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_H, Qt::Key_Escape, Qt::Key_Down}) {
        press(key);
    }
    EXPECT_EQ(state().currentRow(), 0) << "no row started";
    EXPECT_EQ(state().playFace(), PlayFace::Play);
    EXPECT_EQ(panel_->grid()->currentGridRow(), 1);
    // Down stepped the edit itself (the player's own rule for its spinners: 0 stays 0 when
    // stepped down), Up steps it up.
    press(Qt::Key_Up);
    EXPECT_EQ(volume->text(), QString::number(before.toInt() + 1));
    EXPECT_EQ(state().currentRow(), 0);
}

TEST_F(LiveControlTest, WheelStepsOnlyAFocusedSpinEdit) {
    doubleClickRow(1);
    ASSERT_TRUE(waitForVolume(80));
    ui::SpinEdit* volume = panel_->info()->songVolumeEdit();
    const auto wheelDown = [volume] {
        const QPointF at(volume->width() / 2.0, volume->height() / 2.0);
        QWheelEvent wheel(at, volume->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);         // as the window system gives it
        QApplication::instance()->notify(volume, &wheel);  // sendEvent would clear that
    };

    ASSERT_NE(QApplication::focusWidget(), volume);
    wheelDown();
    EXPECT_NE(QApplication::focusWidget(), volume) << "the wheel does not take the focus";
    EXPECT_EQ(volume->text(), "80");
    EXPECT_EQ(storedSongVolume(1), "80");
    EXPECT_EQ(heardVolume(), 80);

    volume->setFocus();
    wheelDown();
    EXPECT_EQ(volume->text(), "79");
    EXPECT_EQ(storedSongVolume(1), "79");
    EXPECT_TRUE(waitForVolume(79));
}

TEST_F(LiveControlTest, RowPlayingNowIsMarkedWithoutChangingItsText) {
    ui::Grid& grid = *panel_->grid();
    const auto bold = [&grid](int row) {
        return grid.item(row - 1, kColumnNumber)->font().bold() &&
               grid.item(row - 1, kColumnSong)->font().bold();
    };
    doubleClickRow(1);
    doubleClickRow(2);
    live().refresh();
    EXPECT_TRUE(bold(2));
    EXPECT_FALSE(bold(1)) << "a row played before keeps only the played colour";
    EXPECT_EQ(grid.cellBackground(1, 1), grid.cellBackground(2, 1));
    EXPECT_FALSE(grid.item(1, kColumnNumber)->icon().isNull());
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.cellText(row, kColumnNumber), QString::number(row));
    }

    click(panel_->playPauseButton());  // paused: still the current row
    live().refresh();
    EXPECT_TRUE(bold(2));
    click(panel_->stopButton());
    live().refresh();
    EXPECT_FALSE(bold(2));
    EXPECT_TRUE(grid.item(1, kColumnNumber)->icon().isNull());
}

TEST_F(LiveControlTest, TheLiveSignReadsOnItsRowPlayedOrClearedInADarkPalette) {
    // The sign's strongest opaque colour against the number cell's background.
    const auto signContrast = [this](int row) {
        ui::Grid& grid = *panel_->grid();
        const QImage sign =
            grid.item(row - 1, kColumnNumber)->icon().pixmap(QSize(16, 16)).toImage();
        double best = 1;
        for (int y = 0; y < sign.height(); ++y) {
            for (int x = 0; x < sign.width(); ++x) {
                const QColor c = sign.pixelColor(x, y);
                if (c.alpha() == 255) {
                    best = std::max(best, ui::contrastRatio(c, grid.cellBackground(row, 0)));
                }
            }
        }
        return best;
    };
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(0x32, 0x32, 0x32), QColor(0x32, 0x32, 0x32));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    }
    dark.setColor(QPalette::Base, QColor(0x24, 0x24, 0x24));
    QApplication::setPalette(dark);
    doubleClickRow(2);
    live().refresh();
    EXPECT_GE(signContrast(2), 3.0) << "on the played row's yellow";
    panel_->clearColouring();
    live().refresh();
    EXPECT_GE(signContrast(2), 3.0) << "on the palette's number column";
    QApplication::setPalette(before);
}

}  // namespace
}  // namespace ovax::player
