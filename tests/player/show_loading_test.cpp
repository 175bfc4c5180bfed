// Opening shows into the dedicated player, the grid, the row tooltip and ResetPlayer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "audio/audio_channel.h"
#include "common/ordinary_user.h"
#include "audio/bar_spectrum_view.h"
#include "player/info_group.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"

namespace ovax::player {
namespace {

using testing::row;
using testing::writeShow;
using ui::ScriptedPrompts;

// Runs a real panel and controller on show files in a temporary folder. Dialogs and message boxes
// go to prompts_, which supplies the queued answer and records each one in shown(). Tests check
// the length of that list as well as its content, so an unexpected message makes them fail.
class ShowLoadingTest : public ::testing::Test {
protected:
    // The table engine is one shared instance, so a show left open would carry over into the next
    // test. TearDown runs before the members are destroyed, so the files are closed before dir_
    // removes its folder.
    void TearDown() override { storage::TableEngine::instance().closeAll(); }

    // Only builds a name inside the temporary folder; it creates nothing, which is how the tests
    // for missing files get their paths.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Opens path through the open button, answering the dialog with it.
    void openWithButton(const QString& file) {
        // The answer must be queued before the click, because click() runs the open handler at
        // once and the dialog asks for it there.
        prompts_.queueFile(file);
        panel_.openButton()->click();
    }

    QString title() const { return panel_.window()->windowTitle(); }
    ui::Grid& grid() { return *panel_.grid(); }
    InfoGroup& info() { return *panel_.info(); }
    // Asks by selecting the table under the name "opened", so a successful call also makes it the
    // engine's current table.
    bool showOpen() { return storage::TableEngine::instance().setCurrent("opened"); }

