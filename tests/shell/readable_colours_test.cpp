// Every text the main window colours on the palette's colours reads on its background: the
// played and the playing row, the 播放信息 values, the status texts and the general
// playlist's number column, in the desktop's own palette (the light one offscreen, Adwaita
// dark where the test runs under that theme), in a dark palette and in two high-contrast
// ones. The contrast is measured on grabs of the real widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "general/playlist_grid.h"
#include "player/info_group.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/readable_colour.h"
#include "ui/scripted_prompts.h"

namespace ovax::shell {
namespace {

QPalette paletteOf(const QColor& window, const QColor& base, const QColor& text,
                   const QColor& highlight, const QColor& highlightedText) {
    QPalette p(window, window);  // button, light, dark and the rest from the window colour
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(role, text);
    }
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    return p;
}

struct NamedPalette {
    const char* name;
    QPalette palette;
};

// The palette the program started with (the desktop's), and others a host may have.
std::vector<NamedPalette> palettes() {
    static const QPalette desktop = QApplication::palette();
    return {
        {"desktop", desktop},
        // Qt's colours for GTK's Adwaita dark.
        {"dark",
         paletteOf(QColor(0x32, 0x32, 0x32), QColor(0x24, 0x24, 0x24), QColor(0xf0, 0xf0, 0xf0),
                   QColor(0x30, 0x8c, 0xc6), QColor(0xf0, 0xf0, 0xf0))},
        {"high contrast black",
         paletteOf(Qt::black, Qt::black, Qt::white, QColor(0x1a, 0xeb, 0xff), Qt::black)},
        {"high contrast white",
         paletteOf(Qt::white, Qt::white, Qt::black, QColor(0x37, 0x00, 0x6e), Qt::white)},
    };
}

struct Measure {
    double contrast = 1;
    QColor text;
    QColor background;
};

// A grab's text against its background: the background is the commonest colour, the text
// the pixel farthest from it. Smoothed glyph edges only lower the figure, so a grab never
// reads better than its text does.
Measure textContrast(const QImage& grab) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            ++counts[grab.pixel(x, y) | 0xff000000u];
        }
    }
    Measure m;
    if (counts.empty()) {
        return m;
    }
    m.background = QColor(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                              return a.second < b.second;
                          })->first);
    for (const auto& [rgb, count] : counts) {
        const double c = ui::contrastRatio(QColor(rgb), m.background);
        if (c > m.contrast) {
            m.contrast = c;
            m.text = QColor(rgb);
        }
    }
    return m;
}

// What the window shows in the rectangle (coordinates of w), as it is on the screen.
QImage grabOf(QWidget& window, QWidget* w, QRect rect = {}) {
    if (rect.isNull()) {
        rect = w->rect();
    }
    return window.grab(QRect(w->mapTo(&window, rect.topLeft()), rect.size())).toImage();
}

class ReadableColoursTest : public ::testing::Test {
protected:
    void TearDown() override {
        storage::TableEngine::instance().closeAll();
        QApplication::setPalette(palettes().front().palette);
    }

    // Each text in its place, measured on the window as it stands.
    static void expectReadable(const char* palette, const char* what, const QImage& grab) {
        const Measure m = textContrast(grab);
        EXPECT_GE(m.contrast, ui::kReadableContrast)
            << palette << ": " << what << ", text " << m.text.name().toStdString() << " on "
            << m.background.name().toStdString();
    }

    ui::ScriptedPrompts prompts_;
};

TEST_F(ReadableColoursTest, TheDesktopPaletteIsTheOneTheRunAsksFor) {
    // The run under a dark desktop theme says so; a light palette there would test nothing.
    const QByteArray asked = qgetenv("OVAX_DESKTOP_PALETTE");
    const double window = ui::luminance(QApplication::palette().color(QPalette::Window));
    if (asked == "dark") {
        EXPECT_LT(window, 0.1)
            << QApplication::palette().color(QPalette::Window).name().toStdString();
    } else {
        EXPECT_GT(window, 0.5);
    }
}

