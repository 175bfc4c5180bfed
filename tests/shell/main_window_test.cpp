// The main window: its layout by control name, tab switching, tooltips, the help link, drops
// and the shutdown sequence.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "audio/bar_spectrum_view.h"
#include "editor/editor_window.h"
#include "player/info_group.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "player/show_loader.h"
#include "shell/command_line.h"
#include "shell/general_side.h"
#include "shell/layout_check.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"
#include "ui/window_flags.h"

namespace ovax::shell {
namespace {

// Records the general player's calls with the window's state at each.
class RecordingGeneralSide final : public GeneralSide {
public:
    // Holds the window by reference, so each recorded call can read the window's state at the
    // moment it arrives rather than after the tab switch is over.
    explicit RecordingGeneralSide(MainWindow& window) : window_(window) {}
    QStringList calls;

    void closeHostedPlayer() override { note("close"); }
    void loadPlaylist() override { note("load"); }
    // The expected parent is the window's canvas, not the window itself. A different widget is
    // recorded under another name, so the list comparison in the test fails on it.
    void openHostedPlayer(QWidget* mainWindow) override {
        note(mainWindow == window_.canvas() ? "open" : "open(wrong parent)");
    }
    void writePlaylistHeader() override { note("header"); }
    // Recorded without the state digits, because the tests drop these entries by exact match on
    // "refit" and how many arrive depends on window moves.
    void refitHostedPlayer() override { calls << "refit"; }
    // The paths of one drop are joined with semicolons into one entry, so a drop split over
    // several calls would show up as several entries.
    void filesDropped(const QStringList& paths) override { calls << "drop " + paths.join(';'); }

private:
    // name[on top, panel shown, drop target]
    void note(const QString& name) {
        // The three booleans print as 1 or 0 in the order given above: "open[101]" means on top,
        // panel hidden, drops accepted.
        calls << QStringLiteral("%1[%2%3%4]")
                     .arg(name)
                     .arg(ui::staysOnTop(&window_))
                     .arg(window_.playerPanel().isVisible())
                     .arg(window_.acceptDrops());
    }
    MainWindow& window_;
};

class MainWindowTest : public ::testing::Test {
protected:
    // The table engine is one instance for the whole process. Without closing here, a show left
    // open under the alias "opened" would still be there for the next test.
    void TearDown() override { storage::TableEngine::instance().closeAll(); }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* w = window_.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QRect placeIn(QWidget* w, QWidget* frame) {
        return QRect(w->mapTo(frame, QPoint(0, 0)), w->size());
    }
    // A show of one row opened through 打开ovx文件 (kept in dir), the window shown and active.
    void openAOneRowShowAndActivate(const QTemporaryDir& dir) {
        const QString show = dir.filePath("k.ovx");
        ASSERT_TRUE(testing::writeShow(show, {testing::row("拥抱", "", "/m/a.mp3")}));
        prompts_.queueFile(show);
        window_.playerPanel().openButton()->click();
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    // Whether Ctrl+E, pressed in to, shows the (modal) editor; it is closed again at once.
    static bool ctrlEEntersTheEditor(QWidget* to) {
        QStandardPaths::setTestModeEnabled(true);  // the editor keeps its catalogue there
        bool editorShown = false;
        QTimer::singleShot(100, [&editorShown] {
            if (QWidget* editor = QApplication::activeModalWidget()) {
                editorShown = editor->objectName() == "EditorWindow";
                editor->close();
            }
        });
        QTimer::singleShot(3000, [] {  // a deadline should the editor not close
            if (QWidget* editor = QApplication::activeModalWidget()) {
                editor->close();
            }
        });
        QTest::keyClick(to, Qt::Key_E, Qt::ControlModifier);
        QStandardPaths::setTestModeEnabled(false);
        return editorShown;
    }

    // Declaration order matters: the window is built last, from objects_, and destroyed first, so
    // the prompts and the player objects are there for its whole life.
    ui::ScriptedPrompts prompts_;
    PlayerObjects objects_;
    MainWindow window_{objects_};
};

TEST_F(MainWindowTest, ControlsSitWhereTheLayoutPutsThem) {
    EXPECT_EQ(window_.size(), QSize(800, 571));  // the client area of the 806 x 597 window
    const std::pair<const char*, QRect> inWindow[] = {
        {"图片框1", {0, 0, 805, 63}},    {"超级链接框1", {593, 9, 192, 24}},
        {"选择夹2", {0, 63, 800, 22}},   {"选择夹1", {0, 84, 800, 441}},
        {"图片框2", {-1, 504, 805, 44}}, {"状态条1", {0, 551, 800, 20}},
    };
    // A missing control has already been reported by control(), so it is only skipped here and the
    // remaining places are still checked.
    for (const auto& [name, rect] : inWindow) {
        if (QWidget* w = control(name)) {
            EXPECT_EQ(placeIn(w, &window_), rect) << name;
        }
    }
    // The places below are relative to this panel, so moving the panel as a whole does not change
    // them.
    QWidget* panel = control("选择夹1");
    const std::pair<const char*, QRect> inPanel[] = {
        {"高级表格1", {1, 2, 495, 386}},         {"分组框2", {500, 6, 295, 71}},
        {"分组框1", {498, 79, 299, 242}},        {"进入编辑器按钮", {497, 325, 60, 60}},
        {"打开ovx文件按钮", {557, 325, 60, 60}}, {"播放暂停按钮", {617, 325, 60, 60}},
        {"停止按钮", {677, 325, 60, 60}},        {"主持模式按钮", {737, 325, 60, 60}},
        {"清除格式按钮", {736, 386, 61, 32}},    {"播放进度条", {66, 392, 670, 23}},
    };
    for (const auto& [name, rect] : inPanel) {
        if (QWidget* w = control(name)) {
            EXPECT_EQ(placeIn(w, panel), rect) << name;
        }
    }
    EXPECT_EQ(placeIn(control("图片框3"), control("分组框2")), QRect(3, 13, 289, 55));
    EXPECT_EQ(placeIn(control("透明标签2"), control("图片框2")), QRect(40, 8, 712, 28));
    // For these two labels only the top left corner is fixed; their size is not compared.
    EXPECT_EQ(control("透明标签1")->mapTo(control("图片框1"), QPoint()), QPoint(547, 29));
    EXPECT_EQ(control("标签2")->mapTo(panel, QPoint()), QPoint(10, 392));
}

TEST_F(MainWindowTest, OnAScreenTooSmallTheWindowShrinksAndItsLayoutScrolls) {
    // Where the window fits, nothing changes.
    window_.fitToScreen({0, 0, 1366, 738});
    EXPECT_EQ(window_.size(), QSize(800, 571));
    EXPECT_EQ(window_.scroller(), nullptr);
    EXPECT_EQ(window_.canvas()->parentWidget(), &window_);
    // QT_SCALE_FACTOR=2 on a 1366 x 768 screen: 683 x 384, less the title bar and borders.
    window_.fitToScreen({0, 0, 683, 384});
    // The 806 x 597 outer size around an 800 x 571 client area leaves 6 for the borders and 26
    // with the title bar: 683 - 6 = 677 and 384 - 26 = 358.
    EXPECT_EQ(window_.size(), QSize(677, 358));
    // The scroll area exists only once the window had to shrink; after the first, roomy fit it was
    // still null.
    QScrollArea* scroller = window_.scroller();
    ASSERT_NE(scroller, nullptr);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    // The controls at the far corners and edges can be brought into view whole, the second
    // tab as well, and the layout is kept.
    const auto reachable = [&](QWidget* w, const QRect& part) {
        // The centre is taken in canvas coordinates, which scrolling does not change. Half the
        // size plus one is then asked for as margin on each side, the one making up for the halves
        // being rounded down: a part 60 wide gets a margin of 31.
        const QPoint centre = w->mapTo(window_.canvas(), part.center());
        scroller->ensureVisible(centre.x(), centre.y(), part.width() / 2 + 1,
                                part.height() / 2 + 1);
        // Mapped only after the scrolling, since the position in the viewport is what the
        // scrolling changes.
        const QRect shown(w->mapTo(scroller->viewport(), part.topLeft()), part.size());
        return scroller->viewport()->rect().contains(shown);
    };
    for (const char* name :
         {"超级链接框1", "主持模式按钮", "清除格式按钮", "进入编辑器按钮", "标签2"}) {
        QWidget* w = control(name);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(reachable(w, w->rect())) << name;
    }
    // Only the second tab's own rectangle is asked for: the bar is 800 wide and could never fit
    // whole into a window of 677.
    EXPECT_TRUE(reachable(window_.tabBar(), window_.tabBar()->tabRect(1))) << "通用播放器";
    // Measured against the canvas, because the scrolling above has moved the canvas within the
    // window.
    EXPECT_EQ(placeIn(control("选择夹2"), window_.canvas()), QRect(0, 63, 800, 22));
}

// The controls a host must see whole, none over another, at every size of the window.
const QStringList kWindowControls = {
    "超级链接框1",    "选择夹2",         "高级表格1",    "分组框2",   "分组框1",
    "进入编辑器按钮", "打开ovx文件按钮", "播放暂停按钮", "停止按钮",  "主持模式按钮",
    "清除格式按钮",   "标签2",           "播放进度条",   "透明标签2", "状态条1",
};

TEST_F(MainWindowTest, TheWindowResizesAndTheGridTakesTheRoom) {
    EXPECT_LT(window_.minimumSize().width(), MainWindow::kClientWidth);
    EXPECT_LT(window_.minimumSize().height(), MainWindow::kClientHeight);
    EXPECT_GT(window_.maximumSize().width(), 1920);
    window_.player().loader().setUpGrid();  // as at the start
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    QWidget* grid = control("高级表格1");
    QWidget* hostMode = control("主持模式按钮");
    QWidget* slider = control("播放进度条");
    const QSize sizes[] = {
        {800, 571}, {1280, 900}, {1900, 1000}, {700, 540}, window_.minimumSize()};
    for (const QSize& size : sizes) {
        window_.resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(window_.size(), size);
        EXPECT_EQ(window_.scroller(), nullptr) << testing::sizeText(size);
        EXPECT_EQ(testing::layoutFaults(window_, kWindowControls), QStringList())
            << testing::sizeText(size);
        // The right-hand column keeps to the right edge and its size, the progress row to
        // the bottom banner; the grid and the slider take what is left.
        const QRect hostPlace = testing::placeInWindow(hostMode, &window_);
        EXPECT_EQ(hostPlace.size(), QSize(60, 60)) << testing::sizeText(size);
        EXPECT_EQ(window_.width() - hostPlace.right(), 800 - 796) << testing::sizeText(size);
        EXPECT_EQ(control("分组框1")->size(), QSize(299, 242)) << testing::sizeText(size);
        const QRect gridPlace = testing::placeInWindow(grid, &window_);
        EXPECT_EQ(gridPlace.width(), 495 + size.width() - 800) << testing::sizeText(size);
        // Its room beyond the default goes to 播放提示 and 歌曲名称, as 140 to 175.
        auto* table = static_cast<QTableWidget*>(grid);
        const int extra = std::max(size.width() - 800, 0);
        const QList<int> widths = {table->columnWidth(0), table->columnWidth(1),
                                   table->columnWidth(2), table->columnWidth(3)};
        EXPECT_EQ(widths,
                  QList<int>({40, 120, 140 + extra * 140 / 315, 175 + extra - extra * 140 / 315}))
            << testing::sizeText(size);
        if (size.height() >= 571) {
            EXPECT_EQ(gridPlace.height(), 386 + size.height() - 571) << testing::sizeText(size);
        }
        const QRect sliderPlace = testing::placeInWindow(slider, &window_);
        EXPECT_EQ(sliderPlace.width(), 670 + size.width() - 800) << testing::sizeText(size);
        if (size.height() >= 571) {
            EXPECT_EQ(
                testing::placeInWindow(control("透明标签2"), &window_).top() - sliderPlace.bottom(),
                512 - 498)
                << testing::sizeText(size);
        }
    }
    // Back at the default size, every place is the layout's again (checked above at start).
    window_.resize(800, 571);
    QCoreApplication::processEvents();
    EXPECT_EQ(testing::placeInWindow(grid, &window_), QRect(1, 86, 495, 386));
    EXPECT_EQ(testing::placeInWindow(hostMode, &window_), QRect(737, 409, 60, 60));
}

TEST_F(MainWindowTest, TheSizeIsKeptForTheNextStart) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath("ovax-player.conf"), QSettings::IniFormat);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    window_.resize(1100, 700);
    QCoreApplication::processEvents();
    window_.keepSize(settings);

