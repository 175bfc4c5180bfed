// Unsaved changes are never dropped in silence, and a save either writes the whole show or
// leaves the old file as it was and says what failed.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cstdlib>

#include "editor/editor_test_support.h"
#include "storage/table_engine.h"

namespace ovax::editor::testing {
namespace {

using ui::Answer;

// Order counts: QList compares element by element, so askedToSave() also fails when the same three
// buttons are offered in another sequence.
const QList<Answer> kSaveDiscardCancel = {Answer::Save, Answer::Discard, Answer::Cancel};

// Tests start from editedFile() or an own setup, act through clicks or close(), and then judge
// three things apart: the prompts recorded, the file on disk, and the state of the window and
// grid.
class SaveTest : public EditorTest {
protected:
    // A window editing a file of three rows, with an unsaved change in row 2.
    EditorWindow& editedFile() {
        path_ = pathIn("show.ovx");
        writeShowFile(path_, {showRecord("a", "", "/a.mp3"), showRecord("b", "", "/b.mp3"),
                              showRecord("c", "", "/c.mp3")});
        // Taken before the editor touches the file, so a later comparison reveals any write at
        // all, even one that leaves the records readable.
        original_ = fileBytes(path_);
        EditorWindow& w = openWindow();
        prompts_.queueFile(path_);
        click("按钮3");
        // Grid rows count from 1 and column 0 holds the row number, while readShowFile() counts
        // both from 0. Cell (2, 2) is therefore read back as [1][1].
        w.grid().setText(2, 2, "新提示");
        // Forgets the prompt that Open showed, so that index 0 in a test is the first prompt after
        // the edit.
        prompts_.clear();
        return w;
    }

    bool askedToSave(int index = 0) const {
        // A prompt that never came gives false here, so the test fails at its expectation instead
        // of reading past the list.
        if (prompts_.shown().size() <= index) {
            return false;
        }
        const auto& shown = prompts_.shown()[index];
        return shown.kind == ui::ScriptedPrompts::Kind::Ask && shown.title == "保存" &&
               shown.buttons == kSaveDiscardCancel;
    }

    bool anySuccessReported() const {
        for (const auto& shown : prompts_.shown()) {
            // The text is compared whole, leading space included. The list is searched because a
            // question or a file dialog may stand before the message.
            if (shown.text == " 保存成功") {
                return true;
            }
        }
        return false;
    }

    QStringList strayFiles() const {
        // QDir leaves out dot files unless Hidden is given, and a leftover under such a name
        // should be found too.
        return QDir(dataFolder()).entryList({"*.saving"}, QDir::Files | QDir::Hidden);
    }

    QString path_;
    QByteArray original_;
};

TEST_F(SaveTest, ClosingWithChangesAsks) {
    EditorWindow& w = editedFile();
    // Cancel must veto the close: close() returns false, and the window stays visible with its
    // file.
    prompts_.queueAnswer(Answer::Cancel);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(askedToSave());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.filePath(), path_);

