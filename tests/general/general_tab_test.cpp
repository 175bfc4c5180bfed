// The general player in the main window: its controls, the tab switch both ways, refit,
// drops with real measurements, Save and Load across tab switches, the play order with the
// real media component, and a double click stopping a playing show row (nothing else on
// the tab stops it: show_plays_on_test.cpp).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "audio/audio_channel.h"
#include "common/power_cut_disk.h"
#include "general/general_player.h"
#include "general/gridfile/grid_file.h"
#include "general/media/media_player_widget.h"
#include "general/media_fixtures.h"
#include "general/media_player_host.h"
#include "general/playlist_grid.h"
#include "general/playlist_texts.h"
#include "player/info_group.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "shell/general_player_side.h"
#include "shell/layout_check.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/scripted_prompts.h"
#include "ui/texts.h"
#include "ui/window_flags.h"

namespace ovax::general {
namespace {

// The playlist files kept aside in DataFolder, as full paths.
QStringList keptAside() {
    QStringList paths;
    const QDir folder(ui::DataFolder());
    for (const QString& name : folder.entryList({"播放列表.未能读取-*.lst"}, QDir::Files)) {
        paths << folder.filePath(name);
    }
    return paths;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records the sizes the media component passes through.
class SizeRecorder : public QObject {
public:
    QList<QSize> sizes;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            sizes << static_cast<QResizeEvent*>(event)->size();
        }
        return false;
    }
};

class GeneralTabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        // The documents folder, and so DataFolder, inside the test's own folder.
        oldHome_ = qgetenv("HOME");
        oldConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", dir_->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_->filePath(".config").toUtf8());
        ASSERT_TRUE(QDir().mkpath(ui::DataFolder()));
        ASSERT_TRUE(ui::DataFolder().startsWith(dir_->path()));
        music_ = dir_->filePath("music");
        ASSERT_TRUE(QDir().mkpath(music_ + "/sub"));
        // 60.2 s: the engine's length text (177780 bytes a second) reads 00:59, the media
        // component's whole seconds 01:00.
        ASSERT_FALSE(testing::makeSineWav(music_ + "/long.wav", 60.2).isEmpty());
        ASSERT_FALSE(testing::makeMidi(music_ + "/tune.mid", 3.5).isEmpty());
        ASSERT_FALSE(testing::makeSineWav(music_ + "/sub/deep.wav", 1.0).isEmpty());
        ASSERT_FALSE(testing::makeSineWav(dir_->filePath("two.wav"), 2.0).isEmpty());
        ASSERT_FALSE(testing::makeSineWav(dir_->filePath("short.wav"), 1.5).isEmpty());
    }
    static void TearDownTestSuite() {
        qputenv("HOME", oldHome_);
        if (oldConfig_.isEmpty()) {
            qunsetenv("XDG_CONFIG_HOME");
        } else {
            qputenv("XDG_CONFIG_HOME", oldConfig_);
        }
        dir_.reset();
    }
    void SetUp() override {
        QFile::remove(GeneralPlayer::playlistPath());
        window_.show();
    }
    void TearDown() override {
        general().closeHostedPlayer();
        window_.playOrderTimer()->stop();
        objects_.showChannel().freeBackend();
        storage::TableEngine::instance().closeAll();
    }

    GeneralPlayer& general() { return side_.player(); }
    PlaylistGrid& grid() { return *general().grid(); }
    MediaPlayerHost& host() { return objects_.generalPlayerHost(); }
    void showGeneralTab() { window_.tabBar()->setCurrentIndex(1); }
    void showDedicatedTab() { window_.tabBar()->setCurrentIndex(0); }
    void putSong(int row, const QString& path) {
        grid().setCellText(row, kColumnPath, path);
        grid().setCellText(row, kColumnName, ui::FileNameOf(path));
    }
    void doubleClick(int row) {
        const QRect cell = grid().visualRect(grid().model()->index(row - 1, kColumnName));
        ASSERT_TRUE(cell.isValid());
        // As a real double click arrives: a click, then the double click.
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Opens a one-row show in the dedicated player and plays its row.
    void playShowRow() {
        player::PlayerController& player = window_.player();
        player::PlayerPanel& panel = player.panel();
        audio::AudioChannel& show = objects_.showChannel();
        const QString showFile = dir_->filePath("show.ovx");
        ASSERT_TRUE(ovax::testing::writeShow(
            showFile, {ovax::testing::row("拥抱", "", music_ + "/long.wav", "00:59")}));
        prompts_.queueFile(showFile);
        panel.openButton()->click();
        ASSERT_EQ(panel.grid()->gridRowCount(), 2);
        panel.grid()->setCurrentGridCell(1, 1);
        const QRect cell = panel.grid()->visualRect(panel.grid()->model()->index(0, 1));
        QTest::mouseClick(panel.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(panel.grid()->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return player.state().playFace() == player::PlayFace::Pause; }, 3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return show.getPosition() > 0; }, 3000));
        EXPECT_TRUE(panel.stopButton()->isEnabled());
        EXPECT_TRUE(panel.progressTimer()->isActive());
    }

    // The dedicated player's stopped state, as a general song start leaves it.
    void expectShowPlayerStopped() {
        player::PlayerController& player = window_.player();
        player::PlayerPanel& panel = player.panel();
        EXPECT_EQ(player.state().playFace(), player::PlayFace::Play);
        EXPECT_EQ(player.state().pausePosition(), 0);
        EXPECT_FALSE(panel.stopButton()->isEnabled());
        EXPECT_FALSE(panel.hostModeButton()->isEnabled());
        EXPECT_EQ(panel.info()->positionLabel()->text(), "00:00");
        EXPECT_FALSE(panel.progressTimer()->isActive());
        EXPECT_FALSE(panel.spectrumTimer()->isActive());
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static QByteArray oldHome_, oldConfig_;
    static QString music_;
    ui::ScriptedPrompts prompts_;
    shell::PlayerObjects objects_;
    shell::MainWindow window_{objects_};
    shell::GeneralPlayerSide side_{window_, objects_};
};