    QTemporaryDir dir_;
    ScriptedPrompts prompts_;
    PlayerPanel panel_;
    // Declared after panel_ because it takes the panel by reference: members are built in this
    // order and destroyed in reverse, so the panel outlives the controller.
    PlayerController controller_{panel_, std::make_shared<audio::AudioChannel>()};
};

TEST_F(ShowLoadingTest, StartStateOfThePanel) {
    controller_.startUp();
    // The heading is row 0 and is counted, so a grid without a show has one row and a show of n
    // rows has n + 1.
    EXPECT_EQ(grid().gridRowCount(), 1);
    EXPECT_EQ(grid().cellText(0, 0), "序号");
    EXPECT_EQ(grid().cellText(0, 3), "歌曲名称");
    EXPECT_EQ(grid().columnWidth(2), 140);
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_FALSE(panel_.playPauseButton()->isEnabled());
    EXPECT_FALSE(panel_.stopButton()->isEnabled());
    EXPECT_FALSE(panel_.hostModeButton()->isEnabled());
    EXPECT_FALSE(panel_.clearFormatButton()->isEnabled());
    EXPECT_TRUE(panel_.openButton()->isEnabled());
    EXPECT_TRUE(panel_.enterEditorButton()->isEnabled());
    EXPECT_FALSE(panel_.loopTimer()->isActive());
    EXPECT_FALSE(panel_.progressTimer()->isActive());
    EXPECT_FALSE(panel_.spectrumTimer()->isActive());

    // Looked up by object name, so renaming a label in the panel breaks this test even when its
    // text is right.
    const std::vector<std::pair<QString, QString>> startTexts = {
        {"当前环节标签", "0"},         {"当前环节名称标签", "无"}, {"当前歌曲标签", "无"},
        {"已播放次数标签", "0"},       {"起点标签", "00:00"},      {"终点标签", "00:00"},
        {"正在播放时间标签", "00:00"}, {"时长标签", "00:00"}};
    for (const auto& [name, text] : startTexts) {
        auto* label = panel_.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name.toStdString();
        EXPECT_EQ(label->text(), text) << name.toStdString();
    }
    for (const char* name : {"循环次数编辑框", "淡入时间编辑框", "淡出时间编辑框", "歌曲音量编辑框",
                             "主持音量编辑框"}) {
        auto* edit = panel_.findChild<ui::SpinEdit*>(QString::fromUtf8(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->text(), "0") << name;
    }
}

TEST_F(ShowLoadingTest, OpenFromButtonListsTheRows) {
    controller_.startUp();
    const QString file = path("婚礼 节目.ovx");
    // The three paths cover a slash, a backslash and no separator at all; the last column must
    // show the bare file name in each case.
    ASSERT_TRUE(writeShow(file, {row("新郎出场", "灯光暗", "/音乐/婚礼进行曲.mp3"),
                                 row("拥抱", "", "C:\\music\\拥抱.wma"),
                                 row("感谢来宾", "谢幕", "just-a-name.wav")}));
    openWithButton(file);

    // One entry means the file dialog alone: a good show opens without a message.
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].kind, ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(prompts_.shown()[0].folder, ui::DataFolder());
    EXPECT_TRUE(prompts_.shown()[0].filter.contains("*.ovx"));

    EXPECT_EQ(title(), ui::ProgramTitle() + file);
    ASSERT_EQ(grid().gridRowCount(), 4);
    // The first column is the running number, not a stored field; the others come from the
    // segment, the cue and the file.
    const QStringList expected[] = {{"1", "新郎出场", "灯光暗", "婚礼进行曲.mp3"},
                                    {"2", "拥抱", "", "拥抱.wma"},
                                    {"3", "感谢来宾", "谢幕", "just-a-name.wav"}};
    for (int r = 1; r <= 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(grid().cellText(r, c), expected[r - 1][c]) << r << "," << c;
        }
    }
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_TRUE(panel_.playPauseButton()->isEnabled());
    EXPECT_TRUE(panel_.clearFormatButton()->isEnabled());
    EXPECT_FALSE(panel_.stopButton()->isEnabled());
    EXPECT_EQ(grid().currentGridRow(), 1);
    EXPECT_EQ(grid().currentColumn(), 1);
    // item() does not count the heading, unlike cellText(): item(0, 3) is the song cell of show
    // row 1.
    EXPECT_EQ(grid().item(0, 3)->textAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    // Making (1, 1) current described row 1.
    EXPECT_TRUE(grid().toolTip().startsWith("环节名称：新郎出场\n播放提示：灯光暗\n"));
}

// A show without rows is still a successful open. The grid and the play button follow whether a
// show is open, not how many rows it has.
TEST_F(ShowLoadingTest, EmptyShowEnablesPlayWithHeaderOnly) {
    const QString file = path("empty.ovx");
    ASSERT_TRUE(writeShow(file, {}));
    openWithButton(file);
    EXPECT_EQ(grid().gridRowCount(), 1);
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_TRUE(panel_.playPauseButton()->isEnabled());
    EXPECT_EQ(title(), ui::ProgramTitle() + file);
}

TEST_F(ShowLoadingTest, CancelledDialogClosesTheOpenShow) {
    const QString file = path("a.ovx");
    ASSERT_TRUE(writeShow(file, {row("主持人出场", "", "/m/a.mp3")}));
    openWithButton(file);
    // Makes sure there is a show to close; without this the checks after the cancelled dialog
    // would also hold if the first open had failed.
    ASSERT_TRUE(showOpen());

    openWithButton(QString());  // cancelled
    EXPECT_FALSE(showOpen());
    EXPECT_EQ(grid().gridRowCount(), 1);
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_FALSE(panel_.playPauseButton()->isEnabled());
    EXPECT_EQ(title(), ui::ProgramTitle());
    EXPECT_EQ(prompts_.shown().size(), 2);  // two dialogs, no message
}

TEST_F(ShowLoadingTest, MissingFileLeavesThePlayerEmptyAndSaysSo) {
    openWithButton(path("nowhere.ovx"));
    EXPECT_FALSE(showOpen());
    EXPECT_FALSE(grid().isEnabled());
    // The first entry is the file dialog and the second the error message, which has to name the
    // path that was asked for.
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[1].title, "错误");
    EXPECT_TRUE(prompts_.shown()[1].text.contains(path("nowhere.ovx")));
}

TEST_F(ShowLoadingTest, TableWithoutShowFieldsIsRefused) {
    const QString catalogue = path("connection.set");
    // The file is a valid table, so the engine can open it; the refusal has to come from the
    // missing show fields.
    ASSERT_TRUE(testing::writeCatalogue(catalogue));
    openWithButton(catalogue);

    ASSERT_EQ(prompts_.shown().size(), 2);
    const auto& box = prompts_.shown()[1];
    EXPECT_EQ(box.kind, ScriptedPrompts::Kind::Message);
    EXPECT_EQ(box.title, "错误");
    EXPECT_FALSE(showOpen());
    EXPECT_EQ(grid().gridRowCount(), 1);
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_FALSE(panel_.playPauseButton()->isEnabled());
    EXPECT_FALSE(panel_.clearFormatButton()->isEnabled());
    // The window must not name a file that was refused.
    EXPECT_FALSE(title().contains("connection.set"));
    // The refused file was let go: the engine opens it again.
    EXPECT_TRUE(storage::TableEngine::instance().open(catalogue.toStdString(), "connection"));
}

// A show whose last record was cut short, on media this user cannot write (a CD, a
// write-protected stick): its whole rows are listed, nothing is written, and the player says
// that it could not be repaired there.
TEST_F(ShowLoadingTest, ADamagedShowOnReadOnlyMediaListsItsWholeRowsAndSaysItWasNotRepaired) {
    const QString folder = path("光盘");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + "/节目.ovx";
    std::vector<testing::RowTexts> rows;
    for (int n = 1; n <= 5; ++n) {
        rows.push_back(row(QStringLiteral("环节%1").arg(n), "", "/m/a.mp3"));
    }
    ASSERT_TRUE(writeShow(file, rows));
    // Leaves 2108 bytes: the 908 ahead of the records, four whole records of 275 and 100 bytes of
    // the fifth. The header still says five, and the warning checked below quotes both numbers.
    ASSERT_TRUE(QFile::resize(file, 908 + 4 * 275 + 100));
    const auto bytes = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    };
    // Taken after the cut and before the open, as the state that the file must still have at the
    // end.
    const QByteArray damaged = bytes();
    const auto mode = [](const QString& at, mode_t m) {
        return ::chmod(QFile::encodeName(at).constData(), m) == 0;
    };
    // Comes after the writing and cutting, which need write permission. Mode 0555 stops new files
    // in the folder and 0444 stops writing to the show itself. The temporary folder is made for
    // its owner alone, so 0755 lets another user reach the path.
    ASSERT_TRUE(mode(dir_.path(), 0755) && mode(folder, 0555) && mode(file, 0444));
    {
        // Permission bits do not hold back root, so the open runs as an ordinary user, and the
        // test is skipped where that cannot be arranged. The block ends right after the open, so
        // the checks below run without it.
        ovax::testing::OrdinaryUser user;
        if (!user.active()) {
            GTEST_SKIP() << user.why();
        }
        openWithButton(file);
    }
    // The heading and the four whole rows; the cut fifth record is not listed.
    ASSERT_EQ(grid().gridRowCount(), 5);
    EXPECT_EQ(grid().cellText(4, 1), "环节4");
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_EQ(title(), ui::ProgramTitle() + file);
    ASSERT_EQ(prompts_.shown().size(), 2);
    const auto& box = prompts_.shown()[1];
    EXPECT_EQ(box.title, "警告");
    EXPECT_TRUE(box.text.contains("表头记有 5 条记录，文件里完整的只有 4 条")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains("文件所在的位置是只读的，这里无法修复它")) << box.text.toStdString();
    // Byte for byte the same, so neither the header's count nor the cut record was touched.
    EXPECT_EQ(bytes(), damaged);
    // Hidden files are counted too, so a temporary or backup file left beside the show would be
    // noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Removing a file needs write permission on its folder, so this must come back before dir_
    // cleans up.
    EXPECT_TRUE(mode(folder, 0755));
}