    PlayerObjects objects;
    MainWindow next(objects);
    EXPECT_EQ(next.size(), QSize(800, 571));
    next.restoreKeptSize(settings);
    EXPECT_EQ(next.size(), QSize(1100, 700));
    EXPECT_EQ(testing::placeInWindow(next.findChild<QWidget*>("高级表格1"), &next).size(),
              QSize(495 + 300, 386 + 129));
    // A kept size larger than the screen gives way to it.
    next.fitToScreen({0, 0, 1000, 650});
    EXPECT_EQ(next.size(), QSize(1000 - 6, 650 - 26));
    EXPECT_EQ(next.scroller(), nullptr);
    EXPECT_EQ(testing::layoutFaults(next, kWindowControls), QStringList());
    // A maximised window keeps the size it goes back to.
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    next.showMaximized();
    QTest::qWait(50);
    next.keepSize(settings);
    EXPECT_EQ(settings.value("mainWindow/size").toSize(), next.normalGeometry().size());
}

TEST_F(MainWindowTest, TextsAndStartState) {
    QTabBar* tabs = control<QTabBar>("选择夹2");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), "专用播放器");
    EXPECT_EQ(tabs->tabText(1), "通用播放器");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(control<QLabel>("透明标签1")->text(), "版本: 2.6");
    EXPECT_TRUE(control<QLabel>("透明标签2")
                    ->text()
                    .startsWith("是您婚庆、礼仪、主持等活动的最佳配乐工具   "));
    EXPECT_EQ(control<QGroupBox>("分组框1")->title(), "播放信息");
    EXPECT_EQ(control<QGroupBox>("分组框2")->title(), "音乐频谱");
    EXPECT_EQ(control<QPushButton>("清除格式按钮")->text(), "清除格式");
    EXPECT_EQ(control<QLabel>("标签2")->text(), "播放进度");
    EXPECT_EQ(window_.statusText(),
              " 双击行播放音乐、单击行显示文件信息、‘清除格式’按钮清除播放背景色、‘主持模式’按钮"
              "平滑降低音量至指定值。软件支持MP3、WMA、WAV格式");
    // Looking them up as QTimer works because findChild searches all child objects, not just
    // widgets. None may run before something is played.
    for (const char* name : {"循环播放时钟", "更新播放进度条时钟", "频谱时钟", "播放顺序时钟"}) {
        QTimer* timer = control<QTimer>(name);
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->isActive()) << name;
    }
    // With no show open, the grid and the buttons that act on a show are off; entering the editor
    // and opening a file stay possible.
    for (const char* name :
         {"高级表格1", "播放暂停按钮", "停止按钮", "主持模式按钮", "清除格式按钮"}) {
        EXPECT_FALSE(control(name)->isEnabled()) << name;
    }
    EXPECT_TRUE(control("进入编辑器按钮")->isEnabled());
    EXPECT_TRUE(control("打开ovx文件按钮")->isEnabled());
    EXPECT_FALSE(ui::staysOnTop(&window_));
}

