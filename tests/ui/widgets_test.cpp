// The shared widgets: the spin edit, the grid, the text rules.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "ui/grid.h"
#include "ui/path_label.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"

namespace ovax::ui {
namespace {

// Whatever the text, a step must leave it as it was: the numeric, negative, non-numeric and empty
// cases all go through the same two steps, and only the signal tells that a press happened.
TEST(SpinEditTest, KeepsAnyTextAndOnlyReportsPresses) {
    SpinEdit edit;
    QSignalSpy spy(&edit, &SpinEdit::spinPressed);
    for (const QString& text : {QString("5050"), QString("-50"), QString("abc"), QString()}) {
        edit.setText(text);
        edit.stepUp();
        edit.stepDown();
        EXPECT_EQ(edit.text(), text);
    }
    // Four texts with one step up and one down each give 8 signals. The assert stops the test
    // here, so the indexing below can't run past the list.
    ASSERT_EQ(spy.count(), 8);
    EXPECT_EQ(spy[0][0].toInt(), 1);
    EXPECT_EQ(spy[1][0].toInt(), -1);

    // The arrow keys are spinner presses too; focus moving away does not reformat.
    edit.setText("4950");
    edit.show();
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(spy.last()[0].toInt(), 1);
    edit.clearFocus();
    EXPECT_EQ(edit.text(), "4950");
}

// Grid rows count the header as row 0, so grid row r is table item row r - 1, while columns are
// the same in both.
TEST(GridTest, RowZeroIsTheHeaderAndCountsIncludeIt) {
    Grid grid(4);
    grid.setFixedColumns(1);
    grid.setHeaderTexts({"序号", "环节", "播放提示", "歌曲名称"});
    grid.setGridRowCount(3);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.gridRowCount(), 3);
    EXPECT_EQ(grid.cellText(0, 1), "环节");
    grid.setCellText(2, 3, "a.mp3");
    EXPECT_EQ(grid.item(1, 3)->text(), "a.mp3");
    EXPECT_EQ(grid.cellText(2, 3), "a.mp3");
    // With a grid row count of 3 the valid rows are 0 to 2; a write to row 3 is dropped and a read
    // there gives an empty string.
    grid.setCellText(3, 0, "ignored");  // past the last row
    EXPECT_EQ(grid.cellText(3, 0), QString());
    grid.setCellText(1, 0, "1");
    EXPECT_EQ(grid.cellBackground(1, 0), grid.fixedCellColour());
    // With no current cell the answer is -1, as 0 would mean the header.
    EXPECT_EQ(grid.currentGridRow(), -1);
    grid.setCurrentGridCell(2, 1);
    EXPECT_EQ(grid.currentGridRow(), 2);
    // The colour value holds blue in its high byte and red in its low one: 0xFFFF is blue 0, green
    // 255, red 255, so yellow.
    grid.setCellBackground(1, 0, 2, 3, colourFromBgr(0xFFFF));
    EXPECT_EQ(grid.cellBackground(2, 2), QColor(255, 255, 0));
    // A count of 1 leaves the header alone, and its texts outlive the removed rows.
    grid.setGridRowCount(1);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.cellText(0, 3), "歌曲名称");
}

// A path too long for its label is drawn cut in the middle: the file's name stays in sight,
// and the label's text stays the whole path.
TEST(PathLabelTest, ALongPathKeepsItsFileNameInSight) {
    PathLabel label;
    label.resize(241, 22);
    const QString path = QStringLiteral("/home/host/Music/2027 婚礼/第一部分 仪式/03 父母致辞.mp3");
    label.setText(path);
    // Unless the path is wider than the label in the font in use, the checks for a cut text would
    // prove nothing.
    ASSERT_GT(label.fontMetrics().horizontalAdvance(path), 241);
    const QString shown = label.shownText();
    EXPECT_EQ(label.text(), path);
    EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("父母致辞.mp3")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), 241);

    label.setText(QStringLiteral("/m/a.mp3"));  // one that fits is drawn whole
    EXPECT_EQ(label.shownText(), "/m/a.mp3");
}

TEST(PictureButtonTest, FaceIsTheStateShown) {
    PictureButton button;
    button.addFace(QIcon());
    button.addFace(QIcon());
    EXPECT_EQ(button.face(), 0);
    button.setFace(1);
    EXPECT_EQ(button.face(), 1);
    // Two faces make 0 and 1 the valid indexes; any other leaves the current face.
    button.setFace(5);  // no such face
    EXPECT_EQ(button.face(), 1);
}

TEST(TextsTest, LeadingIntReadsLikeAtoi) {
    // Reading stops at the first character that can't continue the number, so "00:30" gives 0 from
    // its "00". Values beyond int stop at its limits; the lowest is written as a subtraction
    // because 2147483648 does not fit an int.
    const std::pair<QString, int> cases[] = {{"100", 100},
                                             {"-50", -50},
                                             {"+7", 7},
                                             {"  30", 30},
                                             {"12abc", 12},
                                             {"abc", 0},
                                             {"", 0},
                                             {"00:30", 0},
                                             {"-", 0},
                                             {"99999999999", 2147483647},
                                             {"-99999999999", -2147483647 - 1}};
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(leadingInt(text), value) << text.toStdString();
    }
}

TEST(TextsTest, ProgramTitleAndDataFolder) {
    // The two trailing spaces are part of the title and are compared too.
    EXPECT_EQ(ProgramTitle(), QStringLiteral("Ovax Media Player 2.6 正式版 Build 20110615  "));
    EXPECT_TRUE(DataFolder().endsWith("/ovx 文件"));
}

}  // namespace
}  // namespace ovax::ui
