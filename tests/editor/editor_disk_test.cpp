// The editor and the file on disk: Save never replaces a write-protected show and says
// what happened to the file, asks before undoing another program's change, and reads and
// writes the show's fields by name; 更新 writes a found path only where the searched one
// still stands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstring>

#include "common/ordinary_user.h"
#include "editor/editor_test_support.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::editor::testing {
namespace {

using Kind = ui::ScriptedPrompts::Kind;

// Show paths may hold Chinese characters; this gives the bytes that the system calls and the table
// engine take.
std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

mode_t modeOf(const QString& path) {
    // Zeroed first, so a failed stat reads as mode 0.
    struct stat info = {};
    ::stat(local(path).c_str(), &info);
    // The mask drops the file type bits, so the result compares directly with a mode such as 0444.
    return info.st_mode & 07777;
}

// A show whose eleven field descriptors are stored in the reverse order (each keeps its
// place in the record), with the records written field by field by name.
void writeReorderedShow(const QString& path, const Records& records) {
    std::vector<std::uint8_t> bytes = storage::ShowTemplateBytes();
    // The copy is the source of the swap; reversing in place would read descriptors already
    // overwritten.
    const std::vector<std::uint8_t> schema = bytes;
    // Descriptors are 72 bytes each from offset 116. With eleven fields, slot 0 takes the one at
    // 116 + 720 = 836 and slot 10 the one at 116.
    for (int i = 0; i < storage::SHOW_FIELD_COUNT; ++i) {
        std::memcpy(&bytes[116 + 72 * i], &schema[116 + 72 * (storage::SHOW_FIELD_COUNT - 1 - i)],
                    72);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    // Closed before the engine opens the same path, so that the whole template is on disk by then.
    file.close();
    auto& engine = storage::TableEngine::instance();
    ASSERT_TRUE(engine.open(local(path), "fixture"));
    for (const QStringList& record : records) {
        ASSERT_TRUE(engine.addBlankRecord());
        // Each value goes to its field by name, so the reversed descriptors do not change where a
        // text belongs.
        for (int j = 0; j < storage::SHOW_FIELD_COUNT; ++j) {
            ASSERT_TRUE(engine.writeField(std::string_view(storage::SHOW_FIELDS[j]),
                                          storage::toStored(record[j].toStdString())));
        }
    }
    engine.close("fixture");
}

// The records of a show read by field name, as the player reads them.
Records readByName(const QString& path) {
    auto& engine = storage::TableEngine::instance();
    Records records;
    // ADD_FAILURE and a return stand in for ASSERT, which cannot be used in a function that
    // returns a value.
    if (!engine.open(local(path), "byname", storage::OpenMode::ReadOnly)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return records;
    }
    // The engine counts records from 1.
    for (int r = 1; r <= engine.recordCount(); ++r) {
        engine.goTo(r);
        storage::ShowRow row;
        EXPECT_TRUE(storage::ReadShowRow(row));
        QStringList texts;
        for (const std::string& text : row) {
            texts << QString::fromStdString(storage::fromStored(text));
        }
        records.push_back(texts);
    }
    engine.close("byname");
    return records;
}

bool anyShownContains(const ui::ScriptedPrompts& prompts, const QString& text) {
    for (const auto& shown : prompts.shown()) {
        if (shown.text.contains(text)) {
            return true;
        }
    }
    return false;
}

TEST_F(EditorTest, AShowWithItsFieldsInAnotherOrderIsShownAndSavedByName) {
    const QString show = pathIn("reordered.ovx");
    const Records records = {showRecord("新郎出场", "慢一点", "/music/入场.mp3", "03:25"),
                             showRecord("拥抱", "", "/music/拥抱.mp3", "01:10")};
    writeReorderedShow(show, records);
    // Proves the fixture itself reads back correctly by name before the editor touches it.
    ASSERT_EQ(readByName(show), records);

    EditorWindow& w = openWindow();
    prompts_.queueFile(show);
    click("按钮3");
    ASSERT_EQ(w.filePath(), show);
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 11; ++c) {
            // The grid counts rows and columns from 1, the records from 0.
            EXPECT_EQ(w.grid().text(r, c), records[std::size_t(r - 1)][c - 1]) << r << "," << c;
        }
    }
    click("按钮4");
    EXPECT_TRUE(anyShownContains(prompts_, QStringLiteral(" 保存成功")));
    closeWindowForcibly();
    EXPECT_EQ(readByName(show), records);
}

TEST_F(EditorTest, SaveAsksBeforeUndoingAChangeMadeSinceTheShowWasOpened) {
    const QString show = pathIn("show.ovx");
    const Records mine = {showRecord("新郎出场", "", "/music/入场.mp3")};
    const Records theirs = {showRecord("新郎出场", "", "/relinked/入场.mp3")};
    writeShowFile(show, mine);
    EditorWindow& w = openWindow();
    prompts_.queueFile(show);
    click("按钮3");
    ASSERT_EQ(w.filePath(), show);

    // Another program puts a new file in its place, as ovx relink does.
    writeShowFile(pathIn("theirs.ovx"), theirs);
    // The rename puts a different file under the same path in one step, rather than writing into
    // the one the editor opened.
    ASSERT_EQ(::rename(local(pathIn("theirs.ovx")).c_str(), local(show).c_str()), 0);
    // Kept to show that answering No leaves the other program's bytes as they are.
    const QByteArray replaced = fileBytes(show);

    prompts_.clear();
    // The answer must be queued before the click, because the question comes up while the click is
    // handled.
    prompts_.queueAnswer(ui::Answer::No);
    click("按钮4");
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].kind, Kind::Ask);
    EXPECT_TRUE(prompts_.shown()[0].text.contains(QStringLiteral("被改动过")));
    EXPECT_EQ(fileBytes(show), replaced);

    // The same save again, now answered Yes: the editor's rows replace the other program's.
    prompts_.clear();
    prompts_.queueAnswer(ui::Answer::Yes);
    click("按钮4");
    EXPECT_TRUE(anyShownContains(prompts_, QStringLiteral(" 保存成功")));
    closeWindowForcibly();
    EXPECT_EQ(readByName(show), mine);
}

