// No path through the editor loses a show or replaces one the user did not confirm: every
// test compares the show file's records (or bytes) before and after.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "editor/editor_test_support.h"
#include "editor/segment_catalogue_dialog.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::editor::testing {
namespace {

using Kind = ui::ScriptedPrompts::Kind;

// Leads the editor through cancelled prompts, unreadable files, row commands and overlong texts,
// then reads the show file back. Most tests start from editThreeRows(), after which the grid,
// records_ and show.ovx agree. Prompts are scripted: a test queues the answers before the click
// that asks for them and afterwards looks at what was shown. Tests that loop over cases close the
// window by force and then all tables in the shared engine, so that each round starts from a fresh
// window.
class ShowKeepingTest : public EditorTest {
protected:
    // A window editing show.ovx, three rows, no changes.
    EditorWindow& editThreeRows() {
        path_ = pathIn("show.ovx");
        records_ = {showRecord("新郎出场", "灯光暗", "/m/a.mp3"),
                    showRecord("拥抱", "掌声", "/m/b.mp3"), showRecord("接吻", "", "/m/c.mp3")};
        writeShowFile(path_, records_);
        // Taken before the editor opens the file, so a later comparison also catches a write made
        // by opening it.
        bytes_ = fileBytes(path_);
        EditorWindow& w = openWindow();
        prompts_.queueFile(path_);
        click("按钮3");
        // Drops the record of this open dialog, so a test's own first prompt is shown()[0].
        prompts_.clear();
        return w;
    }

    // Double-clicks a cell of column 1 or 2 and types into its in-place editor.
    QLineEdit* typeInPlace(int row, int column, const QString& typed) {
        // Grid rows count from 1 and model rows from 0, while columns are the same in both: row 2,
        // column 2 is index(1, 2).
        EditorGrid& grid = window_->grid();
        grid.moveCursorTo(row, column);
        const QRect rect = grid.visualRect(grid.model()->index(row - 1, column));
        // A real double click arrives as a click followed by the double click, so both are sent.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
        auto* edit =
            qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(row - 1, column)));
        if (edit) {
            // With the old text selected, typing replaces it instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        // The editor is still open and its text not yet committed, which is the state the callers
        // need. It is null if the cell opened no editor, so callers assert on it first.
        return edit;
    }

    // An empty title matches any title.
    bool anyShown(Kind kind, const QString& title = {}) const {
        for (const auto& shown : prompts_.shown()) {
            if (shown.kind == kind && (title.isEmpty() || shown.title == title)) {
                return true;
            }
        }
        return false;
    }

    QString path_;
    Records records_;
    QByteArray bytes_;
};