TEST_F(ShowLoadingTest, OpenAtStartupListsTheShowAndNamesItInTheTitle) {
    const QString file = path("start up.ovx");
    ASSERT_TRUE(writeShow(file, {row("许愿", "", "/m/wish.mp3"), row("接吻", "", "/m/k.mp3")}));
    panel_.setWindowTitle(ui::ProgramTitle());
    // The path comes in as an argument, so no dialog is asked and nothing is queued; a good open
    // therefore leaves shown() empty.
    controller_.startUp(file);
    EXPECT_EQ(grid().gridRowCount(), 3);
    EXPECT_EQ(grid().cellText(2, 1), "接吻");
    EXPECT_TRUE(panel_.playPauseButton()->isEnabled());
    EXPECT_FALSE(panel_.clearFormatButton()->isEnabled());  // only the button's open does
    EXPECT_EQ(title(), ui::ProgramTitle() + file);
    EXPECT_TRUE(prompts_.shown().isEmpty());
}

TEST_F(ShowLoadingTest, OpenAtStartupRefusesATableThatIsNoShow) {
    const QString catalogue = path("connection.set");
    ASSERT_TRUE(testing::writeCatalogue(catalogue));
    panel_.setWindowTitle(ui::ProgramTitle());
    controller_.startUp(catalogue);
    // One entry, not two as with the button: no file dialog comes first, so the error message is
    // at index 0.
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_FALSE(showOpen());
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_FALSE(panel_.playPauseButton()->isEnabled());
}

