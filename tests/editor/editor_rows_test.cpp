// Insert row, Delete row, Move up and Move down.
#include "editor/editor_test_support.h"

namespace ovax::editor::testing {
namespace {

// A grid of n rows whose column 2 reads "r<n>" and column 3 "/f<n>.mp3".
void fillRows(EditorWindow& w, int n) {
    // Rows count from 1, and each test makes its n rows with newShow before calling this. Only
    // columns 2 and 3 are written, so the other columns keep what the new show gave them.
    for (int r = 1; r <= n; ++r) {
        w.grid().setText(r, 2, QStringLiteral("r%1").arg(r));
        w.grid().setText(r, 3, QStringLiteral("/f%1.mp3").arg(r));
    }
}

// Reads one cell per data row, so comparing the result with a list checks the row count as well as
// the order. Column 0 holds the row numbers.
QStringList column(EditorWindow& w, int c) {
    QStringList texts;
    for (int r = 1; r <= w.grid().dataRows(); ++r) {
        texts << w.grid().text(r, c);
    }
    return texts;
}

// What columns 5 to 11 hold, in that order, in a row inserted at the cursor.
const QStringList kDefaults = {"1", "00:00", "00:00", "500", "500", "30", "100"};

QStringList columnsFiveToEleven(EditorWindow& w, int row) {
    QStringList texts;
    for (int c = 5; c <= 11; ++c) {
        texts << w.grid().text(row, c);
    }
    return texts;
}

TEST_F(EditorTest, InsertRowAtTheCursor) {
    EditorWindow& w = openWindow();
    newShow("5");
    fillRows(w, 5);
    // A value other than the default "1" marks the old row 3, so its settings can be found again
    // in row 4 after the insert.
    w.grid().setText(3, 5, "7");
    w.grid().moveCursorTo(3, 2);
    click("按钮6");
    EXPECT_EQ(column(w, 0), QStringList({"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(column(w, 2), QStringList({"r1", "r2", "", "r3", "r4", "r5"}));
    EXPECT_EQ(column(w, 3),
              QStringList({"/f1.mp3", "/f2.mp3", "", "/f3.mp3", "/f4.mp3", "/f5.mp3"}));
    EXPECT_EQ(w.grid().text(3, 1), "");
    EXPECT_EQ(w.grid().text(3, 4), "");
    EXPECT_EQ(columnsFiveToEleven(w, 3), kDefaults);
    EXPECT_EQ(w.grid().text(4, 5), "7");
    // The cursor keeps its index, so it now stands on the new empty row and r3 is below it.
    EXPECT_EQ(w.grid().cursorRow(), 3);
    EXPECT_TRUE(w.newShowPending());
}

TEST_F(EditorTest, InsertRowWithoutACursorAppendsANumberedRow) {
    EditorWindow& w = openWindow();
    newShow("2");
    w.grid().moveCursorTo(-1, -1);
    ASSERT_EQ(w.grid().cursorRow(), -1);
    click("按钮6");
    ASSERT_EQ(w.grid().dataRows(), 3);
    EXPECT_EQ(w.grid().text(3, 0), "3");
    // Unlike a row inserted at the cursor, the appended one gets no defaults: columns 5 to 11 are
    // empty too.
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(w.grid().text(3, c), "") << c;
    }
}

TEST_F(EditorTest, DeleteRowKeepsTheCursorIndex) {
    EditorWindow& w = openWindow();
    newShow("5");
    fillRows(w, 5);
    w.grid().moveCursorTo(2, 3);
    click("按钮7");
    EXPECT_EQ(column(w, 2), QStringList({"r1", "r3", "r4", "r5"}));
    EXPECT_EQ(column(w, 0), QStringList({"1", "2", "3", "4"}));
    // Index 2 now belongs to r3, which moved up into the deleted row's place.
    EXPECT_EQ(w.grid().cursorRow(), 2);
    // The last row: the cursor moves to the new last row.
    w.grid().moveCursorTo(4, 1);
    click("按钮7");
    EXPECT_EQ(column(w, 2), QStringList({"r1", "r3", "r4"}));
    EXPECT_EQ(w.grid().cursorRow(), 3);
}

TEST_F(EditorTest, DeletingTheOnlyRowLeavesNoCursor) {
    EditorWindow& w = openWindow();
    newShow("1");
    w.grid().moveCursorTo(1, 1);
    click("按钮7");
    EXPECT_EQ(w.grid().dataRows(), 0);
    EXPECT_EQ(w.grid().cursorRow(), -1);
    EXPECT_EQ(w.grid().cursorColumn(), -1);
    click("按钮7");  // nothing left to delete
    EXPECT_EQ(w.grid().dataRows(), 0);
}

TEST_F(EditorTest, MoveUpAndDownExchangeRowsAndFollowWithTheCursor) {
    EditorWindow& w = openWindow();
    newShow("4");
    fillRows(w, 4);
    // Differs from the default "100", so the checks below show that the exchange carries column 11
    // along and not just the columns fillRows wrote.
    w.grid().setText(2, 11, "80");
    w.grid().moveCursorTo(2, 3);
    click("down按钮");
    EXPECT_EQ(column(w, 2), QStringList({"r1", "r3", "r2", "r4"}));
    EXPECT_EQ(column(w, 0), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(w.grid().text(3, 11), "80");
    EXPECT_EQ(w.grid().text(2, 11), "100");
    EXPECT_EQ(w.grid().cursorRow(), 3);
    // A move puts the cursor in column 1, whichever column it was in before (3 here, 5 below).
    EXPECT_EQ(w.grid().cursorColumn(), 1);

    w.grid().moveCursorTo(3, 5);
    click("up按钮");
    EXPECT_EQ(column(w, 2), QStringList({"r1", "r2", "r3", "r4"}));
    EXPECT_EQ(w.grid().cursorRow(), 2);
    EXPECT_EQ(w.grid().cursorColumn(), 1);
}

TEST_F(EditorTest, MovesPastTheEndsDoNothing) {
    EditorWindow& w = openWindow();
    newShow("3");
    fillRows(w, 3);
    w.grid().moveCursorTo(1, 2);
    click("up按钮");
    EXPECT_EQ(w.grid().cursorRow(), 1);
    // The column stays 2 because no move took place; a real one would have reset it to 1.
    EXPECT_EQ(w.grid().cursorColumn(), 2);
    w.grid().moveCursorTo(3, 2);
    click("down按钮");
    EXPECT_EQ(w.grid().cursorRow(), 3);
    w.grid().moveCursorTo(-1, -1);
    click("down按钮");
    click("up按钮");
    EXPECT_EQ(column(w, 2), QStringList({"r1", "r2", "r3"}));
}

TEST_F(EditorTest, MovedRowsAreSavedInTheNewOrder) {
    const QString path = pathIn("order.ovx");
    writeShowFile(path, {showRecord("a", "1", "/a.mp3"), showRecord("b", "2", "/b.mp3"),
                         showRecord("c", "3", "/c.mp3")});
    EditorWindow& w = openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    // The second click relies on the cursor following the row: c goes from row 3 to 2 and then to
    // 1, giving a, c, b and then c, a, b.
    w.grid().moveCursorTo(3, 1);
    click("up按钮");
    click("up按钮");
    EXPECT_TRUE(w.hasUnsavedChanges());
    click("按钮4");
    // Whole records are compared, so each row's cue and path must have travelled with its name.
    EXPECT_EQ(readShowFile(path),
              Records({showRecord("c", "3", "/c.mp3"), showRecord("a", "1", "/a.mp3"),
                       showRecord("b", "2", "/b.mp3")}));
}

}  // namespace
}  // namespace ovax::editor::testing