TEST_F(MainWindowTest, ButtonTooltipsAreRebuiltAtEveryMouseMove) {
    window_.show();
    QWidget* stop = control("停止按钮");
    QTest::mouseMove(stop, QPoint(10, 10));
    EXPECT_EQ(
        stop->toolTip(),
        "    由于停止时要进行声音淡出，所以该按钮存在一起的\n延迟现象。延迟程度取决于淡出设定值。");

    QWidget* host = control("主持模式按钮");
    auto* hostVolume = control<ui::SpinEdit>("主持音量编辑框");
    // Each move goes to a new point, 20 and then 21, so that the second one is a real movement.
    // The tooltip must then carry the volume typed just before it, which shows it is not built
    // once and kept.
    int x = 20;
    for (const char* volume : {"30", "45"}) {
        hostVolume->setText(volume);
        QTest::mouseMove(host, QPoint(x++, 20));
        EXPECT_EQ(host->toolTip(), QStringLiteral("    音量一键降低为歌曲音量的") + volume +
                                       "%，再次点击恢复音量。用于主持人解说\n时降低背景音量。");
    }
}

TEST_F(MainWindowTest, SwitchingTabs) {
    RecordingGeneralSide general(window_);
    window_.setGeneralSide(&general);
    window_.show();
    QTabBar* tabs = window_.tabBar();

    tabs->setCurrentIndex(1);
    // On top and the panel hidden before the playlist loads; the drop target registered
    // between loading it and opening the media player. (Changing the on-top setting moves
    // the window, which refits; that is not what this looks at.)
    general.calls.removeAll("refit");
    // Read with the digits of note(): the drop flag is still 0 at "load" and 1 from "open" on,
    // while on top is 1 and the panel 0 throughout.
    EXPECT_EQ(general.calls, (QStringList{"load[100]", "open[101]", "header[101]"}));
    EXPECT_TRUE(ui::staysOnTop(&window_));
    EXPECT_FALSE(window_.playerPanel().isVisible());
    EXPECT_TRUE(window_.acceptDrops());
    EXPECT_EQ(window_.statusText(),
              "    双击歌曲名称播放音乐、播放模式为：‘默认’、‘顺序播放’、随机播放’三种模式。"
              "本软件支持MP3、WMA、WAV、AVI、MID格式");

    general.calls.clear();
    // Started by hand so that leaving the tab has a running timer to stop; otherwise the check for
    // an inactive timer below would hold anyway.
    window_.playOrderTimer()->start(100);
    tabs->setCurrentIndex(0);
    general.calls.removeAll("refit");
    // At the close call the window is still on top and still takes drops. Both are 0 only after
    // the switch, so they are cleared later than the general player is closed.
    EXPECT_EQ(general.calls, (QStringList{"close[111]"}));  // the panel shows first
    EXPECT_TRUE(window_.playerPanel().isVisible());
    EXPECT_FALSE(ui::staysOnTop(&window_));
    EXPECT_FALSE(window_.acceptDrops());
    EXPECT_FALSE(window_.playOrderTimer()->isActive());
    EXPECT_TRUE(window_.statusText().startsWith(" 双击行播放音乐"));
}