std::unique_ptr<QTemporaryDir> GeneralTabTest::dir_;
QByteArray GeneralTabTest::oldHome_, GeneralTabTest::oldConfig_;
QString GeneralTabTest::music_;

TEST_F(GeneralTabTest, ControlsLieUnderTheDedicatedPanelUntilTheTabShows) {
    const std::pair<const char*, QRect> places[] = {
        {"高级表格2", {558, 85, 237, 385}}, {"组合框1", {589, 478, 75, 20}},
        {"保存按钮", {664, 476, 24, 24}},   {"按钮1", {687, 476, 24, 24}},
        {"按钮2", {711, 476, 24, 24}},      {"清空列表按钮", {735, 476, 60, 24}},
    };
    for (const auto& [name, rect] : places) {
        QWidget* w = window_.findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->geometry(), rect) << name;
        EXPECT_EQ(w->parentWidget(), window_.canvas()) << name;
    }
    auto* label = window_.findChild<QLabel*>(QStringLiteral("标签19"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), QPoint(560, 475));
    EXPECT_EQ(label->text(), "模式");
    auto* modes = general().modeBox();
    ASSERT_EQ(modes->count(), 3);
    EXPECT_EQ(modes->itemText(0), "默认");
    EXPECT_EQ(modes->itemText(1), "顺序播放");
    EXPECT_EQ(modes->itemText(2), "随机播放");
    EXPECT_EQ(modes->currentIndex(), 0);
    EXPECT_EQ(general().clearButton()->text(), "清空列表");

    const QPoint inGrid(650, 300);
    EXPECT_FALSE(grid().isAncestorOf(window_.childAt(inGrid)) ||
                 window_.childAt(inGrid) == &grid());
    showGeneralTab();
    EXPECT_TRUE(grid().isAncestorOf(window_.childAt(inGrid)));
    showDedicatedTab();
    EXPECT_FALSE(grid().isAncestorOf(window_.childAt(inGrid)));
}

