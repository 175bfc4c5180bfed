// The editor window: controls, layout, New, Open, Save, Save As, in-place editing and the
// state table.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "editor/editor_test_support.h"
#include "editor/enter_editor.h"
#include "editor/row_preview.h"
#include "storage/table_engine.h"
#include "ui/screen_probe.h"
#include "ui/window_flags.h"

namespace ovax::editor::testing {
namespace {

using Kind = ui::ScriptedPrompts::Kind;

// Listed from left to right: the first test pairs these by index with the captions and left edges
// it expects.
const char* const kToolbar[] = {"新建按钮", "按钮3", "按钮4", "按钮5", "按钮1", "按钮6", "按钮7"};
// The controls that need a show: disabled in an empty window, enabled once New or Open has filled
// the grid.
const char* const kShowCommands[] = {"按钮4", "按钮5", "按钮6", "按钮7", "up按钮", "down按钮"};

QString cell(EditorWindow& w, int row, int column) {
    // Rows count from 1 here, and column 0 is the row number.
    return w.grid().text(row, column);
}

TEST_F(EditorTest, OpensEmptyWithItsControlsAndTheCatalogueNames) {
    EditorWindow& w = openWindow();
    EXPECT_EQ(w.windowTitle(), "新建");
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(w.acceptsDrops());
    EXPECT_FALSE(w.newShowPending());
    EXPECT_EQ(w.grid().dataRows(), 0);
    // The grid itself is disabled too until there is a show.
    EXPECT_FALSE(enabled("高级表格1"));
    EXPECT_TRUE(enabled("新建按钮"));
    EXPECT_TRUE(enabled("按钮3"));
    EXPECT_TRUE(enabled("按钮1"));
    for (const char* name : kShowCommands) {
        EXPECT_FALSE(enabled(name)) << name;
    }
    const QStringList captions = {"新建", "打开", "保存", "另存", "设置", "插入行", "删除行"};
    // Each button starts 109 pixels after the one before, 80 of them its own width: 8, 117, and so
    // on to 8 + 6 * 109 = 662.
    const int lefts[] = {8, 117, 226, 335, 444, 553, 662};
    for (int i = 0; i < 7; ++i) {
        auto* button = w.findChild<QAbstractButton*>(kToolbar[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), captions[i]);
        // The geometry is relative to the frame around the buttons, so it holds whatever width the
        // maximised window gets.
        EXPECT_EQ(button->geometry(), QRect(lefts[i], 4, 80, 40)) << kToolbar[i];
        EXPECT_EQ(button->parentWidget()->objectName(), "外形框1");
    }
    EXPECT_EQ(w.findChild<QFrame*>("外形框1")->size(), QSize(752, 48));
    EXPECT_EQ(w.findChild<QToolButton*>("up按钮")->size(), QSize(48, 80));
    EXPECT_NE(w.findChild<QObject*>("拖放对象1"), nullptr);
    EXPECT_NE(w.findChild<QWidget*>("状态条1"), nullptr);

    // The catalogue was written from the template and its names feed column 1.
    EXPECT_TRUE(QFile::exists(pathIn("connection.set")));
    const QStringList& names = w.grid().segmentNames();
    ASSERT_EQ(names.size(), 28);
    EXPECT_EQ(names.front(), "主持人出场");
    EXPECT_EQ(names[3], "新娘出场及新郎求婚");
    EXPECT_EQ(names.back(), "感谢来宾");
}

TEST_F(EditorTest, GridHeaderAndColumnWidths) {
    EditorWindow& w = openWindow();
    w.showNormal();
    w.resize(1280, 500);  // wider than the test screen, so column 3 has room
    EditorGrid& grid = w.grid();
    // 1280 - 83 = 1197, and 1197 - 790 leaves 407 pixels for column 3.
    ASSERT_EQ(grid.width(), 1280 - 83);
    const QStringList headers = {"序号",     "环节名称", "播放提示", "文件位置",
                                 "时长",     "循环",     "起点",     "终点",
                                 "淡入时间", "淡出时间", "主持音量", "歌曲音量"};
    // The -1 marks column 3, whose width is worked out from the grid. The fixed widths add up to
    // 770, so 20 of the 790 pixels held back belong to no column.
    const int widths[] = {40, 140, 140, -1, 50, 40, 60, 60, 60, 60, 60, 60};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(grid.horizontalHeaderItem(c)->text(), headers[c]);
        EXPECT_EQ(grid.columnWidth(c), c == 3 ? grid.width() - 790 : widths[c]) << c;
    }
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 24);
}