TEST_F(MainWindowTest, SwitchingTabsLeavesTheShowAlone) {
    QTemporaryDir dir;
    const QString show = dir.filePath("a.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("拥抱", "", "/m/a.mp3")}));
    // Queued before the click, because the open button asks for its file within the click and
    // takes the queued answer.
    prompts_.queueFile(show);
    window_.playerPanel().openButton()->click();
    window_.tabBar()->setCurrentIndex(1);
    window_.tabBar()->setCurrentIndex(0);
    // Selecting the alias works only while its table is open, so this shows that the tab switches
    // did not close the show.
    EXPECT_TRUE(storage::TableEngine::instance().setCurrent("opened"));
    EXPECT_EQ(window_.playerPanel().grid()->cellText(1, 1), "拥抱");
    EXPECT_TRUE(window_.windowTitle().endsWith(show));
}

TEST_F(MainWindowTest, MovesRefitAndDropsReachTheGeneralPlayer) {
    RecordingGeneralSide general(window_);
    window_.setGeneralSide(&general);
    window_.show();
    // Showing the window can already cause refits; they are dropped so that the entry found below
    // comes from the move.
    general.calls.clear();
    window_.move(window_.pos() + QPoint(5, 7));
    QCoreApplication::processEvents();
    EXPECT_TRUE(general.calls.contains("refit"));

    QMimeData data;
    // The second path has a Chinese character and a space, so the check on the recorded paths also
    // covers the decoding of the URLs.
    data.setUrls({QUrl::fromLocalFile("/m/a.mp3"), QUrl::fromLocalFile("/m/歌 b.wma")});
    auto dropOnWindow = [&] {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&window_, &enter);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even when the enter event was refused, so the window has to turn it
        // away in its drop handling too, not just at the enter.
        QCoreApplication::sendEvent(&window_, &drop);
        return enter.isAccepted();
    };
    // The dedicated tab is shown, as after start-up with the drop target registered: the
    // drop is refused and reaches nobody.
    window_.setDropTarget(true);
    general.calls.clear();
    EXPECT_FALSE(dropOnWindow());
    EXPECT_TRUE(general.calls.isEmpty()) << general.calls.join(", ").toStdString();

    window_.tabBar()->setCurrentIndex(1);
    general.calls.clear();
    EXPECT_TRUE(dropOnWindow());
    EXPECT_EQ(general.calls, (QStringList{"drop /m/a.mp3;/m/歌 b.wma"}));
}