TEST_F(GeneralTabTest, TabSwitchOpensAndClosesTheMediaComponent) {
    EXPECT_EQ(host().window(), nullptr);
    showGeneralTab();
    QWidget* component = host().window();
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->parentWidget(), window_.canvas());
    EXPECT_EQ(component->geometry(), QRect(1, 85, 555, 420));
    EXPECT_EQ(host().volume(), 100);
    EXPECT_EQ(host().uiMode(), "full");
    EXPECT_FALSE(host().autoStart());
    EXPECT_TRUE(ui::staysOnTop(&window_));
    EXPECT_TRUE(window_.acceptDrops());
    EXPECT_EQ(grid().cellText(0, 0), "序号");
    EXPECT_EQ(grid().cellText(0, 3), "时长");
    EXPECT_EQ(grid().columnWidth(2), 139);
    EXPECT_TRUE(grid().isColumnHidden(1));
    EXPECT_EQ(grid().gridRowCount(), 15);  // no saved list yet: the grid as designed

    // A move refits the component: 500 x 400 and straight back to 555 x 420.
    SizeRecorder recorder;
    component->installEventFilter(&recorder);
    window_.move(window_.pos() + QPoint(9, 4));
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.sizes.size() >= 4; }, 2000));
    ASSERT_GE(recorder.sizes.size(), 4);
    EXPECT_EQ(recorder.sizes.mid(0, 4),
              (QList<QSize>{{500, 420}, {500, 400}, {555, 400}, {555, 420}}));
    EXPECT_EQ(component->geometry(), QRect(1, 85, 555, 420));

    QPointer<QWidget> watch(component);
    window_.playOrderTimer()->start(100);
    showDedicatedTab();
    EXPECT_EQ(host().window(), nullptr);
    EXPECT_FALSE(window_.playOrderTimer()->isActive());
    EXPECT_FALSE(ui::staysOnTop(&window_));
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 2000));
    // Without the component a move refits nothing, and makes no component either.
    window_.move(window_.pos() + QPoint(3, 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(host().window(), nullptr);
    EXPECT_TRUE(window_.findChildren<MediaPlayerWidget*>().isEmpty());
    EXPECT_EQ(host().width(), 0);

    // Shutdown closes it first of all.
    showGeneralTab();
    ASSERT_NE(host().window(), nullptr);
    window_.shutDown();
    EXPECT_EQ(host().window(), nullptr);
}

TEST_F(GeneralTabTest, ALargerWindowGivesTheVideoAndTheListTheRoom) {
    window_.resize(1200, 800);
    QCoreApplication::processEvents();
    showGeneralTab();
    QWidget* component = host().window();
    ASSERT_NE(component, nullptr);
    // 400 pixels wider, 229 higher: the video takes half the width and all the height, the
    // list the other half; the row under the list keeps to its right edge.
    EXPECT_EQ(component->geometry(), QRect(1, 85, 755, 649));
    EXPECT_EQ(grid().geometry(), QRect(758, 85, 437, 614));
    EXPECT_EQ(general().clearButton()->geometry(), QRect(1135, 705, 60, 24));
    // (保存按钮 and 按钮1 share a column of pixels in the layout, so the save button is only
    // checked to be inside.)
    EXPECT_EQ(ovax::testing::layoutFaults(window_, {"高级表格2", "标签19", "组合框1", "按钮1",
                                                    "按钮2", "清空列表按钮", "状态条1"}),
              QStringList());
    EXPECT_TRUE(window_.rect().contains(general().saveButton()->geometry()));
    EXPECT_FALSE(component->geometry().intersects(grid().geometry()));
    // A refit comes back to the component's place, not to the default size.
    window_.move(window_.pos() + QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_EQ(component->geometry(), QRect(1, 85, 755, 649));
    // Smaller again, the places are the layout's.
    window_.resize(800, 571);
    QCoreApplication::processEvents();
    EXPECT_EQ(component->geometry(), QRect(1, 85, 555, 420));
    EXPECT_EQ(grid().geometry(), QRect(558, 85, 237, 385));
}

TEST_F(GeneralTabTest, DropsAreMeasuredSavedAndComeBackFromTheFile) {
    showGeneralTab();
    // Dropped files: the engine measures audio, the media component MIDI.
    general().filesDropped({music_ + "/long.wav", music_ + "/notes.txt", music_ + "/tune.mid"});
    EXPECT_EQ(grid().cellText(1, 2), "long.wav");
    EXPECT_EQ(grid().cellText(1, 3), "00:59");
    EXPECT_EQ(grid().cellText(2, 2), "tune.mid");
    EXPECT_EQ(grid().cellText(2, 3), "00:03");
    // A folder: its own files, all measured by the media component.
    general().filesDropped({music_});
    QStringList names;
    for (int r = 3; r <= 4; ++r) {
        names << grid().cellText(r, 2) + " " + grid().cellText(r, 3);
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{"long.wav 01:00", "tune.mid 00:03"}));
    EXPECT_EQ(grid().lastFilledRow(), 4);

    // Save: the message shows with the window off top, which is on top again afterwards.
    general().saveButton()->click();
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].text, "保存成功");
    EXPECT_EQ(prompts_.shown()[0].title, "保存");
    EXPECT_EQ(prompts_.shown()[0].icon, ui::Icon::Information);
    EXPECT_FALSE(prompts_.shown()[0].parentOnTop);
    EXPECT_TRUE(ui::staysOnTop(&window_));
    EXPECT_TRUE(QFile::exists(ui::DataFolder() + "/播放列表.lst"));

    QFile saved(GeneralPlayer::playlistPath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    saved.close();

    // Edits not saved stay across a tab switch: the file does not replace them.
    general().clearButton()->click();
    EXPECT_EQ(grid().gridRowCount(), 2);
    showDedicatedTab();
    showGeneralTab();
    EXPECT_EQ(grid().gridRowCount(), 2);
    EXPECT_EQ(grid().cellText(1, 0), "1");

    // Saved, the list is read from the file at the next switch: here the first list again.
    general().saveButton()->click();
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
    saved.write(savedBytes);
    saved.close();
    showDedicatedTab();
    showGeneralTab();
    EXPECT_EQ(grid().gridRowCount(), 15);
    EXPECT_EQ(grid().cellText(1, 2), "long.wav");
    EXPECT_EQ(grid().cellText(2, 3), "00:03");
    EXPECT_EQ(grid().cellText(0, 2), "歌曲名称");
    EXPECT_TRUE(grid().isColumnHidden(1));
    EXPECT_TRUE(grid().isCentred(1, 3));  // the first drop centred the rows it found
}