TEST_F(ShowLoadingTest, OpenAtStartupOfAMissingShowSaysSoAndLeavesItOutOfTheTitle) {
    // Sets a known title first, so that the comparison below shows whether the failed open added
    // the file's name.
    panel_.setWindowTitle(ui::ProgramTitle());
    controller_.startUp(path("gone.ovx"));
    EXPECT_EQ(grid().gridRowCount(), 1);
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_EQ(panel_.windowTitle(), ui::ProgramTitle());
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_TRUE(prompts_.shown()[0].text.contains(path("gone.ovx")));
}

TEST_F(ShowLoadingTest, RowFilePathAndLoadRowSettings) {
    const QString file = path("rows.ovx");
    // The second row holds values that make no sense: a duration of 100:0, a loop count of x, an
    // end before its start and a negative fade. They show that loading passes the texts on as they
    // are. The order is segment, cue, file, duration, loops, start, end, fade in, fade out, host
    // volume, song volume.
    ASSERT_TRUE(writeShow(file, {row("一", "", "/m/one.mp3"),
                                 {"二", "提示", "D:\\歌\\two.mp3", "100:0", "x", "01:30", "00:00",
                                  "4950", "-50", "20", "80"}}));
    ShowLoader& loader = controller_.loader();
    // "0" is the answer when there is no path to give: here without a show, and below for row 3 of
    // a show with two rows.
    EXPECT_EQ(loader.RowFilePath("1"), "0");  // no show open yet
    openWithButton(file);
    EXPECT_EQ(loader.RowFilePath("1"), "/m/one.mp3");
    EXPECT_EQ(loader.RowFilePath("2"), "D:\\歌\\two.mp3");
    EXPECT_EQ(loader.RowFilePath("3"), "0");

    // Called directly, without making the row current in the grid, so only the effect of this
    // method is seen.
    loader.LoadRowSettings(2);
    // Shown as stored, without checking.
    EXPECT_EQ(info().segmentNameLabel()->text(), "二");
    EXPECT_EQ(info().songLabel()->text(), "two.mp3");
    EXPECT_EQ(info().durationLabel()->text(), "100:0");
    EXPECT_EQ(info().loopCountEdit()->text(), "x");
    EXPECT_EQ(info().startLabel()->text(), "01:30");
    EXPECT_EQ(info().endLabel()->text(), "00:00");
    EXPECT_EQ(info().fadeInEdit()->text(), "4950");
    EXPECT_EQ(info().fadeOutEdit()->text(), "-50");
    EXPECT_EQ(info().hostVolumeEdit()->text(), "20");
    EXPECT_EQ(info().songVolumeEdit()->text(), "80");
    // The edit box keeps the text x while the state reads it as the number 0; the fade of -50 is a
    // number and is not clamped.
    EXPECT_EQ(controller_.state().loopCount(), 0);
    EXPECT_EQ(controller_.state().fadeOutMs(), -50);
    EXPECT_EQ(info().currentRowLabel()->text(), "0");  // not LoadRowSettings' business
}

TEST_F(ShowLoadingTest, ClickingARowDescribesItInTheTooltip) {
    const QString file = path("tip.ovx");
    ASSERT_TRUE(writeShow(file, {row("一", "", "/m/one.mp3"),
                                 {"证婚人出场", "慢", "/m/证婚.mp3", "03:25", "3", "00:05", "03:00",
                                  "700", "900", "25", "95"}}));
    openWithButton(file);
    // The click below is aimed at a cell's rectangle, so the panel is shown first to have the grid
    // laid out.
    panel_.show();
    const QRect cell = grid().visualItemRect(grid().item(1, 2));
    // visualItemRect() gives viewport coordinates, so the click goes to the viewport and not to
    // the grid. item(1, 2) lies in show row 2, which is grid row 2 with the heading counted.
    QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(grid().currentGridRow(), 2);
    // All eleven fields appear in stored order. The loop count and the fades gain a unit, so 3
    // becomes 3次 and 700 becomes 700 毫秒, while times and volumes stay as stored.
    EXPECT_EQ(grid().toolTip(),
              "环节名称：证婚人出场\n播放提示：慢\n文件位置：/m/证婚.mp3\n时长：03:25\n循环：3次\n"
              "起点：00:05\n终点：03:00\n淡入时间：700 毫秒\n淡出时间：900 毫秒\n主持音量：25\n"
              "歌曲音量：95");
}