TEST_F(EditorTest, SizeChangedLaysOutTheControls) {
    EditorWindow& w = openWindow();
    // Reads the window's size anew on each call, so the same formulas are tried on the maximised
    // window and again after the resize.
    auto check = [&] {
        const int width = w.width();
        const int height = w.height();
        EXPECT_EQ(w.grid().geometry(), QRect(12, 75, width - 83, height - 135));
        EXPECT_EQ(w.findChild<QFrame*>("外形框1")->x(), (width - 752) / 2);
        auto* up = w.findChild<QToolButton*>("up按钮");
        auto* down = w.findChild<QToolButton*>("down按钮");
        EXPECT_EQ(up->pos(), QPoint(width - 67, (height - 135) / 2));
        EXPECT_EQ(down->pos(), QPoint(width - 67, up->y() + 100));
        // Column 3 takes what the others leave, but not less than its minimum. At a width of 1200
        // that is 1200 - 83 - 790 = 327 before the minimum is applied.
        EXPECT_EQ(w.grid().columnWidth(3), std::max(EditorGrid::kMinPathWidth, width - 83 - 790));
    };
    check();

    // A window that is neither maximised nor minimised takes 5/7 of the screen's height.
    w.showNormal();
    w.resize(1200, 300);
    // The resize has to be handled before measuring, since the window sets its own height and
    // place in response.
    QCoreApplication::processEvents();
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The height of 300 asked for is not kept. On a screen 1080 high the frame would be 5400 / 7 =
    // 771 high, with its top at 308.57 - 43, cut to 265. The width asked for stays.
    EXPECT_EQ(w.frameGeometry().height(), screenHeight * 5 / 7);
    EXPECT_EQ(w.frameGeometry().top(), static_cast<int>(screenHeight * 2.0 / 7.0 - 43.0));
    EXPECT_EQ(w.frameGeometry().left(), 0);
    EXPECT_EQ(w.width(), 1200);
    check();
}