TEST_F(GeneralTabTest, HostileOrDamagedPlaylistFilesAreRefusedQuicklyAndOnce) {
    // Rows of no column, and columns of no width: each axis is bounded on its own.
    const auto announcing = [](std::int32_t rows, std::int32_t columns) {
        QByteArray f("EGRD");
        const auto i32 = [&f](std::int32_t v) {
            for (int i = 0; i < 4; ++i) {
                f.append(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
            }
        };
        i32(6);
        i32(0);
        i32(rows);
        i32(columns);
        f.append(464 - 8, '\0');
        f.append(qsizetype(rows + columns) * 4, '\0');
        return f;
    };
    const QByteArray files[] = {announcing(1'000'000, 0), announcing(0, 400'000)};
    for (const QByteArray& bytes : files) {
        QFile file(GeneralPlayer::playlistPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        prompts_.clear();
        QElapsedTimer clock;
        clock.start();
        general().loadPlaylist();
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(grid().gridRowCount(), 15);
        EXPECT_EQ(grid().columnCount(), 4);
        ASSERT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(prompts_.shown()[0].title, "错误");
        EXPECT_EQ(prompts_.shown()[0].icon, ui::Icon::Error);
        EXPECT_TRUE(prompts_.shown()[0].text.contains(GeneralPlayer::playlistPath() + "\n"));
        // Told once: the file is kept aside as it was, and the tab switch says nothing more.
        const QStringList aside = keptAside();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(prompts_.shown()[0].text.contains(aside[0]));
        EXPECT_EQ(bytesOf(aside[0]), bytes);
        showGeneralTab();
        showDedicatedTab();
        EXPECT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(grid().gridRowCount(), 15);
        QFile::remove(aside[0]);
    }
}

// A playlist cut short says why it did not load and is kept aside before a Save writes
// the list that is shown; the damaged file's songs are still in the file kept aside.
TEST_F(GeneralTabTest, APlaylistThatDoesNotLoadIsKeptAsideBeforeASaveReplacesIt) {
    showGeneralTab();
    for (int r = 1; r <= 4; ++r) {
        putSong(r, music_ + QStringLiteral("/song%1.wav").arg(r));
    }
    general().saveButton()->click();
    const QByteArray fourSongs = bytesOf(GeneralPlayer::playlistPath());
    ASSERT_GT(fourSongs.size(), 540);
    {
        QFile file(GeneralPlayer::playlistPath());
        ASSERT_TRUE(file.resize(fourSongs.size() - 6));
    }
    const QByteArray damaged = bytesOf(GeneralPlayer::playlistPath());
    general().clearButton()->click();
    general().saveButton()->click();  // an empty list on disk, then the damaged one
    {
        QFile file(GeneralPlayer::playlistPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    prompts_.clear();
    showDedicatedTab();
    showGeneralTab();

    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_TRUE(prompts_.shown()[0].text.contains("已损坏"));
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(prompts_.shown()[0].text.contains(aside[0]));
    EXPECT_EQ(bytesOf(aside[0]), damaged);
    EXPECT_FALSE(QFile::exists(GeneralPlayer::playlistPath()));

    putSong(1, music_ + "/long.wav");
    general().saveButton()->click();
    EXPECT_EQ(bytesOf(aside[0]), damaged);
    showDedicatedTab();
    showGeneralTab();  // read back from the new file
    EXPECT_EQ(grid().lastFilledRow(), 1);
    EXPECT_EQ(grid().cellText(1, 2), "long.wav");
    EXPECT_EQ(prompts_.shown().size(), 2);  // the damage, then 保存成功
    EXPECT_EQ(keptAside(), aside);
    QFile::remove(aside[0]);
}

// A damaged file that cannot be moved (its folder refuses) is never saved over.
TEST_F(GeneralTabTest, APlaylistThatDoesNotLoadAndCannotMoveIsNotSavedOver) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "a folder without write permission does not stop root";
    }
    const QByteArray damaged = QByteArray("EGRD") + QByteArray(600, '\x7f');
    {
        QFile file(GeneralPlayer::playlistPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    QFile folder(ui::DataFolder());
    const QFile::Permissions was = folder.permissions();
    ASSERT_TRUE(folder.setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    showGeneralTab();
    putSong(1, music_ + "/long.wav");
    general().saveButton()->click();
    folder.setPermissions(was);
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_TRUE(prompts_.shown()[0].text.contains("无法改名保留"));
    EXPECT_TRUE(prompts_.shown()[1].text.startsWith("播放列表未能保存"));
    EXPECT_EQ(bytesOf(GeneralPlayer::playlistPath()), damaged);
    EXPECT_TRUE(keptAside().isEmpty());
    // Once it can be moved, the next Save moves it and writes the list.
    general().saveButton()->click();
    EXPECT_EQ(prompts_.shown().last().text, "保存成功");
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(aside[0]), damaged);
    QFile::remove(aside[0]);
}

TEST_F(GeneralTabTest, AddFilesFromTheMenuAppendsEvenASingleFile) {
    showGeneralTab();
    putSong(1, music_ + "/tune.mid");
    grid().setCursor(1, 2);
    QAction* add = nullptr;
    for (QAction* action : grid().contextMenu()->actions()) {
        if (action->text() == "添加文件…") {
            add = action;
        }
    }
    ASSERT_NE(add, nullptr);
    // One file: appended after the last song, the song under the cursor stays.
    prompts_.queueFiles({dir_->filePath("two.wav")});
    add->trigger();
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].kind, ui::ScriptedPrompts::Kind::OpenFiles);
    EXPECT_EQ(grid().cellText(1, kColumnName), "tune.mid");
    EXPECT_EQ(grid().cellText(2, kColumnName), "two.wav");
    EXPECT_EQ(grid().cellText(2, kColumnDuration), "00:01");  // 2 s by the engine's 177780
    // Several, of which one is not playable; a cancelled dialog adds nothing.
    prompts_.queueFiles(
        {dir_->filePath("short.wav"), dir_->filePath("notes.txt"), music_ + "/long.wav"});
    add->trigger();
    EXPECT_EQ(grid().lastFilledRow(), 4);
    EXPECT_EQ(grid().cellText(3, kColumnName), "short.wav");
    EXPECT_EQ(grid().cellText(4, kColumnName), "long.wav");
    EXPECT_EQ(grid().cellText(4, kColumnNumber), "4");
    prompts_.queueFiles({});
    add->trigger();
    EXPECT_EQ(grid().lastFilledRow(), 4);
}

TEST_F(GeneralTabTest, TheListIsKeptAtTheEndAndComesBackAtTheNextStart) {
    // Nothing changed: the end writes nothing.
    showGeneralTab();
    window_.shutDown();
    EXPECT_FALSE(QFile::exists(GeneralPlayer::playlistPath()));
    {
        shell::PlayerObjects objects;
        shell::MainWindow window{objects};
        shell::GeneralPlayerSide side{window, objects};
        window.show();
        window.tabBar()->setCurrentIndex(1);
        PlaylistGrid& list = *side.player().grid();
        list.setCellText(1, kColumnPath, music_ + "/long.wav");
        list.setCellText(1, kColumnName, "long.wav");
        window.shutDown();
        EXPECT_FALSE(list.hasUnsavedEdits());
    }
    ASSERT_TRUE(QFile::exists(GeneralPlayer::playlistPath()));
    EXPECT_TRUE(prompts_.shown().isEmpty()) << "kept without a word";
    // The next start shows it.
    shell::PlayerObjects objects;
    shell::MainWindow window{objects};
    shell::GeneralPlayerSide side{window, objects};
    window.show();
    window.tabBar()->setCurrentIndex(1);
    EXPECT_EQ(side.player().grid()->cellText(1, kColumnName), "long.wav");
    window.shutDown();
}

// The list kept at the end is on the disk: a power cut right after leaves it, not the list
// saved before it.
TEST_F(GeneralTabTest, TheListKeptAtTheEndOutlivesAPowerCutRightAfter) {
    ovax::testing::PowerCutDisk disk(ui::DataFolder().toStdString());
    if (disk.needsRoot()) {
        GTEST_SKIP() << disk.why();
    }
    ASSERT_TRUE(disk.mounted()) << disk.why();
    showGeneralTab();
    putSong(1, music_ + "/long.wav");
    general().savePlaylist();
    putSong(2, music_ + "/sub/deep.wav");
    window_.shutDown();
    ASSERT_TRUE(disk.cutPowerAndRemount()) << disk.why();
    PlaylistGrid readBack;
    ASSERT_TRUE(readBack.load(GeneralPlayer::playlistPath())) << "no list after the power cut";
    EXPECT_EQ(readBack.cellText(2, kColumnName), "deep.wav") << "the list saved before";
}

// A list that cannot be kept at the end (the disk is full) is not lost without a word: a
// box says so when the window closes, a line on stderr when a signal ends the program (no
// box then: nobody is there to answer it). The list saved before stays as it was.
TEST_F(GeneralTabTest, AListThatCannotBeKeptAtTheEndIsToldOf) {
    ovax::testing::PowerCutDisk disk(ui::DataFolder().toStdString(), 2048);
    if (disk.needsRoot()) {
        GTEST_SKIP() << disk.why();
    }
    ASSERT_TRUE(disk.mounted()) << disk.why();
    showGeneralTab();
    putSong(1, music_ + "/long.wav");
    general().savePlaylist();
    const QByteArray saved = bytesOf(GeneralPlayer::playlistPath());
    ASSERT_FALSE(saved.isEmpty());
    {
        // Down to the last byte: the new list needs a block or two.
        const int filler = ::open((disk.path() / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(filler, 0);
        const std::string block(64 * 1024, 'x');
        for (std::size_t size = block.size(); size > 0; size /= 2) {
            while (::write(filler, block.data(), size) == ssize_t(size)) {
            }
        }
        ::fsync(filler);
        ::close(filler);
    }
    for (const bool bySignal : {false, true}) {
        prompts_.clear();
        QTemporaryFile log;
        ASSERT_TRUE(log.open());
        {
            shell::PlayerObjects objects;
            shell::MainWindow window{objects};
            shell::GeneralPlayerSide side{window, objects};
            window.show();
            window.tabBar()->setCurrentIndex(1);
            side.player().grid()->setCellText(2, kColumnName, "deep.wav");
            std::fflush(stderr);
            const int standardError = ::dup(STDERR_FILENO);
            ::dup2(log.handle(), STDERR_FILENO);
            if (bySignal) {
                // As the program runs it: the signal ends the event loop from within, then
                // the shutdown follows.
                QTimer deadline;
                deadline.setSingleShot(true);
                QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(1); });
                deadline.start(5000);
                QTimer::singleShot(0, &window, [&window] { window.endFromOutside(); });
                EXPECT_EQ(QCoreApplication::exec(), 0) << "the signal did not end the loop";
            }
            window.shutDown();
            std::fflush(stderr);
            ::dup2(standardError, STDERR_FILENO);
            ::close(standardError);
        }
        log.seek(0);  // stderr wrote through the same file offset
        const QString logged = QString::fromLocal8Bit(log.readAll());
        int boxes = 0;
        for (const auto& shown : prompts_.shown()) {
            if (shown.text.startsWith(texts::notKeptAtEnd())) {
                ++boxes;
                EXPECT_TRUE(shown.text.contains("No space left")) << shown.text.toStdString();
                EXPECT_TRUE(shown.text.endsWith(GeneralPlayer::playlistPath()));
            }
        }
        EXPECT_EQ(boxes, bySignal ? 0 : 1) << "by signal: " << bySignal;
        EXPECT_EQ(logged.contains(texts::notKeptAtEnd() + "\nNo space left"), bySignal)
            << logged.toStdString();
        EXPECT_EQ(bytesOf(GeneralPlayer::playlistPath()), saved);
    }
}

TEST_F(GeneralTabTest, TheEndNeverWritesOverAPlaylistThatDidNotLoad) {
    const QByteArray damaged = QByteArray("EGRD") + QByteArray(600, '\x7f');
    {
        QFile file(GeneralPlayer::playlistPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    showGeneralTab();
    putSong(1, music_ + "/long.wav");
    window_.shutDown();
    // The damaged file went aside on load; the list written at the end is a new file.
    const QStringList aside = keptAside();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(aside[0]), damaged);
    EXPECT_NE(bytesOf(GeneralPlayer::playlistPath()), damaged);
    PlaylistGrid readBack;
    EXPECT_TRUE(readBack.load(GeneralPlayer::playlistPath()));
    EXPECT_EQ(readBack.cellText(1, kColumnName), "long.wav");
    QFile::remove(aside[0]);
}

TEST_F(GeneralTabTest, AFailedSaveSaysWhatFailed) {
    showGeneralTab();
    // A folder stands where the file would go.
    ASSERT_TRUE(QDir().mkpath(GeneralPlayer::playlistPath() + "/inside"));
    general().saveButton()->click();
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "错误");
    EXPECT_EQ(prompts_.shown()[0].icon, ui::Icon::Error);
    EXPECT_TRUE(prompts_.shown()[0].text.endsWith(GeneralPlayer::playlistPath()));
    EXPECT_FALSE(prompts_.shown()[0].parentOnTop);
    EXPECT_TRUE(ui::staysOnTop(&window_));
    EXPECT_TRUE(QDir(GeneralPlayer::playlistPath()).removeRecursively());
}

TEST_F(GeneralTabTest, AnEmptyListPlaysNothingInAnyMode) {
    showGeneralTab();
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        prompts_.clear();
        general().modeBox()->setCurrentIndex(mode);
        // A song plays; the list is cleared while it plays, which leaves one empty row.
        putSong(1, dir_->filePath("short.wav"));
        grid().setCursor(1, 2);
        doubleClick(1);
        ASSERT_TRUE(window_.playOrderTimer()->isActive());
        general().clearButton()->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window_.playOrderTimer()->isActive(); }, 8000));
        ASSERT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(prompts_.shown()[0].title, "提示");
        // The empty row itself starts nothing.
        doubleClick(1);
        EXPECT_FALSE(window_.playOrderTimer()->isActive());
        EXPECT_EQ(prompts_.shown().size(), 1);
    }
}