// A browser shows a line break as a space, also between two Chinese characters ("不 会"):
// the manual breaks lines only between tags.
TEST(ManualTest, BreaksLinesOnlyBetweenTags) {
    QFile page(MainWindow::helpPagePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    const QString body = text.mid(text.indexOf("<body>"));
    // Keeps an empty or cut-off page from passing merely because there is nothing in it to match.
    ASSERT_GT(body.size(), 1000);
    // The first half finds a break whose last visible character before it is not ">", the second
    // one whose next visible character is not "<". "不\n会" and "</b>\n会" match, "</p>\n<p>" does
    // not.
    static const QRegularExpression kBreakInText(QStringLiteral("[^>\\s]\\s*\\n|\\n\\s*[^<\\s]"));
    QRegularExpressionMatchIterator it = kBreakInText.globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ADD_FAILURE() << "line break in text: "
                      << body.mid(std::max<qsizetype>(0, m.capturedStart() - 20), 40).toStdString();
    }
}

// The man page names every option the program takes and every key, the manual every key:
// the options as --help lists them, the window's keys as the window binds them.
TEST(ManualTest, TheManualAndTheManPageNameEveryOptionAndKey) {
    QFile man(QStringLiteral(OVAX_MAN_PAGE));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    // roff's "\-" is a plain minus.
    const QString manText = QString::fromUtf8(man.readAll()).replace("\\-", "-");
    QFile page(MainWindow::helpPagePath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());

    static const QRegularExpression kOption(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*"));
    QStringList options;
    for (auto it = kOption.globalMatch(helpText()); it.hasNext();) {
        options << it.next().captured();
    }
    ASSERT_TRUE(options.contains("--audio-device")) << options.join(' ').toStdString();
    for (const QString& option : options) {
        EXPECT_TRUE(manText.contains(option)) << "man page: " << option.toStdString();
    }
    const QString windowKeys[] = {MainWindow::openShowKey().toString(),
                                  MainWindow::enterEditorKey().toString(),
                                  QKeySequence(QKeySequence::HelpContents).toString(),
                                  editor::EditorWindow::addSongsKey().toString()};
    for (const QString& key : windowKeys) {
        EXPECT_TRUE(manText.contains(key)) << "man page: " << key.toStdString();
        EXPECT_TRUE(manual.contains(key)) << "manual: " << key.toStdString();
    }
    // The live keys (player/player_keys.h), as each text names them.
    for (const char* key : {"Up", "Down", "Enter", "Space", "Esc", ".B H\n", ".B P\n", "Tab"}) {
        EXPECT_TRUE(manText.contains(QString::fromUtf8(key))) << "man page: " << key;
    }
    for (const char* key : {"↑ / ↓", "Enter", "空格", "Esc", "<td>H</td>", "<td>P</td>", "Tab"}) {
        EXPECT_TRUE(manual.contains(QString::fromUtf8(key))) << "manual: " << key;
    }
}

TEST_F(MainWindowTest, HelpLinkOpensTheInstalledManual) {
    EXPECT_TRUE(QFile::exists(MainWindow::helpPagePath()))
        << MainWindow::helpPagePath().toStdString();
    QList<QUrl> opened;
    // Takes the place of the real opener, so no browser starts; returning true tells the window
    // that the page was opened.
    window_.setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    window_.show();
    auto* link = control<QLabel>("超级链接框1");
    EXPECT_TRUE(link->text().contains(window_.helpUrl().toString()));
    emit link->linkActivated(window_.helpUrl().toString());
    QTest::mouseClick(control("透明标签2"), Qt::RightButton);
    QTest::mouseClick(control("透明标签2"), Qt::LeftButton);
    // Two entries for three actions: the link and the left click each open the manual, the right
    // click does not.
    EXPECT_EQ(opened, (QList<QUrl>{window_.helpUrl(), window_.helpUrl()}));
    EXPECT_TRUE(opened[0].isLocalFile());
    // F1 opens it as well.
    window_.activateWindow();
    // The key press needs the active window for F1 to be handled, so the test waits for activation
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QTest::keyClick(&window_, Qt::Key_F1);
    EXPECT_EQ(opened.size(), 3);
}

TEST_F(MainWindowTest, HelpWithoutABrowserSaysWhereTheManualIs) {
    // The messages of this test are read from this local object, not from the fixture's prompts_.
    ui::ScriptedPrompts prompts;
    // Returning false stands for a system that could not open the page, which leads to the message
    // with the path on a last line of its own.
    window_.setUrlOpener([](const QUrl&) { return false; });
    window_.show();
    emit control<QLabel>("超级链接框1")->linkActivated(window_.helpUrl().toString());
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown()[0].text.endsWith("\n" + MainWindow::helpPagePath()));
    EXPECT_EQ(prompts.shown()[0].title, "提示");
}