TEST_F(EditorTest, InAWindowNarrowerThanTheToolbarEveryButtonAndTheFileColumnCanBeReached) {
    EditorWindow& w = openWindow();
    w.showNormal();
    // 683 wide: a 1366-pixel screen at a scale of 2.
    w.resize(683, 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.width(), 683);
    const char* names[] = {"新建按钮", "按钮3", "按钮4", "按钮5", "按钮1", "按钮6", "按钮7"};
    // Starting at -1 lets the first button sit at x = 0. QRect::right() is the last pixel inside,
    // so a button that begins directly after its neighbour still passes.
    int lastRight = -1;
    for (const char* name : names) {
        auto* button = w.findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        // The buttons live inside a frame, so their corners are mapped to the window before being
        // compared with its rectangle.
        const QRect place(button->mapTo(&w, QPoint()), button->size());
        EXPECT_TRUE(w.rect().contains(place)) << name;
        EXPECT_GE(button->width(), 60) << name << ": still a button to read";
        EXPECT_GT(place.left(), lastRight) << name << " overlaps the one before";
        lastRight = place.right();
    }
    // 文件位置 keeps a width to read, and the grid scrolls sideways to the columns after it.
    EditorGrid& grid = w.grid();
    // 683 - 83 - 790 is negative, so the minimum decides. The columns are then wider than the
    // grid, which is why the scroll bar needs a range.
    EXPECT_EQ(grid.columnWidth(3), EditorGrid::kMinPathWidth);
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

TEST_F(EditorTest, NewRefusesCountsBelowOne) {
    openWindow();
    // Zero, a negative number, text that is no number, and a number too large for a 32-bit int
    // (the largest is 2147483647) must all end in the same message.
    for (const QString typed : {"0", "-3", "abc", "99999999999"}) {
        prompts_.clear();
        newShow(typed);
        ASSERT_EQ(prompts_.shown().size(), 2) << typed.toStdString();
        EXPECT_EQ(prompts_.shown()[0].kind, Kind::Text);
        EXPECT_EQ(prompts_.shown()[0].text, "请输入新建文件环节数");
        EXPECT_EQ(prompts_.shown()[0].title, "新建");
        EXPECT_EQ(prompts_.shown()[0].initial, "20");
        EXPECT_EQ(prompts_.shown()[1].text, "错误的环节数。");
        EXPECT_EQ(prompts_.shown()[1].title, "错误");
        EXPECT_EQ(prompts_.shown()[1].icon, ui::Icon::Warning);
        // A refused count leaves the window as empty as it was: no rows, no pending show, no
        // commands, no drops.
        EXPECT_EQ(window_->grid().dataRows(), 0);
        EXPECT_FALSE(window_->newShowPending());
        EXPECT_FALSE(enabled("按钮4"));
        EXPECT_FALSE(window_->acceptsDrops());
    }
    // A cancelled prompt says nothing more.
    prompts_.clear();
    // No text at all stands for the cancelled prompt. It must not be taken for a wrong count,
    // which would bring a second prompt.
    prompts_.queueText(std::nullopt);
    click("新建按钮");
    EXPECT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(window_->grid().dataRows(), 0);
}

TEST_F(EditorTest, NewWithThreeMakesThreeDefaultRows) {
    EditorWindow& w = openWindow();
    // The leading blank is deliberate: it must not turn the count into an error.
    newShow(" 3");
    const std::vector<QStringList> expected = {
        {"1", "", "", "", "", "1", "00:00", "00:00", "500", "500", "30", "100"},
        {"2", "", "", "", "", "1", "00:00", "00:00", "500", "500", "30", "100"},
        {"3", "", "", "", "", "1", "00:00", "00:00", "500", "500", "30", "100"}};
    EXPECT_EQ(gridRows(), expected);
    EXPECT_EQ(w.windowTitle(), "新建");
    EXPECT_TRUE(w.newShowPending());
    EXPECT_TRUE(w.hasUnsavedChanges());
    EXPECT_TRUE(w.acceptsDrops());
    EXPECT_TRUE(enabled("高级表格1"));
    for (const char* name : kShowCommands) {
        EXPECT_TRUE(enabled(name)) << name;
    }
}

TEST_F(EditorTest, NewAndOpenAreRefusedWhileANewShowIsUnsaved) {
    EditorWindow& w = openWindow();
    newShow("2");
    w.grid().setText(1, 2, "cue");
    for (const char* command : {"新建按钮", "按钮3"}) {
        prompts_.clear();
        click(command);
        // One message and nothing after it. Unlike a changed show that has a file, a pending new
        // show gets no choice to save or discard, and the command ends there.
        ASSERT_EQ(prompts_.shown().size(), 1) << command;
        EXPECT_EQ(prompts_.shown()[0].text, "当前新建文件未保存，请先保存。");
        EXPECT_EQ(prompts_.shown()[0].title, "保存");
        EXPECT_EQ(prompts_.shown()[0].icon, ui::Icon::Information);
        EXPECT_EQ(w.grid().dataRows(), 2);
        EXPECT_EQ(cell(w, 1, 2), "cue");
        EXPECT_TRUE(w.newShowPending());
    }
}

TEST_F(EditorTest, OpenFillsTheGridFromTheFile) {
    const QString path = pathIn("wedding.ovx");
    writeShowFile(path, {showRecord("新郎出场", "慢一点", "/music/a.mp3", "03:12"),
                         showRecord("拥抱", "", "/music/b.wav", "00:45")});
    EditorWindow& w = openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].kind, Kind::OpenFile);
    EXPECT_EQ(prompts_.shown()[0].folder, dataFolder());
    EXPECT_EQ(prompts_.shown()[0].fileKind, ui::FileKind::Shows);
    EXPECT_EQ(prompts_.shown()[0].filter, "ovx文件 (*.ovx)");
    EXPECT_EQ(w.windowTitle(), "新建 " + path);
    EXPECT_EQ(w.filePath(), path);
    // A grid row is the row number followed by the eleven texts of its record, hence the number
    // put in front.
    const std::vector<QStringList> expected = {
        QStringList{"1"} + showRecord("新郎出场", "慢一点", "/music/a.mp3", "03:12"),
        QStringList{"2"} + showRecord("拥抱", "", "/music/b.wav", "00:45")};
    EXPECT_EQ(gridRows(), expected);
    EXPECT_FALSE(w.newShowPending());
    // Filling the grid sets many cells, and none of that may count as a change by the user.
    EXPECT_FALSE(w.hasUnsavedChanges());
    EXPECT_TRUE(w.acceptsDrops());
    for (const char* name : kShowCommands) {
        EXPECT_TRUE(enabled(name)) << name;
    }
}