    prompts_.clear();
    prompts_.queueAnswer(Answer::Discard);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(fileBytes(path_), original_);
    // A discarded edit must also let go of the file in the engine, or others in this process would
    // find it in use.
    EXPECT_FALSE(storage::TableEngine::instance().isOpen(path_.toStdString()));
}

TEST_F(SaveTest, AnEditStillOpenInACellCounts) {
    EditorWindow& w = openWindow();
    path_ = pathIn("typed.ovx");
    writeShowFile(path_, {showRecord("a", "", "/a.mp3")});
    prompts_.queueFile(path_);
    click("按钮3");
    EditorGrid& grid = w.grid();
    grid.moveCursorTo(1, 2);
    // item() takes the table's own row, counted from 0, so this is the cell that moveCursorTo(1,
    // 2) names.
    grid.editItem(grid.item(0, 2));
    auto* edit = qobject_cast<QLineEdit*>(grid.indexWidget(grid.model()->index(0, 2)));
    ASSERT_NE(edit, nullptr);
    // Nothing moves the cursor after this, so the text exists only in the line edit. close() has
    // to commit it before deciding whether there are changes to ask about.
    edit->setText("typed, not yet left");
    prompts_.clear();
    prompts_.queueAnswer(Answer::Save);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(askedToSave());
    EXPECT_EQ(readShowFile(path_)[0][1], "typed, not yet left");
}

TEST_F(SaveTest, ClosingWithChangesCanSaveThem) {
    EditorWindow& w = editedFile();
    prompts_.queueAnswer(Answer::Save);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(anySuccessReported());
    EXPECT_EQ(readShowFile(path_)[1][1], "新提示");
}

TEST_F(SaveTest, ClosingWithoutChangesAsksNothing) {
    EditorWindow& w = editedFile();
    click("按钮4");
    // Drops the save's own message, so that an empty list afterwards proves that closing asked
    // nothing.
    prompts_.clear();
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(prompts_.shown().isEmpty());
}

TEST_F(SaveTest, ANewShowCountsAsChanged) {
    EditorWindow& w = openWindow();
    // No cell is edited: a new show that was never saved is enough to bring up the question.
    newShow("2");
    prompts_.clear();
    // Saving from the question asks for a name; cancelling that keeps the window open.
    prompts_.queueAnswer(Answer::Save);
    prompts_.queueFile("");
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(askedToSave());
    EXPECT_TRUE(w.newShowPending());
    EXPECT_EQ(w.grid().dataRows(), 2);
}

TEST_F(SaveTest, NewAndOpenAskBeforeDroppingChanges) {
    for (const char* command : {"新建按钮", "按钮3"}) {
        EditorWindow& w = editedFile();
        prompts_.queueAnswer(Answer::Cancel);
        click(command);
        ASSERT_EQ(prompts_.shown().size(), 1) << command;  // no prompt or dialog after it
        EXPECT_TRUE(askedToSave());
        EXPECT_EQ(w.grid().text(2, 2), "新提示");
        EXPECT_TRUE(w.hasUnsavedChanges());

        // Save, then go on: the change is in the file and the command ran.
        prompts_.clear();
        // The loop body serves both commands, so an answer for each is queued: New takes the text,
        // Open takes the file name. No text and an empty name both stand for a cancelled dialog.
        prompts_.queueAnswer(Answer::Save);
        prompts_.queueText(std::nullopt);
        prompts_.queueFile("");
        click(command);
        EXPECT_TRUE(anySuccessReported()) << command;
        // The last prompt must belong to the command itself, which shows that it went on after the
        // save rather than stopping there.
        EXPECT_EQ(prompts_.shown().back().kind, std::string(command) == "新建按钮"
                                                    ? ui::ScriptedPrompts::Kind::Text
                                                    : ui::ScriptedPrompts::Kind::OpenFile);
        EXPECT_EQ(readShowFile(path_)[1][1], "新提示");
        // The next pass writes the same path and opens a new window, so this window and the tables
        // still open have to go first.
        closeWindowForcibly();
        storage::TableEngine::instance().closeAll();
    }
}

TEST_F(SaveTest, SaveWithNoFileOpenReportsAnErrorAndKeepsTheGrid) {
    EditorWindow& w = editedFile();
    // Takes the editor's table away behind its back, so the save finds nothing open to write to
    // while the grid still holds the change.
    storage::TableEngine::instance().close("tempfile");
    click("按钮4");
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_FALSE(anySuccessReported());
    EXPECT_EQ(w.grid().text(2, 2), "新提示");
    EXPECT_TRUE(w.hasUnsavedChanges());
    EXPECT_EQ(fileBytes(path_), original_);
}

TEST_F(SaveTest, SaveAsIntoAMissingFolderReportsAnErrorAndKeepsTheNewShow) {
    EditorWindow& w = openWindow();
    newShow("2");
    w.grid().setText(1, 1, "x");
    prompts_.clear();
    prompts_.queueFile(pathIn("no such folder/show"));
    click("按钮4");
    // Prompt 0 is the file dialog that a new show's save brings up, prompt 1 the error, which must
    // name the missing folder.
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[1].title, "错误");
    EXPECT_TRUE(prompts_.shown()[1].text.contains(pathIn("no such folder")))
        << prompts_.shown()[1].text.toStdString();
    EXPECT_FALSE(anySuccessReported());
    EXPECT_TRUE(w.newShowPending());
    EXPECT_EQ(w.windowTitle(), "新建");
    EXPECT_EQ(w.grid().dataRows(), 2);
    EXPECT_EQ(w.grid().text(1, 1), "x");
}