TEST_F(GeneralTabTest, WindowRefusesToCloseWhileADropIsMeasured) {
    showGeneralTab();
    bool closed = true;
    bool tried = false;
    QTimer::singleShot(0, &window_, [&] {
        tried = true;
        closed = window_.close();
        // A second drop meanwhile is refused.
        general().filesDropped({dir_->filePath("short.wav"), dir_->filePath("two.wav")});
    });
    general().filesDropped({music_ + "/long.wav", music_ + "/tune.mid"});
    EXPECT_TRUE(tried);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(grid().lastFilledRow(), 2);
    EXPECT_EQ(grid().cellText(2, 2), "tune.mid");
    EXPECT_TRUE(window_.close());
}

// The playlist's largest file is read aside while the window answers: what comes meanwhile
// neither closes the window nor changes or saves the list the file is about to replace.
TEST_F(GeneralTabTest, WhileALongListIsReadNothingChangesOrSavesTheListItReplaces) {
    const int songs = kMaxGridRows - 1;
    GridModel list;
    list.resize(songs + 1, 4);
    for (int r = 1; r <= songs; ++r) {
        list.setText(r, kColumnNumber, std::to_string(r));
        list.setText(r, kColumnPath, "/音乐/" + std::to_string(r) + ".mp3");
        list.setText(r, kColumnName, std::to_string(r) + ".mp3");
        list.setText(r, kColumnDuration, "03:05");
    }
    const std::string bytes = encodeGridFile(list);
    QFile file(GeneralPlayer::playlistPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), qint64(bytes.size())), qint64(bytes.size()));
    file.close();

    bool tried = false;
    bool closed = true;
    QTimer::singleShot(0, &window_, [&] {
        tried = true;
        EXPECT_FALSE(grid().isEnabled());
        closed = window_.close();
        general().filesDropped({dir_->filePath("short.wav"), dir_->filePath("two.wav")});
        general().saveButton()->click();
        general().clearButton()->click();
    });
    showGeneralTab();
    EXPECT_TRUE(tried);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(prompts_.shown().isEmpty());
    const QByteArray after = bytesOf(GeneralPlayer::playlistPath());
    EXPECT_TRUE(after.toStdString() == bytes) << "the file now has " << after.size() << " bytes";
    EXPECT_EQ(grid().gridRowCount(), songs + 1);
    EXPECT_EQ(grid().cellText(songs, kColumnName), QString::number(songs) + ".mp3");
    EXPECT_EQ(grid().cellText(0, kColumnName), "歌曲名称");
    EXPECT_FALSE(grid().hasUnsavedEdits());
    // Afterwards the list and the window are the host's again.
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_TRUE(general().saveButton()->isEnabled());
    general().filesDropped({dir_->filePath("short.wav")});
    EXPECT_TRUE(grid().hasUnsavedEdits());
    EXPECT_TRUE(window_.close());
}