TEST_F(EditorTest, AWriteProtectedShowIsNotReplacedAndTheMessageSaysSo) {
    const QString show = pathIn("show.ovx");
    const Records records = {showRecord("新郎出场", "", "/music/入场.mp3")};
    // Everyone may create and rename files in the folder, so the folder's own mode does not stand
    // in the way of a replacement and the show's protection is what counts.
    ASSERT_EQ(::chmod(local(dataFolder()).c_str(), 0777), 0);
    writeShowFile(show, records);
    // 65534 is the user the process acts as below; only a file's owner or root may change its
    // mode, and the loop does so.
    ASSERT_EQ(::chown(local(show).c_str(), 65534, 65534), 0);

    // Comes after the chown, which needs root, and lasts to the end of the test.
    ovax::testing::OrdinaryUser user;
    if (!user.active()) {
        GTEST_SKIP() << user.why();
    }
    // The first round protects the show after it was opened, the second before, so both a show
    // opened writable and one opened read-only are saved.
    for (const bool protectedBeforeOpening : {false, true}) {
        if (protectedBeforeOpening) {
            ASSERT_EQ(::chmod(local(show).c_str(), 0444), 0);
        }
        EditorWindow& w = openWindow();
        prompts_.clear();
        prompts_.queueFile(show);
        click("按钮3");
        ASSERT_EQ(w.filePath(), show) << "a protected show opens (read-only)";
        EXPECT_EQ(w.grid().text(1, 3), "/music/入场.mp3");
        ASSERT_EQ(::chmod(local(show).c_str(), 0444), 0);
        const QByteArray before = fileBytes(show);

        // An unsaved edit, so that a save that did go through would change the bytes compared
        // below.
        w.grid().setText(1, 2, QStringLiteral("改了"));
        prompts_.clear();
        click("按钮4");
        ASSERT_EQ(prompts_.shown().size(), 1) << protectedBeforeOpening;
        const QString said = prompts_.shown()[0].text;
        EXPECT_TRUE(said.contains(QStringLiteral("原文件未改动"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("只读"))) << said.toStdString();
        EXPECT_EQ(fileBytes(show), before);
        EXPECT_EQ(modeOf(show), 0444u);
        closeWindowForcibly();
        // Writable again, so that the next round starts from the same state and sets the
        // protection itself.
        ASSERT_EQ(::chmod(local(show).c_str(), 0644), 0);
    }
}

TEST_F(EditorTest, UpdateWritesAFoundPathOnlyWhereTheSearchedPathStillStands) {
    const QString show = pathIn("show.ovx");
    QDir().mkpath(pathIn("歌曲"));
    // Empty files are enough, as the test looks at paths and plays nothing. The second song lies
    // exactly where its row says, so only the first row needs a search.
    for (const char* name : {"歌曲/入场.mp3", "拥抱.mp3"}) {
        QFile song(pathIn(name));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    }
    // A path from another machine: its folder does not exist here, but a file of the same name
    // lies in the folder 歌曲 beside the show.
    const QString gone = QStringLiteral("D:\\婚礼音乐\\入场.mp3");
    writeShowFile(show, {showRecord("新郎出场", "", gone), showRecord("拥抱", "", pathIn("拥抱.mp3"))});
    // While the question is open, the show is changed: the two rows swap places.
    const Records changed = {showRecord("拥抱", "", pathIn("拥抱.mp3")),
                             showRecord("新郎出场", "", gone)};
    // Runs as a prompt is shown, before the editor gets its answer. The check for Choose keeps
    // other prompts from swapping the file.
    prompts_.onShow = [&](const ui::ScriptedPrompts::Shown& shown) {
        if (shown.kind == Kind::Choose) {
            writeShowFile(pathIn("changed.ovx"), changed);
            ::rename(local(pathIn("changed.ovx")).c_str(), local(show).c_str());
        }
    };
    EditorWindow& w = openWindow();
    prompts_.queueFile(show);
    prompts_.queueChoice(0);  // 更新
    click("按钮3");
    // The handler refers to local variables of this test and must not run for later prompts.
    prompts_.onShow = nullptr;
    ASSERT_EQ(w.filePath(), show);
    Records expected = changed;
    // The missing song now stands in the second row, so its found path belongs there. Writing by
    // the old row number would have replaced the path of 拥抱 in the first row.
    expected[1][2] = pathIn("歌曲/入场.mp3");
    closeWindowForcibly();
    EXPECT_EQ(readByName(show), expected);
}

}  // namespace
}  // namespace ovax::editor::testing