TEST_F(EditorTest, CancelledOpenKeepsTheGridAndTheFile) {
    const QString path = pathIn("a.ovx");
    writeShowFile(path, {showRecord("a", "", "/x.mp3")});
    EditorWindow& w = openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    // An empty name is a cancelled dialog. The show already open must not be released before
    // another file has really been chosen.
    prompts_.queueFile("");
    click("按钮3");
    EXPECT_EQ(w.grid().dataRows(), 1);
    EXPECT_EQ(cell(w, 1, 1), "a");
    EXPECT_TRUE(storage::TableEngine::instance().isOpen(path.toStdString()));
    EXPECT_EQ(w.windowTitle(), "新建 " + path);
    EXPECT_TRUE(enabled("按钮4"));
    EXPECT_TRUE(enabled("按钮7"));
}

TEST_F(EditorTest, OpenOfAFileAlreadyOpenClosesItAndOpensItAgain) {
    const QString path = pathIn("again.ovx");
    writeShowFile(path, {showRecord("a", "", "/x.mp3"), showRecord("b", "", "/y.mp3")});
    auto& engine = storage::TableEngine::instance();
    // Held by someone else in this process (as the player would, under "opened").
    ASSERT_TRUE(engine.open(path.toStdString(), "opened"));
    EditorWindow& w = openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    // The other holder's name is gone from the engine: the editor closed that table and opened the
    // file again for itself.
    EXPECT_FALSE(engine.setCurrent("opened"));
    EXPECT_EQ(w.filePath(), path);
    EXPECT_EQ(w.grid().dataRows(), 2);
    // And the file the editor has open itself.
    prompts_.queueFile(path);
    click("按钮3");
    EXPECT_EQ(w.filePath(), path);
    EXPECT_EQ(w.windowTitle(), "新建 " + path);
    EXPECT_EQ(w.grid().dataRows(), 2);
    EXPECT_EQ(cell(w, 2, 1), "b");
}

TEST_F(EditorTest, OpenOfAFileTheEngineRefusesSaysWhy) {
    const QString path = pathIn("broken.ovx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a table");
    // Closing flushes the text to disk, so the engine meets a file that exists but is no table.
    file.close();
    EditorWindow& w = openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    // The file dialog comes first, then the error, which has to name the file. The window stays
    // without a show.
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[1].title, "错误");
    EXPECT_TRUE(prompts_.shown()[1].text.contains(path));
    EXPECT_EQ(w.grid().dataRows(), 0);
    EXPECT_TRUE(w.filePath().isEmpty());
    EXPECT_FALSE(enabled("按钮4"));
}

TEST_F(EditorTest, OpenThenSaveGivesTheSameRecords) {
    const QString path = pathIn("roundtrip.ovx");
    // Beyond an ordinary row there is one with empty texts and one with unusual values such as
    // "100:0", since a save must write texts back as they were read and not tidy them.
    const Records records = {
        showRecord("主持人出场", "开场白后", "/音乐/开场.mp3", "04:01"),
        showRecord("", "", "", ""),
        {"新娘出场", "x", "/m/b.wma", "100:0", "9", "00:10", "01:20", "0", "5000", "0", "55"}};
    writeShowFile(path, records);
    openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    prompts_.clear();
    click("按钮4");
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].text, " 保存成功");
    EXPECT_EQ(prompts_.shown()[0].title, "信息");
    EXPECT_FALSE(prompts_.shown()[0].parentOnTop);
    EXPECT_EQ(readShowFile(path), records);
    // The first read may come from the table the editor still holds open. With the window and all
    // tables closed, the second can only come from the file.
    window_.reset();
    storage::TableEngine::instance().closeAll();
    EXPECT_EQ(readShowFile(path), records);
}

