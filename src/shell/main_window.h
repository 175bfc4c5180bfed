#pragma once
// The main window: the top banner with the version and the help link, the tab bar of the
// two players, the dedicated player's panel, the bottom banner and the status bar. The
// general player's controls join the window through GeneralSide.

#include <QKeySequence>
#include <QSize>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QSettings;
class QScrollArea;
class QStatusBar;
class QTabBar;
class QTimer;

namespace ovax::player {
class PlayerController;
class PlayerPanel;
}  // namespace ovax::player

namespace ovax::shell {

class GeneralSide;
class OutputMenu;
class PlayerObjects;

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The client area of the window's default size, for which the layout's places are
    // given; with a 3-pixel border and a 23-pixel caption the window measures 806 x 597
    // outside. The window can be resized; the grids take the extra room.
    static constexpr int kClientWidth = 800;
    static constexpr int kClientHeight = 571;
    static constexpr int kOuterWidth = 806;
    static constexpr int kOuterHeight = 597;
    // The banners give up some of their height before the spectrum does, in a window lower
    // than the default.
    static constexpr int kTopBannerHeight = 63;
    static constexpr int kTopBannerGive = 27;
    static constexpr int kBottomBannerHeight = 44;
    static constexpr int kBottomBannerGive = 16;
    static constexpr int kSpectrumGive = 21;  // the player panel's share
    // The smallest window that shows every control whole; at QT_SCALE_FACTOR=2 a 1920 x 1080
    // screen (960 x 540) holds it with its title bar.
    static constexpr QSize kMinimumSize{
        600, kClientHeight - kTopBannerGive - kBottomBannerGive - kSpectrumGive};

    explicit MainWindow(PlayerObjects& objects, QWidget* parent = nullptr);
    ~MainWindow() override;

    player::PlayerPanel& playerPanel() { return *panel_; }
    player::PlayerController& player() { return *player_; }
    QTabBar* tabBar() const { return tabBar_; }                 // 选择夹2
    QTimer* playOrderTimer() const { return playOrderTimer_; }  // 播放顺序时钟
    QString statusText() const;
    // The sound output choice, opened by a right click on the status bar or 音乐频谱.
    OutputMenu& outputMenu() { return *outputMenu_; }
    QStatusBar* statusBar() const { return statusBar_; }

    // The general player plugs in here (not owned; nullptr to unplug).
    void setGeneralSide(GeneralSide* side);

    // Start-up step 1: the top edge at (screen height - 43 - window height) / 2. On a screen too
    // small for the window, the window shrinks to the screen's free area (its layout scrolls below
    // its smallest size), and its title bar stays on the screen.
    void placeVertically();
    // The surface that holds every control of the window, in the layout's coordinates.
    QWidget* canvas() const { return canvas_; }
    // Where the screen's free area cannot hold the window: the window takes that area less
    // its title bar and borders, and its layout shrinks, or scrolls where even the smallest
    // layout does not fit. Nothing where the window fits.
    void fitToScreen(const QRect& available);
    // The window's size for the next start (kept at the program's end, taken back before
    // start-up step 1).
    void keepSize(QSettings& settings) const;
    void restoreKeptSize(const QSettings& settings);
    // The scrolling area of a window fitted to a small screen; nullptr where it fits.
    QScrollArea* scroller() const { return scroller_; }
    // The drop target (拖放对象): dropped files go to the general player, and are taken only
    // while its tab is shown.
    void setDropTarget(bool registered);
    bool isDropTarget() const { return acceptDrops(); }
    // While blocked (an import is measuring files), the window refuses to close.
    void setCloseBlocked(bool blocked) { closeBlocked_ = blocked; }

    // The help page installed with the program, which the link box names and opens.
    static QString helpPagePath();
    QUrl helpUrl() const;
    void openHelp();
    // The main window's keys: they press 打开ovx文件按钮 and 进入编辑器按钮; F1 opens the help.
    static QKeySequence openShowKey();
    static QKeySequence enterEditorKey();
    // Tests replace the desktop's URL opener.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { openUrl_ = std::move(opener); }

    // A close asked for by the user while a row plays: true when the user wants to quit
    // all the same. The default answer keeps playing.
    bool confirmCloseWhilePlaying();

    // The shutdown sequence, run once as the window goes.
    void shutDown();
    // A request from outside to end (a signal): the fades stop where they are, the window
    // closes and the event loop ends; the shutdown sequence follows as after a close.
    void endFromOutside();

    void SwitchTab(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    static constexpr int kGeneralTab = 1;
    static constexpr const char* kSizeKey = "mainWindow/size";
    bool generalTabShown() const;
    void buildBanners();
    void layOut();
    void setStatusText(const QString& text);
    void refit();
    void installKeys();  // main_window_keys.cpp
    // Opens url with the desktop's opener; says where the manual is when nothing opens it.
    bool openWithDesktop(const QUrl& url);
    void tellWhereHelpIs();

    PlayerObjects& objects_;
    GeneralSide* general_ = nullptr;
    QWidget* canvas_ = nullptr;
    QScrollArea* scroller_ = nullptr;  // only on a screen too small for the window
    QLabel* banner_ = nullptr;
    QLabel* version_ = nullptr;
    QLabel* linkBox_ = nullptr;
    QTabBar* tabBar_ = nullptr;
    player::PlayerPanel* panel_ = nullptr;
    player::PlayerController* player_ = nullptr;
    QLabel* bottomBanner_ = nullptr;
    QLabel* bottomText_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    OutputMenu* outputMenu_ = nullptr;
    QTimer* playOrderTimer_ = nullptr;
    bool closeBlocked_ = false;
    bool shutDownDone_ = false;
    bool endedFromOutside_ = false;  // a signal made the program end
    std::function<bool(const QUrl&)> openUrl_;
};

}  // namespace ovax::shell