TEST_F(ShowLoadingTest, ResetPlayerEmptiesThePlayerAndLeavesTheRest) {
    const QString file = path("reset.ovx");
    ASSERT_TRUE(writeShow(file, {row("一", "", "/m/one.mp3"), row("倒香槟", "", "/m/c.mp3")}));
    openWithButton(file);
    PlayerState& state = controller_.state();
    // Needs the open show. The names it loads from row 2 must still be there after the reset.
    controller_.loader().LoadRowSettings(2);
    // Puts the player by hand into the middle of a row, without playing any sound. The values
    // differ from those expected after a reset, so a field that was cleared can be told from one
    // that was left alone.
    state.setCurrentRow("2");
    state.setPassesDone(3);
    state.setPausePosition(177780);
    state.setPlayFace(PlayFace::Pause);
    state.setHostFace(HostFace::On);
    state.setCanStop(true);
    state.setCanHostMode(true);
    panel_.progressSlider()->setRange(0, 100);
    panel_.progressSlider()->setValue(40);
    panel_.loopTimer()->start(100);
    panel_.progressTimer()->start(500);
    panel_.spectrumTimer()->start(100);

    // Closes the show, empties the grid, stops the three timers and disables the playing buttons;
    // the checks are split into what it clears and what it keeps.
    controller_.loader().ResetPlayer();

    EXPECT_FALSE(showOpen());
    EXPECT_EQ(grid().gridRowCount(), 1);
    EXPECT_EQ(state.currentRowText(), "0");
    EXPECT_EQ(state.passesDone(), 0);
    EXPECT_FALSE(panel_.loopTimer()->isActive());
    EXPECT_FALSE(panel_.progressTimer()->isActive());
    EXPECT_FALSE(panel_.spectrumTimer()->isActive());
    EXPECT_EQ(state.playFace(), PlayFace::Play);
    EXPECT_FALSE(panel_.playPauseButton()->isEnabled());
    EXPECT_FALSE(panel_.stopButton()->isEnabled());
    EXPECT_FALSE(panel_.hostModeButton()->isEnabled());
    // A null frame means that the spectrum picture is gone, not merely that its timer has stopped.
    EXPECT_TRUE(panel_.spectrumBox()->frame().isNull());
    EXPECT_FALSE(grid().isEnabled());
    EXPECT_EQ(title(), ui::ProgramTitle());
    // What it leaves.
    EXPECT_EQ(state.segmentName(), "倒香槟");
    EXPECT_EQ(state.songName(), "c.mp3");
    EXPECT_EQ(state.songVolume(), 90);
    EXPECT_EQ(state.pausePosition(), 177780);
    EXPECT_EQ(state.hostFace(), HostFace::On);
    EXPECT_EQ(panel_.progressSlider()->value(), 40);
    // It was enabled by opening through the button, and unlike the play and stop buttons it stays
    // enabled.
    EXPECT_TRUE(panel_.clearFormatButton()->isEnabled());
}

// Both separators count whatever the platform, because shows may hold Windows paths. The last one
// of either kind decides: mixed/dir\c.wav gives c.wav. Without a separator the whole text is the
// name, and after a final separator nothing is left.
TEST(FileNameOfTest, TakesTheTextAfterTheLastSlashOrBackslash) {
    const std::pair<QString, QString> cases[] = {{"/home/host/音乐/a.mp3", "a.mp3"},
                                                 {"C:\\音乐\\b.wma", "b.wma"},
                                                 {"mixed/dir\\c.wav", "c.wav"},
                                                 {"no-separator.mp3", "no-separator.mp3"},
                                                 {"ends/with/", ""},
                                                 {"", ""}};
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(ui::FileNameOf(path), name) << path.toStdString();
    }
}

}  // namespace
}  // namespace ovax::player