TEST_F(EditorTest, SaveAsNamesTheFileAndAppendsTheExtensionOnlyWhenMissing) {
    struct Case {
        QString typed;
        QString expected;
    };
    // The extension is recognised in capitals as well, and only at the very end of the name:
    // "dotted.ovx.bak" still gets one appended.
    const Case cases[] = {{"plain", "plain.ovx"},
                          {"given.ovx", "given.ovx"},
                          {"UPPER.OVX", "UPPER.OVX"},
                          {"dotted.ovx.bak", "dotted.ovx.bak.ovx"}};
    for (const Case& c : cases) {
        EditorWindow& w = openWindow();
        newShow("1");
        // Each case stores its own name as the cue, so the read-back shows that the file was
        // written by this pass.
        w.grid().setText(1, 2, c.typed);
        prompts_.clear();
        prompts_.queueFile(pathIn(c.typed));
        click("按钮4");  // a new show saves as Save As does
        ASSERT_EQ(prompts_.shown().size(), 2);
        EXPECT_EQ(prompts_.shown()[0].kind, Kind::SaveFile);
        EXPECT_EQ(prompts_.shown()[0].folder, dataFolder());
        EXPECT_EQ(prompts_.shown()[1].text, " 保存成功");
        const QString path = pathIn(c.expected);
        EXPECT_EQ(w.filePath(), path);
        EXPECT_EQ(w.windowTitle(), "新建 " + path);
        EXPECT_FALSE(w.newShowPending());
        EXPECT_FALSE(w.hasUnsavedChanges());
        const Records saved = readShowFile(path);
        ASSERT_EQ(saved.size(), 1u) << c.expected.toStdString();
        EXPECT_EQ(saved[0][1], c.typed);
        closeWindowForcibly();
    }
    // One file per save and nothing else beside them.
    QStringList files = QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden);
    // The default sort goes by character code, so capitals come first and "UPPER.OVX" stands
    // before "connection.set", the catalogue the window writes.
    files.sort();
    EXPECT_EQ(files, QStringList({"UPPER.OVX", "connection.set", "dotted.ovx.bak.ovx", "given.ovx",
                                  "plain.ovx"}));
}

TEST_F(EditorTest, SaveAsMovesTheEditToTheNewFileAndReleasesTheOldOne) {
    const QString first = pathIn("first.ovx");
    writeShowFile(first, {showRecord("a", "", "/x.mp3")});
    EditorWindow& w = openWindow();
    prompts_.queueFile(first);
    click("按钮3");
    w.grid().setText(1, 2, "changed");
    prompts_.queueFile(pathIn("second"));
    click("按钮5");
    auto& engine = storage::TableEngine::instance();
    EXPECT_FALSE(engine.isOpen(first.toStdString()));
    EXPECT_TRUE(engine.isOpen(pathIn("second.ovx").toStdString()));
    // The change went to the new file alone. The old one keeps its empty cue although the edit was
    // made while it was open.
    EXPECT_EQ(readShowFile(first)[0][1], "");
    EXPECT_EQ(readShowFile(pathIn("second.ovx"))[0][1], "changed");
    // The player can now open the old file.
    ASSERT_TRUE(engine.open(first.toStdString(), "opened"));
    // Given back at once, so the file is not left open under this name.
    engine.close("opened");
}

TEST_F(EditorTest, SavingAShowWithNoRowsLeavesNoRecords) {
    const QString path = pathIn("empty.ovx");
    writeShowFile(path, {showRecord("a", "", "/x.mp3")});
    EditorWindow& w = openWindow();
    prompts_.queueFile(path);
    click("按钮3");
    // The delete command works on the cursor's row, so the cursor is put on the only row first.
    w.grid().moveCursorTo(1, 1);
    click("按钮7");
    ASSERT_EQ(w.grid().dataRows(), 0);
    click("按钮4");
    // The file held one record before, so a save that only wrote the rows present and left older
    // records standing would fail here.
    EXPECT_TRUE(readShowFile(path).empty());
}

TEST_F(EditorTest, StateTableTransitions) {
    const QString path = pathIn("state.ovx");
    writeShowFile(path, {showRecord("a", "", "/x.mp3")});
    EditorWindow& w = openWindow();
    // Empty -> File show by Open.
    prompts_.queueFile(path);
    click("按钮3");
    EXPECT_EQ(w.windowTitle(), "新建 " + path);
    // File show -> New show by New; the file stays open until the show is saved.
    newShow("2");
    EXPECT_TRUE(w.newShowPending());
    EXPECT_EQ(w.windowTitle(), "新建");
    // The caption names no file any more, yet the engine still holds the old one. It is released
    // by the save below, once the show has a file of its own.
    EXPECT_TRUE(storage::TableEngine::instance().isOpen(path.toStdString()));
    // New show -> File show by Save (as another file).
    prompts_.queueFile(pathIn("other.ovx"));
    click("按钮4");
    EXPECT_FALSE(w.newShowPending());
    EXPECT_EQ(w.windowTitle(), "新建 " + pathIn("other.ovx"));
    // The first file has to be free now, or opening it again in the next step would meet a table
    // still in use.
    EXPECT_FALSE(storage::TableEngine::instance().isOpen(path.toStdString()));
    // File show -> File show by Open; closing ends it and releases the file.
    prompts_.queueFile(path);
    click("按钮3");
    EXPECT_EQ(w.filePath(), path);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(storage::TableEngine::instance().isOpen(path.toStdString()));
    EXPECT_FALSE(w.acceptsDrops());
}