TEST_F(GeneralTabTest, DoubleClickStopsAPlayingShowRowAtOnce) {
    audio::AudioChannel& show = objects_.showChannel();
    playShowRow();
    showGeneralTab();
    // The row goes on playing under the general tab.
    const std::int32_t before = show.getPosition();
    EXPECT_TRUE(QTest::qWaitFor([&] { return show.getPosition() > before; }, 3000));

    putSong(1, dir_->filePath("two.wav"));
    grid().setCursor(1, 2);
    doubleClick(1);
    expectShowPlayerStopped();
    const std::int32_t stoppedAt = show.getPosition();
    QTest::qWait(300);
    EXPECT_EQ(show.getPosition(), stoppedAt);

    EXPECT_EQ(host().url(), dir_->filePath("two.wav"));
    EXPECT_TRUE(window_.playOrderTimer()->isActive());
    EXPECT_EQ(window_.playOrderTimer()->interval(), 100);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host().position() > 0.0; }, 5000));
}

// Songs whose names are not UTF-8 (GBK bytes from a Windows archive, damaged bytes), dropped
// from a file manager as their byte URLs: their rows read the names, the engine or the media
// component (MIDI, video) measures them, and they play from the playlist.
TEST_F(GeneralTabTest, SongsWhoseNamesAreNotUtf8AreMeasuredAndPlay) {
    namespace fs = std::filesystem;
    const QByteArray folder = QFile::encodeName(dir_->filePath("names"));
    fs::create_directories(folder.toStdString());
    struct Song {
        QByteArray path;
        QString from;
        QString length;
        int seconds;
    };
    const Song songs[] = {
        {folder + "/\xBB\xE9\xC0\xF1\xBD\xF8\xD0\xD0\xC7\xFA.wav", dir_->filePath("two.wav"),
         "00:01", 2},
        {folder + "/\xFF\xFE\x80 \xC3.wav", dir_->filePath("two.wav"), "00:01", 2},
        {folder + "/\xC7\xFA.mid", music_ + "/tune.mid", "00:03", 3},
    };
    QMimeData data;
    QList<QUrl> urls;
    for (const Song& song : songs) {
        fs::copy_file(QFile::encodeName(song.from).toStdString(), song.path.toStdString());
        urls << QUrl::fromEncoded("file://" + song.path.toPercentEncoding("/"));
    }
    data.setUrls(urls);
    showGeneralTab();
    const QPoint at(window_.width() / 2, window_.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window_, &drop);
    EXPECT_EQ(grid().cellText(1, 2), "婚礼进行曲.wav");
    EXPECT_EQ(grid().cellText(3, 2), "曲.mid");
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const Song& song = songs[row - 1];
        EXPECT_EQ(grid().cellText(row, 3), song.length);
        EXPECT_EQ(ui::fileSystemPath(grid().cellText(row, 1)), song.path.toStdString());
        grid().setCursor(row, 2);
        doubleClick(row);
        EXPECT_EQ(host().duration(), song.seconds);
        EXPECT_TRUE(QTest::qWaitFor([&] { return host().position() > 0; }, 3000));
    }
}

TEST_F(GeneralTabTest, SequentialModeMovesOnWithTheRealComponent) {
    showGeneralTab();
    // A song of exactly two seconds, then one of 1.5 s, then back to the first.
    putSong(1, dir_->filePath("two.wav"));
    putSong(2, dir_->filePath("short.wav"));
    grid().setGridRowCount(3);
    general().modeBox()->setCurrentIndex(1);
    grid().setCursor(1, 2);
    doubleClick(1);
    EXPECT_EQ(host().duration(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid().cursorRow() == 2; }, 8000))
        << "position " << host().position() << " of " << host().duration();
    EXPECT_EQ(host().url(), dir_->filePath("short.wav"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid().cursorRow() == 1; }, 8000))
        << "position " << host().position() << " of " << host().duration();
    EXPECT_EQ(host().url(), dir_->filePath("two.wav"));
}

}  // namespace
}  // namespace ovax::general
