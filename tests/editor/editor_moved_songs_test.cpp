// Opening a show in the editor whose songs moved: the same question as in the player, and
// the grid shows the show as it is on disk afterwards.
#include <QDir>
#include <QFile>

#include "editor/editor_test_support.h"

namespace ovax::editor::testing {
namespace {

using Kind = ui::ScriptedPrompts::Kind;

TEST_F(EditorTest, OpenAsksForMovedSongsAndShowsTheAnsweredPaths) {
    const QString show = pathIn("trip/show.ovx");
    QDir().mkpath(pathIn("trip/歌曲"));
    QFile song(pathIn("trip/歌曲/入场.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    const Records records = {showRecord("新郎出场", "", "D:\\婚礼音乐\\入场.mp3"),
                             showRecord("拥抱", "", "/gone/nowhere.mp3")};
    for (const int choice : {1, 0}) {  // "不更新", then "更新"
        writeShowFile(show, records);
        EditorWindow& w = openWindow();
        prompts_.clear();
        prompts_.queueFile(show);
        prompts_.queueChoice(choice);
        click("按钮3");
        ASSERT_EQ(prompts_.shown().size(), 2) << choice;
        EXPECT_EQ(prompts_.shown()[1].kind, Kind::Choose);
        EXPECT_EQ(prompts_.shown()[1].buttonTexts, QStringList({"更新", "不更新"}));
        EXPECT_EQ(w.filePath(), show);
        Records expected = records;
        if (choice == 0) {
            expected[0][2] = pathIn("trip/歌曲/入场.mp3");
        }
        EXPECT_EQ(w.grid().text(1, 3), expected[0][2]) << choice;
        EXPECT_EQ(readShowFile(show), expected) << choice;
        EXPECT_FALSE(w.hasUnsavedChanges());
        closeWindowForcibly();
    }
}

// "D:\婚礼\入场.mp3" with 其他/入场.mp3 next to the show and 备份/婚礼/入场.mp3 further down:
// the file in 婚礼 is the one written, and the question names the other.
TEST_F(EditorTest, OfSameNamedSongsTheOneInTheShowsFolderIsTakenAndTheOthersNamed) {
    const QString show = pathIn("trip/show.ovx");
    for (const char* folder : {"trip/其他", "trip/备份/婚礼"}) {
        QDir().mkpath(pathIn(folder));
        QFile song(pathIn(folder) + "/入场.mp3");
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    }
    writeShowFile(show, {showRecord("新郎出场", "", "D:\\婚礼\\入场.mp3")});
    EditorWindow& w = openWindow();
    prompts_.clear();
    prompts_.queueFile(show);
    prompts_.queueChoice(0);  // "更新"
    click("按钮3");
    ASSERT_EQ(prompts_.shown().size(), 2);
    const QString asked = prompts_.shown()[1].text;
    EXPECT_TRUE(asked.contains(pathIn("trip/备份/婚礼/入场.mp3"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains("另有：" + pathIn("trip/其他/入场.mp3"))) << asked.toStdString();
    EXPECT_EQ(readShowFile(show)[0][2], pathIn("trip/备份/婚礼/入场.mp3"));
    EXPECT_EQ(w.grid().text(1, 3), pathIn("trip/备份/婚礼/入场.mp3"));
    closeWindowForcibly();
}

}  // namespace
}  // namespace ovax::editor::testing