TEST_F(EditorTest, DoubleClickEditsColumnsOneAndTwoInPlaceOnly) {
    EditorWindow& w = openWindow();
    newShow("3");
    // Rows start at 1, so 0 means that the row editor was not asked for.
    int rowEditorRow = 0;
    // Replaces the opener with one that just notes the row, so no modal row editor blocks the
    // test.
    w.setRowEditorOpener([&](EditorWindow&, int row) { rowEditorRow = row; });
    EditorGrid& grid = w.grid();
    auto doubleClick = [&](int row, int column) {
        grid.moveCursorTo(row, column);
        // The model counts rows from 0, the grid's own calls from 1, hence row - 1. The cursor is
        // moved there beforehand.
        const QRect rect = grid.visualRect(grid.model()->index(row - 1, column));
        // As a real double-click comes: a click, then the double-click.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    };

    doubleClick(2, 2);
    // The editing widget sits on the cell itself, so indexWidget() finds it. Model row 1 is grid
    // row 2.
    auto* edit = qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(1, 2)));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(grid.inPlaceEditing());
    edit->setText("掌声");
    grid.moveCursorTo(3, 2);  // moving the cursor commits and ends in-place editing
    EXPECT_EQ(grid.text(2, 2), "掌声");
    EXPECT_FALSE(grid.inPlaceEditing());
    // Model row 2 is the row the cursor moved to: arriving at a cell must not open an editor
    // there.
    EXPECT_EQ(grid.indexWidget(grid.model()->index(2, 2)), nullptr);

    doubleClick(1, 1);
    auto* box = qobject_cast<QComboBox*>(grid.indexWidget(grid.model()->index(0, 1)));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 28);
    // Index 1 is the second catalogue name, so that text has to be in the cell once the cursor
    // leaves it.
    box->setCurrentIndex(1);
    grid.moveCursorTo(1, 2);
    EXPECT_EQ(grid.text(1, 1), "新郎出场");

    // Checked before the last double-click, to show that columns 1 and 2 did not also open the row
    // editor. Column 5 then opens it and no in-place editor.
    EXPECT_EQ(rowEditorRow, 0);
    doubleClick(3, 5);
    EXPECT_EQ(rowEditorRow, 3);
    EXPECT_FALSE(grid.inPlaceEditing());
    EXPECT_TRUE(w.hasUnsavedChanges());
}