// Save As onto a file whose folder lets no file be replaced (append-only), while the show
// edited so far was deleted meanwhile: the rename fails, the old show cannot be opened
// again, and the caption then names no file, as the editor holds none.
TEST_F(SaveTest, AFailedSaveThatLeavesNoFileHeldLeavesACaptionNamingNone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "marking a folder append-only (chattr +a) takes root";
    }
    EditorWindow& w = editedFile();
    const QString locked = pathIn("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString target = locked + "/other.ovx";
    writeShowFile(target, {showRecord("x", "", "/x.mp3")});
    const QByteArray targetBytes = fileBytes(target);
    const QByteArray folder = QFile::encodeName(locked);
    // In an append-only folder files can be created but not renamed or removed. A nonzero result
    // means the mark was not set, so the test has nothing to provoke and is skipped.
    if (std::system(("chattr +a '" + folder + "' 2>/dev/null").constData()) != 0) {
        GTEST_SKIP() << "this file system has no append-only folders";
    }
    // With the old file gone, the editor cannot fall back to it after the failed rename.
    ASSERT_TRUE(QFile::remove(path_));
    prompts_.queueFile(target);
    click("按钮5");
    // Undone straight after the click, before the checks: while the mark is set, the temporary
    // data folder could not be deleted.
    EXPECT_EQ(std::system(("chattr -a '" + folder + "'").constData()), 0);
    EXPECT_FALSE(anySuccessReported());
    EXPECT_EQ(fileBytes(target), targetBytes);
    EXPECT_TRUE(w.filePath().isEmpty());
    EXPECT_EQ(w.windowTitle(), "新建");
    EXPECT_EQ(w.grid().text(2, 2), "新提示");
}

TEST_F(SaveTest, SaveAsOntoAFileInUseIsRefused) {
    EditorWindow& w = openWindow();
    newShow("1");
    const QString busy = pathIn("busy.ovx");
    writeShowFile(busy, {showRecord("kept", "", "/k.mp3")});
    // The name "opened" plays another holder of the file in this process.
    ASSERT_TRUE(storage::TableEngine::instance().open(busy.toStdString(), "opened"));
    prompts_.clear();
    prompts_.queueFile(busy);
    click("按钮5");
    EXPECT_EQ(prompts_.shown().back().title, "错误");
    EXPECT_TRUE(w.newShowPending());
    storage::TableEngine::instance().close("opened");
    EXPECT_EQ(readShowFile(busy), Records({showRecord("kept", "", "/k.mp3")}));
}

TEST_F(SaveTest, ASaveThatFailsHalfWayLeavesTheOldFileWhole) {
    EditorWindow& w = editedFile();
    for (int r = 0; r < 20; ++r) {
        w.grid().insertRowAtCursor();
    }
    ASSERT_EQ(w.grid().dataRows(), 23);
    {
        // Room for the template and a few rows of the new file only.
        FileSizeLimit limit(908 + 5 * 275 + 100);
        // The limit is 908 + 1375 + 100 = 2383 bytes, while 23 rows at 275 bytes come to 6325, so
        // the write breaks off among the rows. The block ends the limit before the checks and the
        // second save.
        click("按钮4");
    }
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_TRUE(prompts_.shown()[0].text.contains("行")) << prompts_.shown()[0].text.toStdString();
    EXPECT_FALSE(anySuccessReported());
    // Both halves matter: the old bytes are untouched, and the partly written file has been
    // removed.
    EXPECT_EQ(fileBytes(path_), original_);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
    EXPECT_EQ(w.filePath(), path_);
    EXPECT_TRUE(w.hasUnsavedChanges());
    EXPECT_EQ(w.grid().dataRows(), 23);

    // The file is still held open for the editor, and the next save goes through.
    EXPECT_TRUE(storage::TableEngine::instance().isOpen(path_.toStdString()));
    prompts_.clear();
    click("按钮4");
    EXPECT_TRUE(anySuccessReported());
    EXPECT_EQ(readShowFile(path_).size(), 23u);
    EXPECT_TRUE(strayFiles().isEmpty());
}

// The new file that takes the show's place has the show file's mode, whatever this
// program's umask would give a new file.
TEST_F(SaveTest, ASaveKeepsTheModeOfTheShowFile) {
    EditorWindow& w = editedFile();
    const QByteArray file = QFile::encodeName(path_);
    // With two different modes, a save that gave each new file one fixed mode would fail at least
    // one pass.
    for (const mode_t mode : {0600, 0640}) {
        ASSERT_EQ(::chmod(file.constData(), mode), 0);
        // The mode as octal text, "600" and then "640", gives each pass a change of its own to
        // save and shows below that this very save reached the file.
        w.grid().setText(2, 2, QString::number(mode, 8));
        prompts_.clear();
        click("按钮4");
        ASSERT_TRUE(anySuccessReported());
        ASSERT_EQ(readShowFile(path_)[1][1], QString::number(mode, 8));
        struct stat info = {};
        ASSERT_EQ(::stat(file.constData(), &info), 0);
        // st_mode also carries the file type, 0100600 for a regular file of mode 0600, so the mask
        // keeps just the permission bits.
        EXPECT_EQ(info.st_mode & 07777, mode) << std::oct << "mode " << mode;
    }
}

}  // namespace
}  // namespace ovax::editor::testing