// With no browser the desktop's opener ends with an error ("no method available"): the
// window then says in a box where the manual is. The opener is a stand-in on PATH.
TEST_F(MainWindowTest, HelpSaysWhereTheManualIsWhenTheDesktopCannotOpenIt) {
    QTemporaryDir bin;
    const QString calls = bin.filePath("calls");
    const QByteArray path = qgetenv("PATH");
    struct Case {
        const char* what;
        const char* opener;  // the script, or nullptr for none on PATH
        bool boxShown;
    };
    const Case cases[] = {
        {"no method available", "echo \"xdg-open: no method available\" >&2; exit 3", true},
        {"no opener at all", nullptr, true},
        {"a browser shows it", "exit 0", false},
    };
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(bin.filePath("xdg-open"));
        QFile::remove(calls);
        if (c.opener) {
            QFile script(bin.filePath("xdg-open"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n%2\n")
                             .arg(calls, QString::fromUtf8(c.opener))
                             .toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toUtf8() + (c.opener ? ":/usr/bin:/bin" : ""));
        ui::ScriptedPrompts prompts;
        QTest::keyClick(&window_, Qt::Key_F1);
        qputenv("PATH", path);
        if (c.opener) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(calls); }, 5000));
        }
        // The opener's end is heard a moment after it wrote its call.
        (void)QTest::qWaitFor([&] { return !prompts.shown().isEmpty(); }, c.boxShown ? 5000 : 500);
        ASSERT_EQ(prompts.shown().size(), c.boxShown ? 1 : 0);
        if (c.opener) {
            QFile called(calls);
            ASSERT_TRUE(called.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(called.readAll()).trimmed(),
                      window_.helpUrl().toString(QUrl::FullyEncoded));
        }
        if (c.boxShown) {
            EXPECT_TRUE(prompts.shown()[0].text.endsWith("\n" + MainWindow::helpPagePath()));
            EXPECT_EQ(prompts.shown()[0].title, "提示");
        }
    }
}