TEST_F(ReadableColoursTest, ThePlayerWindowsTextsReadInEveryPalette) {
    QTemporaryDir dir;
    const QString show = dir.filePath("a.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("新人入场", "灯光暗", "/m/入场.mp3"),
                                          testing::row("拥抱", "掌声", "/m/拥抱.mp3"),
                                          testing::row("敬酒", "", "/m/敬酒.mp3")}));
    for (const NamedPalette& p : palettes()) {
        QApplication::setPalette(p.palette);
        PlayerObjects objects;
        MainWindow window(objects);
        player::PlayerPanel& panel = window.playerPanel();
        prompts_.queueFile(show);
        panel.openButton()->click();
        ui::Grid* grid = panel.grid();
        ASSERT_EQ(grid->gridRowCount(), 4) << p.name;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        // Row 1 plays, its cue cell the grid's current cell; row 2 is played before.
        grid->setCurrentGridCell(2, 1);
        panel.markCurrentRowPlayed();
        grid->setCurrentGridCell(1, 2);
        panel.markCurrentRowPlayed();
        const auto cell = [&](int row, int column) {
            const QRect r = grid->visualRect(grid->model()->index(row - 1, column));
            return grabOf(window, grid->viewport(), r.adjusted(2, 2, -2, -2));
        };
        const std::pair<const char*, QPoint> cells[] = {
            {"playing row, segment", {1, 1}}, {"playing row, current cell", {1, 2}},
            {"playing row, number", {1, 0}},  {"played row, song", {2, 3}},
            {"row not played", {3, 1}},       {"number of a row not played", {3, 0}},
        };
        for (const auto& [what, at] : cells) {
            expectReadable(p.name, what, cell(at.x(), at.y()));
        }
        // Cleared rows look like the rows never played, in whatever palette.
        const Measure notPlayed = textContrast(cell(3, 3));
        const Measure notPlayedNumber = textContrast(cell(3, 0));
        panel.clearColouring();
        const Measure cleared = textContrast(cell(2, 3));
        const Measure clearedNumber = textContrast(cell(2, 0));
        expectReadable(p.name, "cleared row", cell(2, 3));
        EXPECT_EQ(cleared.background.name(), notPlayed.background.name()) << p.name;
        EXPECT_EQ(clearedNumber.background.name(), notPlayedNumber.background.name()) << p.name;
        for (const int column : {0, 3}) {
            EXPECT_EQ(grid->cellTextColour(2, column).name(),
                      grid->cellTextColour(3, column).name())
                << p.name << ", column " << column;
        }

        for (QLabel* value : panel.info()->findChildren<QLabel*>()) {
            if (value->objectName().endsWith(QStringLiteral("标签"))) {
                expectReadable(p.name, value->objectName().toUtf8().constData(),
                               grabOf(window, value));
            }
        }
        expectReadable(p.name, "status text", grabOf(window, window.statusBar()));
        window.statusBar()->showMessage(QStringLiteral("试听：拥抱"));
        expectReadable(p.name, "status message", grabOf(window, window.statusBar()));
        // The banners' texts lie on their pictures, which are lighter to the right.
        for (const int width : {MainWindow::kClientWidth, 1400}) {
            window.resize(width, window.height());
            QCoreApplication::processEvents();
            for (const char* name : {"透明标签1", "透明标签2"}) {
                auto* label = window.findChild<QLabel*>(QString::fromUtf8(name));
                ASSERT_NE(label, nullptr) << name;
                expectReadable(p.name, name, grabOf(window, label));
            }
        }
        storage::TableEngine::instance().closeAll();
    }
}

TEST_F(ReadableColoursTest, ValuesFollowAPaletteChangedWhileTheWindowIsOpen) {
    // The desktop switches to a dark theme, and back, under a running player.
    PlayerObjects objects;
    MainWindow window(objects);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QLabel* position = window.playerPanel().info()->positionLabel();
    for (const NamedPalette& p : palettes()) {
        QApplication::setPalette(p.palette);
        QApplication::processEvents();
        expectReadable(p.name, "正在播放时间标签", grabOf(window, position));
    }
}

TEST_F(ReadableColoursTest, TheGeneralPlaylistsNumbersReadOnTheirColumn) {
    for (const NamedPalette& p : palettes()) {
        QApplication::setPalette(p.palette);
        // As the general tab shows it: read from its file, with the file's own colours.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("播放列表.lst"));
        {
            general::PlaylistGrid written;
            for (const int row : {1, 2}) {
                written.setCellText(row, 0, QString::number(row));
                written.setCellText(row, 2, QStringLiteral("婚礼进行曲"));
            }
            ASSERT_TRUE(written.save(file));
        }
        general::PlaylistGrid grid;
        ASSERT_TRUE(grid.load(file));
        grid.resize(237, 385);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setCurrentIndex(grid.model()->index(1, 2));
        const std::pair<const char*, QPoint> cells[] = {{"number", {0, 0}},
                                                        {"song", {0, 2}},
                                                        {"current number", {1, 0}},
                                                        {"current song", {1, 2}}};
        for (const auto& [what, at] : cells) {
            const QRect r = grid.visualRect(grid.model()->index(at.x(), at.y()));
            expectReadable(p.name, what, grabOf(grid, grid.viewport(), r.adjusted(2, 2, -2, -2)));
        }
    }
}

}  // namespace
}  // namespace ovax::shell