// A show whose header lost its record length (one flipped byte) is repaired at open down to
// no rows; the editor says so and names the copy of the file as it was, which holds every
// byte, so the show can still be saved from it.
TEST_F(ShowKeepingTest, ARepairThatDropsRowsIsToldAndKeepsACopy) {
    path_ = pathIn("show.ovx");
    writeShowFile(path_, {showRecord("新郎出场", "灯光暗", "/m/a.mp3"),
                          showRecord("拥抱", "掌声", "/m/b.mp3")});
    QByteArray damaged = fileBytes(path_);
    // Exclusive or with 0x10 flips one bit, so the byte differs from the original whatever its
    // value was.
    damaged[25] = char(damaged[25] ^ 0x10);
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    openWindow();
    prompts_.queueFile(path_);
    click("按钮3");
    const QStringList copies = QDir(dataFolder()).entryList({"show.修复前-*.ovx"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(dataFolder()).filePath(copies[0]);
    EXPECT_EQ(fileBytes(copy), damaged);
    bool told = false;
    // The open dialog is recorded among the prompts too, so the warning is searched for rather
    // than expected at a fixed place.
    for (const auto& shown : prompts_.shown()) {
        told = told || (shown.kind == Kind::Message && shown.title == "警告" &&
                        shown.text.contains("修复后保留 0 条") && shown.text.contains(copy));
    }
    EXPECT_TRUE(told);
}

TEST_F(ShowKeepingTest, ACancelledOrRefusedNewOrOpenLeavesTheEditorAsItWas) {
    struct Case {
        const char* what;
        const char* command;
        std::optional<QString> typed;  // New's answer; Open's dialog is cancelled
    };
    const Case cases[] = {{"New cancelled", "新建按钮", std::nullopt},
                          {"New with 0", "新建按钮", "0"},
                          {"New with -3", "新建按钮", "-3"},
                          {"New with a count refused", "新建按钮", "99999999999"},
                          {"Open cancelled", "按钮3", std::nullopt}};
    for (const Case& c : cases) {
        EditorWindow& w = editThreeRows();
        const std::vector<QStringList> grid = gridRows();
        // Made a std::string because == on two char pointers would compare addresses, not text.
        if (std::string(c.command) == "新建按钮") {
            // std::nullopt plays a cancelled question, as the empty path below plays a cancelled
            // file dialog.
            prompts_.queueText(c.typed);
        } else {
            prompts_.queueFile("");
        }
        click(c.command);
        EXPECT_EQ(gridRows(), grid) << c.what;
        EXPECT_EQ(w.filePath(), path_) << c.what;
        EXPECT_EQ(w.windowTitle(), "新建 " + path_) << c.what;
        EXPECT_FALSE(w.hasUnsavedChanges()) << c.what;
        EXPECT_FALSE(w.newShowPending()) << c.what;

        // Save writes the same show back.
        click("按钮4");
        EXPECT_EQ(readShowFile(path_), records_) << c.what;
        closeWindowForcibly();
        // With the window and its tables closed, the second read also catches anything written on
        // the way out.
        storage::TableEngine::instance().closeAll();
        EXPECT_EQ(readShowFile(path_), records_) << c.what;
    }
}

TEST_F(ShowKeepingTest, ACancelledNewKeepsAnUnsavedEditAndItsQuestion) {
    EditorWindow& w = editThreeRows();
    w.grid().setText(2, 2, "改了");
    // Two prompts follow one click: the question about the unsaved edit, answered with Discard,
    // then the row count, which is cancelled. Discard may take effect only once the new show is
    // really made, so the edit and its unsaved mark must survive.
    prompts_.queueAnswer(ui::Answer::Discard);
    prompts_.queueText(std::nullopt);
    click("新建按钮");
    EXPECT_EQ(w.grid().text(2, 2), "改了");
    EXPECT_TRUE(w.hasUnsavedChanges());
    EXPECT_EQ(fileBytes(path_), bytes_);
}

TEST_F(ShowKeepingTest, SaveAsOntoAnExistingShowAsksFirst) {
    const QString wedding = pathIn("婚礼.ovx");
    writeShowFile(wedding, {showRecord("a", "", "/a.mp3"), showRecord("b", "", "/b.mp3")});
    const QByteArray before = fileBytes(wedding);
    // No comes first because it must leave the file as it was; Yes then replaces it.
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        EditorWindow& w = openWindow();
        newShow("1");
        w.grid().setText(1, 2, "新的");
        prompts_.clear();
        prompts_.queueFile(pathIn("婚礼"));  // typed without the extension
        prompts_.queueAnswer(answer);
        click("按钮5");
        // The first prompt is the file dialog, the second the question about replacing, which must
        // name the full path with the extension added.
        ASSERT_GE(prompts_.shown().size(), 2);
        const auto& question = prompts_.shown()[1];
        EXPECT_EQ(question.kind, Kind::Ask);
        EXPECT_TRUE(question.text.contains(wedding)) << question.text.toStdString();
        if (answer == ui::Answer::No) {
            EXPECT_EQ(fileBytes(wedding), before);
            // After a No the new show still has no file, so it remains pending.
            EXPECT_TRUE(w.newShowPending());
        } else {
            EXPECT_EQ(readShowFile(wedding), Records({showRecord("", "新的", "", "")}));
            EXPECT_FALSE(w.newShowPending());
        }
        closeWindowForcibly();
        storage::TableEngine::instance().closeAll();
    }
}

TEST_F(ShowKeepingTest, RowCommandsKeepTextStillBeingTypedInPlace) {
    struct Case {
        const char* button;
        std::vector<int> order;  // the saved records, as indexes into the original ones
        int typedAt;             // the record that holds the typed cue
    };
    // The typed cue belongs to the second record, index 1. Up puts it first, giving 1, 0, 2 with
    // the cue at 0; down puts it last, giving 0, 2, 1 with the cue at 2; 按钮6 inserts a row before
    // it, marked -1, which pushes the cue to 2.
    const Case cases[] = {
        {"up按钮", {1, 0, 2}, 0}, {"down按钮", {0, 2, 1}, 2}, {"按钮6", {0, -1, 1, 2}, 2}};
    for (const Case& c : cases) {
        EditorWindow& w = editThreeRows();
        ASSERT_NE(typeInPlace(2, 2, "typed, not yet left"), nullptr) << c.button;
        // The cell's editor is still open here, so the command has to take in its text before it
        // moves or inserts rows; otherwise the cue would be lost or land in another record.
        click(c.button);
        click("按钮4");
        Records expected;
        for (int i : c.order) {
            // An inserted row is saved with default values in its later fields, not as eleven
            // empty texts.
            expected.push_back(i < 0 ? QStringList{"", "", "", "", "1", "00:00", "00:00", "500",
                                                   "500", "30", "100"}
                                     : records_[i]);
        }
        // Grid column 2 is field 1 of a record, since column 0 is not saved as a field.
        expected[c.typedAt][1] = "typed, not yet left";
        EXPECT_EQ(readShowFile(path_), expected) << c.button;
        EXPECT_FALSE(w.hasUnsavedChanges()) << c.button;
        closeWindowForcibly();
        storage::TableEngine::instance().closeAll();
    }
}

TEST_F(ShowKeepingTest, TabFromAnInPlaceEditorOpensNoEditorInTheOtherColumns) {
    EditorWindow& w = editThreeRows();
    EditorGrid& grid = w.grid();
    QLineEdit* edit = typeInPlace(1, 2, "new cue");
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(grid.cursorColumn(), 3);
    // Index row 0 is grid row 1, where the typing took place.
    for (int c = 3; c <= 11; ++c) {
        EXPECT_EQ(grid.indexWidget(grid.model()->index(0, c)), nullptr) << "column " << c;
    }
    // What is typed next reaches no cell.
    QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : &grid, "zzz");
    // If the keys had reached an editor, this would put "zzz" into a cell and the saved records
    // would differ.
    grid.commitInPlaceEdit();
    click("按钮4");
    Records expected = records_;
    expected[0][1] = "new cue";
    EXPECT_EQ(readShowFile(path_), expected);
}