// Every command of the dedicated tab without the mouse: Tab reaches each picture button,
// which then shows a ring of the highlight colour and is pressed by Space or Enter; a click
// leaves the focus where it was; Ctrl+O and Ctrl+E press 打开ovx文件 and 进入编辑器 (as their
// tooltips say), only while the dedicated tab shows them.
TEST_F(MainWindowTest, EveryCommandOfThePlayerIsReachedByKeys) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(openAOneRowShowAndActivate(dir));
    player::PlayerPanel& panel = window_.playerPanel();
    QWidget* grid = panel.grid();
    grid->setFocus();
    ASSERT_TRUE(grid->hasFocus());

    // A press takes no focus: the keys stay with the grid (let go outside: no click).
    QTest::mousePress(panel.openButton(), Qt::LeftButton);
    EXPECT_TRUE(grid->hasFocus());
    QTest::mouseRelease(panel.openButton(), Qt::LeftButton, {}, QPoint(-5, -5));
    // The buttons on now (stop and host mode wait for a row that plays).
    QList<ui::PictureButton*> buttons;
    for (ui::PictureButton* b :
         {panel.enterEditorButton(), panel.openButton(), panel.playPauseButton(),
          panel.stopButton(), panel.hostModeButton()}) {
        if (b->isEnabled()) {
            buttons << b;
        }
    }
    ASSERT_GE(buttons.size(), 3);

    const auto ring = [](const QImage& image) {  // the pixels of the outer 2-pixel band
        QList<QRgb> band;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (x < 2 || y < 2 || x >= image.width() - 2 || y >= image.height() - 2) {
                    band << image.pixel(x, y);
                }
            }
        }
        return band;
    };
    QHash<QWidget*, QImage> unfocused;
    for (ui::PictureButton* b : buttons) {
        unfocused[b] = b->grab().toImage();
    }
    QList<QWidget*> reached;
    for (int i = 0; i < 30 && reached.size() < buttons.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* b = qobject_cast<ui::PictureButton*>(QApplication::focusWidget());
        if (!b || reached.contains(b)) {
            continue;
        }
        reached << b;
        const QList<QRgb> before = ring(unfocused[b]);
        const QList<QRgb> now = ring(b->grab().toImage());
        const QRgb highlight = b->palette().color(QPalette::Active, QPalette::Highlight).rgb();
        int changed = 0;
        int inHighlight = 0;
        for (int k = 0; k < now.size(); ++k) {
            changed += now[k] != before[k];
            inHighlight += now[k] == highlight;
        }
        EXPECT_GT(changed, now.size() / 2) << b->objectName().toStdString();
        EXPECT_GT(inHighlight, now.size() / 2) << b->objectName().toStdString();
    }
    EXPECT_EQ(reached.size(), buttons.size());

    // Space and Enter press the button that has the focus.
    panel.openButton()->setFocus(Qt::TabFocusReason);
    prompts_.clear();
    QTest::keyClick(panel.openButton(), Qt::Key_Return);
    QTest::keyClick(panel.openButton(), Qt::Key_Space);
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[0].kind, ui::ScriptedPrompts::Kind::OpenFile);

    // Ctrl+O from the grid; under the general tab the panel's buttons are not there.
    EXPECT_TRUE(panel.openButton()->toolTip().contains("Ctrl+O"));
    EXPECT_TRUE(panel.enterEditorButton()->toolTip().contains("Ctrl+E"));
    EXPECT_TRUE(control("超级链接框1")->toolTip().contains("F1"));
    grid->setFocus();
    prompts_.clear();
    QTest::keyClick(grid, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].kind, ui::ScriptedPrompts::Kind::OpenFile);
    window_.tabBar()->setCurrentIndex(1);
    QTest::keyClick(window_.tabBar(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(prompts_.shown().size(), 1);
    window_.tabBar()->setCurrentIndex(0);

    // Ctrl+E enters the editor.
    grid->setFocus();
    EXPECT_TRUE(ctrlEEntersTheEditor(grid));
}

// A number box edits text, but the window's own Ctrl keys still work from it: the desktop's
// line editing would take Ctrl+K (delete to the end) and Ctrl+E (to the end) for itself.
TEST_F(MainWindowTest, TheWindowsCtrlKeysWorkFromANumberBox) {
    QTemporaryDir dir;
    ASSERT_NO_FATAL_FAILURE(openAOneRowShowAndActivate(dir));
    auto* box = control<QAbstractSpinBox>("歌曲音量编辑框");
    ASSERT_TRUE(box && box->isEnabled());
    box->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    const QString before = box->text();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(box->text(), before);
    QWidget* check = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits("ovax::check::ShowCheckDialog")) {
            check = w;
        }
    }
    ASSERT_NE(check, nullptr) << "Ctrl+K did not open the check";
    check->close();
    box->setFocus();

    EXPECT_TRUE(ctrlEEntersTheEditor(QApplication::focusWidget()))
        << "Ctrl+E did not enter the editor";
}