TEST_F(EditorTest, DoubleClickOnTheFreeAreaTogglesAlwaysOnTop) {
    EditorWindow& w = openWindow();
    // The grid begins at x = 12, so x = 4 at half height is bare window. The assertion below
    // guards this, as a child widget there would take the click instead.
    const QPoint free(4, w.height() / 2);
    ASSERT_EQ(w.childAt(free), nullptr);
    QTest::mouseDClick(&w, Qt::LeftButton, {}, free);
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // Changing window flags in Qt can hide a window, so the toggle must leave it showing.
    EXPECT_TRUE(w.isVisible());
    QTest::mouseDClick(&w, Qt::LeftButton, {}, free);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // A message box switches it off while it is shown and back on afterwards.
    newShow("0");
    // Prompt 0 asks for the count, prompt 1 is the error, and it must have been shown while the
    // window was not on top.
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_FALSE(prompts_.shown()[1].parentOnTop);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(EditorTest, ASecondWindowReadsTheCatalogueStillOpenFromTheFirst) {
    openWindow();
    window_.reset();
    // The catalogue stays open in the engine after its window is gone. The second window has to
    // read that table and still end up with 28 names, neither none nor twice as many.
    ASSERT_TRUE(storage::TableEngine::instance().setCurrent("connection"));
    EditorWindow& w = openWindow();
    EXPECT_EQ(w.grid().segmentNames().size(), 28);
}

// The row editor is not opened here.
class UnusedPreview final : public RowPreview {
public:
    void create(QWidget*, int, int, int, int) override {}
    void setAutoStart(bool) override {}
    void setVolume(int) override {}
    void setUrl(const QString&) override {}
    QString positionText() override { return {}; }
    void close() override {}
};

TEST_F(EditorTest, EnterEditorResetsThePlayerAndRestoresTheMainWindow) {
    UnusedPreview preview;
    const QString path = pathIn("playing.ovx");
    writeShowFile(path, {showRecord("a", "", "/x.mp3")});
    auto& engine = storage::TableEngine::instance();
    // A show open as "opened" is what makes EnterEditor call the reset callback.
    ASSERT_TRUE(engine.open(path.toStdString(), "opened"));
    QWidget mainWindow;
    mainWindow.resize(806, 597);
    mainWindow.show();
    int resets = 0;
    bool editorSeen = false;
    bool mainMinimised = false;
    bool modalAfterMessage = false;
    // Has to be set up before EnterEditor, which returns only when the editor closes. The timer
    // fires inside that modal run, where the editor is the active modal widget.
    QTimer::singleShot(0, [&] {
        // QPointer turns null if the editor is destroyed, which the later timer checks before
        // using it.
        QPointer<EditorWindow> editor =
            qobject_cast<EditorWindow*>(QApplication::activeModalWidget());
        editorSeen = editor != nullptr;
        mainMinimised = mainWindow.isMinimized();
        if (!editor) {
            return;
        }
        // A message box pauses always-on-top; the modal run must go on through it.
        prompts_.queueText("0");
        // The count "0" is refused with a message, and that message is what pauses always-on-top.
        editor->newShow();
        // The wait lets the event loop run on, so a modal run that the flag change had ended would
        // show. Closing the editor then lets EnterEditor return.
        QTimer::singleShot(50, [&, editor] {
            modalAfterMessage = editor && QApplication::activeModalWidget() == editor;
            if (editor) {
                editor->close();
            }
        });
    });
    EnterEditor(mainWindow, dataFolder(), channel_, channel_, preview, [&] {
        ++resets;
        // Closes the show as the player would, which is why the second EnterEditor below finds
        // none and leaves the count at 1.
        engine.close("opened");
    });
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(editorSeen);
    EXPECT_TRUE(mainMinimised);
    EXPECT_TRUE(modalAfterMessage);
    EXPECT_FALSE(mainWindow.isMinimized());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel of slack, since centring with whole numbers can round either way.
    EXPECT_LE(std::abs(mainWindow.frameGeometry().center().x() - screen.center().x()), 1);
    // Without a show in the player nothing is reset.
    QTimer::singleShot(0, [] {
        if (QWidget* editor = QApplication::activeModalWidget()) {
            editor->close();
        }
    });
    EnterEditor(mainWindow, dataFolder(), channel_, channel_, preview, [&] { ++resets; });
    EXPECT_EQ(resets, 1);
}

// With the real dialogs: the editor window is always on top, and pausing that for a dialog
// must not hide it, which would end its modal run under the dialog.
TEST_F(EditorTest, TheEditorStaysOpenThroughRealDialogs) {
    UnusedPreview preview;
    QWidget mainWindow;
    mainWindow.show();
    // Without scripted prompts the editor uses the real dialogs. The scripted ones are set again
    // after EnterEditor returns.
    ui::setPrompts(nullptr);
    QStringList seen;
    bool editorOpenAfter = false;
    // Starts polling now and acts once EnterEditor's event loop runs. The later whenModal calls
    // are likewise made before the call that blocks in its dialog.
    whenModal<EditorWindow>([&](EditorWindow* editor) {
        if (!editor) {
            return;
        }
        // Cancels each dialog as it comes.
        whenModal<QInputDialog>([&](QInputDialog* d) {
            // After ten seconds without the dialog d is null. The empty title recorded then makes
            // the comparison of titles fail.
            seen << (d ? d->windowTitle() : QString());
            if (d) {
                d->reject();
            }
        });
        editor->newShow();
        // newShow() returns only after its dialog has ended, so this second poll starts with the
        // first dialog already gone.
        whenModal<QFileDialog>([&](QFileDialog* d) {
            seen << (d ? d->windowTitle() : QString());
            if (d) {
                d->reject();
            }
        });
        editor->openShow();
        // With the editor as context the timer is dropped if the editor is destroyed, so the
        // lambda cannot run on a dead window.
        QTimer::singleShot(50, editor, [&, editor] {
            editorOpenAfter = editor->isVisible() && QApplication::activeModalWidget() == editor &&
                              editor->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            editor->close();
        });
    });
    EnterEditor(mainWindow, dataFolder(), channel_, channel_, preview, {});
    ui::setPrompts(&prompts_);
    EXPECT_EQ(seen, QStringList({"新建", "打开"}));
    EXPECT_TRUE(editorOpenAfter);
}

// With the real dialogs, each prompt the editor opens is painted on the screen over it, and
// neither the editor's native window nor the main window's is made anew for it; under a
// window manager the editor steps out of "above" only while the prompt shows.
TEST_F(EditorTest, PromptsOverTheEditorArePaintedAndNoWindowIsMadeAnew) {
    UnusedPreview preview;
    QWidget mainWindow;
    mainWindow.resize(806, 597);
    ui::setStaysOnTop(&mainWindow, true);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // A native window that is made anew gets another id, so comparing ids before and after reveals
    // it.
    const WId mainId = mainWindow.winId();
    ui::setPrompts(nullptr);
    // The defaults are the failing values, so a prompt that never came or was not probed on X11
    // cannot pass by accident.
    struct Seen {
        QString title;
        double painted = 0.0;
        bool editorAbove = true;
        bool sameEditorWindow = false;
    };
    QList<Seen> seen;
    bool editorOpenAfter = false;
    WId editorId = 0;
    // Looks at each prompt once it is on the screen, then cancels it.
    auto lookThenCancel = [&](QDialog* d) {
        Seen s;
        if (d) {
            EXPECT_TRUE(QTest::qWaitFor(
                [d] { return d->windowHandle() && d->windowHandle()->isExposed(); }))
                << d->windowTitle().toStdString() << " was not on the screen within 5 s";
            // Exposed does not yet mean painted, and the window manager handles the change of
            // "above" in its own time, so both get a moment before the probe.
            QTest::qWait(300);
            s.title = d->windowTitle();
            // The prompt's parent has to be the editor, still with the native window it had before
            // the first prompt.
            auto* editor = qobject_cast<EditorWindow*>(d->parentWidget());
            s.sameEditorWindow = editor && editor->winId() == editorId;
            // Painting and stacking can be probed only on X11. On other platforms the titles and
            // window ids alone are checked.
            if (probe::onX11()) {
                s.painted = probe::paintedShare(d->frameGeometry());
                s.editorAbove = probe::wmKeepsAbove(editorId);
            }
            // Ends the dialog's own loop, without which newShow() or openShow() would not return.
            d->reject();
        }
        // Added even when no dialog came, so the list keeps one entry per command and the empty
        // title shows which one failed.
        seen << s;
    };
    whenModal<EditorWindow>([&](EditorWindow* editor) {
        if (!editor) {
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor)) << "the editor was not on the screen";
        // Taken once the editor is on the screen and before any prompt, as the id that must last
        // through both.
        editorId = editor->winId();
        whenModal<QInputDialog>([&](QInputDialog* d) { lookThenCancel(d); });
        editor->newShow();
        whenModal<QFileDialog>([&](QFileDialog* d) { lookThenCancel(d); });
        editor->openShow();
        QTimer::singleShot(50, editor, [&, editor] {
            editorOpenAfter = editor->isVisible() && QApplication::activeModalWidget() == editor &&
                              editor->winId() == editorId;
            if (probe::onX11()) {
                // The window manager puts "above" back some time after the prompt has closed, so
                // this waits for it instead of looking once.
                editorOpenAfter = editorOpenAfter &&
                                  QTest::qWaitFor([&] { return probe::wmKeepsAbove(editorId); });
            }
            editor->close();
        });
    });
    EnterEditor(mainWindow, dataFolder(), channel_, channel_, preview, {});
    ui::setPrompts(&prompts_);
    // Stops here on a wrong count, since the titles below are read by index.
    ASSERT_EQ(seen.size(), 2);
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.sameEditorWindow) << s.title.toStdString();
        if (probe::onX11()) {
            // More than nine tenths of the prompt's frame must show painted content, so a window
            // that is mapped but left blank fails.
            EXPECT_GT(s.painted, 0.9) << s.title.toStdString();
            EXPECT_FALSE(s.editorAbove) << s.title.toStdString();
        }
    }
    EXPECT_EQ(seen[0].title, "新建");
    EXPECT_EQ(seen[1].title, "打开");
    EXPECT_TRUE(editorOpenAfter);
    // The main window was set always on top as well, and it too must come through the whole run
    // with its native window unchanged.
    EXPECT_EQ(mainWindow.winId(), mainId);
}

}  // namespace
}  // namespace ovax::editor::testing