TEST_F(ShowKeepingTest, TwoDroppedFilesOneTooLongAreAppendedNotPutOverTheCurrentRow) {
    EditorWindow& w = editThreeRows();
    // The cursor stands on a filled row. Of the two paths one is refused, and the one left must
    // still go to the end as part of a drop of two, not replace row 2.
    w.grid().moveCursorTo(2, 1);
    // 1 + 210 + 4 = 215 characters.
    const QString longPath = "/" + QString(210, 'x') + ".mp3";
    w.importDroppedItems({"/m/new.mp3", longPath});
    EXPECT_TRUE(anyShown(Kind::Message, "警告"));  // the long one is named
    click("按钮4");
    Records expected = records_;
    expected.push_back(showRecord("", "", "/m/new.mp3", "00:00"));
    EXPECT_EQ(readShowFile(path_), expected);
}

TEST_F(ShowKeepingTest, AFileThatDoesNotOpenIsReportedAndTheShowStaysOpen) {
    struct Case {
        const char* what;
        QString name;
        QByteArray content;
        bool folder;
    };
    const Case cases[] = {{"a text file", "notes.ovx", "just some text\n", false},
                          {"an empty file", "empty.ovx", "", false},
                          {"a folder", "folder.ovx", "", true},
                          {"a missing file", "gone.ovx", "", false}};
    for (const Case& c : cases) {
        const QString bad = pathIn(c.name);
        if (c.folder) {
            // A folder can carry the .ovx ending too, so the name alone does not make it a show.
            ASSERT_TRUE(QDir().mkpath(bad));
        } else if (c.name != "gone.ovx") {
            QFile file(bad);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EditorWindow& w = editThreeRows();
        prompts_.queueFile(bad);
        click("按钮3");
        // Exactly two prompts: the file dialog and one error message.
        ASSERT_EQ(prompts_.shown().size(), 2) << c.what;
        const auto& message = prompts_.shown()[1];
        EXPECT_EQ(message.title, "错误") << c.what;
        EXPECT_TRUE(message.text.contains(bad)) << message.text.toStdString();
        EXPECT_FALSE(message.parentOnTop) << c.what;
        EXPECT_EQ(w.filePath(), path_) << c.what;
        EXPECT_EQ(w.windowTitle(), "新建 " + path_) << c.what;
        EXPECT_EQ(w.grid().dataRows(), 3) << c.what;
        // Saving after the failed open must write to show.ovx, the file still being edited, and
        // not to the path that was refused.
        click("按钮4");
        EXPECT_EQ(readShowFile(path_), records_) << c.what;
        closeWindowForcibly();
        storage::TableEngine::instance().closeAll();
    }
}

TEST_F(ShowKeepingTest, TextsTooLongForTheirFieldAreCutAtACharacterAndTheUserIsTold) {
    EditorWindow& w = openWindow();
    newShow("1");
    // 21 bytes each: a cut at 20 bytes would keep half of the last character.
    w.grid().setText(1, 1, "a新娘出场及新郎求婚外");
    w.grid().setText(1, 2, "a一二三四五六七八九十");
    prompts_.clear();
    // The new show has no file yet, so Save asks for one; the name is given without an extension
    // and the file becomes long.ovx.
    prompts_.queueFile(pathIn("long"));
    click("按钮4");
    ASSERT_TRUE(anyShown(Kind::Message, "警告"));
    const Records saved = readShowFile(pathIn("long.ovx"));
    ASSERT_EQ(saved.size(), 1u);
    // One byte for the letter and two for each of nine characters make 19; the tenth character
    // would need bytes 20 and 21.
    EXPECT_EQ(saved[0][0], "a新娘出场及新郎求婚");
    EXPECT_EQ(saved[0][1], "a一二三四五六七八九");
    // The grid shows what the file holds.
    EXPECT_EQ(w.grid().text(1, 2), "a一二三四五六七八九");
    // Putting the shortened text back into the grid must not count as a new edit.
    EXPECT_FALSE(w.hasUnsavedChanges());
}

// An older show goes through Open and Save byte for byte: a segment name holding bytes that
// are no character (FF, 80) and cues cut in the middle of a character, as long cues were
// stored, come back as they were, with no warning about texts the host never wrote. A moved
// row takes its bytes along; only the field the host edited is written from its new text.
TEST_F(ShowKeepingTest, FieldsTheHostDidNotEditAreSavedByteForByte) {
    path_ = pathIn("old.ovx");
    writeShowFile(path_, {showRecord("x", "x", "/m/a.mp3"), showRecord("拥抱", "掌声", "/m/b.mp3"),
                          showRecord("x", "x", "/m/c.mp3")});
    const auto field = [](int record, int offset) {
        return 908 + (record - 1) * 275 + offset;  // 环节名称 at 4, 播放提示 at 24
    };
    const QByteArray oddName = QByteArray("\xd0\xc2\xc0\xc9\xff\x80\xb3\xf6\xb3\xa1", 10);
    // "1" and nine double-byte characters, then the lead byte of a tenth: 20 bytes, no end.
    const QByteArray cutCue =
        "1" + QByteArray::fromStdString(storage::toStored("请新人在灯光下入场")) + "\xb5";
    ASSERT_EQ(cutCue.size(), 20);
    {
        QFile file(path_);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const auto& [at, bytes] : {std::pair{field(1, 4), oddName + QByteArray(10, 0)},
                                        std::pair{field(1, 24), cutCue},
                                        std::pair{field(3, 24), cutCue}}) {
            ASSERT_TRUE(file.seek(at));
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }
    const QByteArray before = fileBytes(path_);

    EditorWindow& w = openWindow();
    prompts_.queueFile(path_);
    click("按钮3");
    ASSERT_EQ(w.grid().text(1, 1), "新郎\uFFFD\uFFFD出场");  // shown as what it is
    prompts_.clear();
    click("按钮4");
    EXPECT_EQ(fileBytes(path_), before);
    EXPECT_FALSE(anyShown(Kind::Message, "警告"));

    // Row 1 moved below row 2, and the cue of the row now first edited.
    w.grid().moveCursorTo(1, 1);
    click("down按钮");
    w.grid().setText(1, 2, "新提示");
    prompts_.clear();
    click("按钮4");
    EXPECT_FALSE(anyShown(Kind::Message, "警告"));
    const QByteArray after = fileBytes(path_);
    ASSERT_EQ(after.size(), before.size());
    const auto recordOf = [](const QByteArray& bytes, int record) {
        return bytes.mid(908 + (record - 1) * 275 + 4, 271);  // without the record number
    };
    EXPECT_EQ(recordOf(after, 2), recordOf(before, 1));
    EXPECT_EQ(recordOf(after, 3), recordOf(before, 3));
    QByteArray first = recordOf(before, 2);
    first.replace(20, 20, QByteArray::fromStdString(storage::toStored("新提示")).leftJustified(20, 0));
    EXPECT_EQ(recordOf(after, 1), first);
}

// connection.set does not open, and a show called connection.ovx is being edited: the
// catalogue dialog must not take the show for the catalogue.
TEST_F(ShowKeepingTest, TheCatalogueDialogNeverTakesAShowNamedLikeTheCatalogue) {
    QFile damaged(pathIn("connection.set"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("damaged");
    // Closed by hand because the object lives until the end of the test, and the bytes have to be
    // on disk before the dialog reads them.
    damaged.close();
    const QString show = pathIn("connection.ovx");
    const Records records = {showRecord("a", "", "/a.mp3"), showRecord("b", "", "/b.mp3")};
    writeShowFile(show, records);
    const QByteArray before = fileBytes(show);
    openWindow();
    prompts_.queueFile(show);
    click("按钮3");
    QStringList listed;
    // Set up before 按钮1 is clicked, since that click does not return while the modal dialog is
    // open.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SegmentCatalogueDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        auto* list = dialog->findChild<QListWidget*>("环节列表框");
        for (int i = 0; i < list->count(); ++i) {
            listed << list->item(i)->text();
        }
        // Reading is only half the danger: a name is also added and confirmed, so a dialog holding
        // the wrong table would write into the show.
        dialog->findChild<QLineEdit*>("编辑框1")->setText("新环节");
        dialog->addName();
        dialog->confirm();
        // A confirm that is refused leaves the dialog open, and the click below would then never
        // return.
        if (dialog->isVisible()) {
            dialog->close();
        }
    });
    click("按钮1");
    // "a" is the first field of the show's first record, so finding it in the list would mean the
    // show had been read as the catalogue.
    EXPECT_FALSE(listed.contains("a"));
    EXPECT_EQ(fileBytes(show), before);
    EXPECT_EQ(readShowFile(show), records);
}

}  // namespace
}  // namespace ovax::editor::testing