TEST_F(MainWindowTest, ShutdownClosesTheShowAndTheGeneralPlayerFirst) {
    RecordingGeneralSide general(window_);
    window_.setGeneralSide(&general);
    QTemporaryDir dir;
    const QString show = dir.filePath("s.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("拥抱", "", "/m/a.mp3")}));
    prompts_.queueFile(show);
    window_.playerPanel().openButton()->click();
    // Turned on by hand, as the dedicated tab is showing, so that shutDown() has a registered
    // target to take away.
    window_.setDropTarget(true);
    general.calls.clear();

    window_.shutDown();
    ASSERT_FALSE(general.calls.isEmpty());
    // Just the last digit is fixed: drops were still accepted when the general player was closed,
    // so the target is removed after that.
    EXPECT_TRUE(general.calls[0].startsWith("close[") && general.calls[0].endsWith("1]"));
    EXPECT_FALSE(window_.acceptDrops());
    EXPECT_FALSE(storage::TableEngine::instance().setCurrent("opened"));
    // The file is free again for the next start.
    EXPECT_TRUE(storage::TableEngine::instance().open(show.toStdString(), "opened"));
}

TEST_F(MainWindowTest, EnteringTheEditorEmptiesThePlayer) {
    QStandardPaths::setTestModeEnabled(true);  // the editor keeps its catalogue there
    QTemporaryDir dir;
    const QString show = dir.filePath("e.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("拥抱", "", "/m/a.mp3")}));
    prompts_.queueFile(show);
    window_.playerPanel().openButton()->click();
    // Makes sure the show really is open; otherwise the emptied state checked at the end would
    // prove nothing.
    ASSERT_TRUE(window_.playerPanel().clearFormatButton()->isEnabled());
    window_.show();

    bool editorShown = false;
    // Must be set before the click, which does not return until the modal editor closes. The timer
    // fires inside the editor's own event loop and closes it from there.
    QTimer::singleShot(100, [&editorShown] {
        if (QWidget* editor = QApplication::activeModalWidget()) {
            editorShown = true;
            editor->close();
        }
    });
    window_.playerPanel().enterEditorButton()->click();
    EXPECT_TRUE(editorShown);
    EXPECT_FALSE(storage::TableEngine::instance().setCurrent("opened"));
    // The emptied grid keeps one row, the one above the show's entries, which start at row 1.
    EXPECT_EQ(window_.playerPanel().grid()->gridRowCount(), 1);
    EXPECT_FALSE(window_.playerPanel().clearFormatButton()->isEnabled());
    EXPECT_EQ(window_.windowTitle(), ui::ProgramTitle());
    // The test mode is a process-wide switch, so it is turned off again for the tests that follow.
    QStandardPaths::setTestModeEnabled(false);
}

TEST_F(MainWindowTest, CloseIsRefusedWhileBlocked) {
    window_.show();
    window_.setCloseBlocked(true);
    // close() returns false when the window refuses the close event, and the window then stays
    // visible. Once unblocked, the same call goes through.
    EXPECT_FALSE(window_.close());
    EXPECT_TRUE(window_.isVisible());
    window_.setCloseBlocked(false);
    EXPECT_TRUE(window_.close());
}

}  // namespace
}  // namespace ovax::shell
