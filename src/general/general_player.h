#pragma once
// The general player ("通用播放器"): its controls on the main window (the playlist grid
// 高级表格2, the mode list 组合框1 with its label, the save, move and clear buttons), the
// drop import, the play order, and its MediaPlayerHost as the tab switch opens, refits and
// closes it. The shell calls it at the fixed places of the tab switch, window moves, drops
// and shutdown.

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <thread>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace ovax::ui {
class PictureButton;
enum class Icon;
}  // namespace ovax::ui

namespace ovax::general {

struct DropMeasures;
class MediaPlayerHost;
class PlaylistGrid;
class PlayOrder;
class PlayOrderMedia;

// What the general player needs of the rest of the program.
struct GeneralHooks {
    // Stops the dedicated player at once, without a fade, into its stopped state: when a
    // general song starts, and at no other time.
    std::function<void()> stopDedicatedPlayer;
    // While true, the main window refuses to close (files are being measured).
    std::function<void(bool)> blockClose;
    // True while a show row sounds or a fade runs: the general tab's preparation, which
    // holds the UI thread for a moment, waits for a quiet moment.
    std::function<bool()> showIsBusy;
};

class GeneralPlayer : public QObject {
    Q_OBJECT
public:
    // The controls become children of window, under whatever covers them there. host is
    // the general player's process-wide MediaPlayerHost; playOrderTimer is the window's
    // 播放顺序时钟. Audio files are measured with decoders of their own, never through the
    // show channel: only a general song that starts stops the show.
    GeneralPlayer(QWidget* window, MediaPlayerHost& host, QTimer& playOrderTimer,
                  GeneralHooks hooks);
    ~GeneralPlayer() override;

    PlaylistGrid* grid() const { return grid_; }             // 高级表格2
    QComboBox* modeBox() const { return modeBox_; }          // 组合框1
    ui::PictureButton* saveButton() const { return save_; }  // 保存按钮
    ui::PictureButton* upButton() const { return up_; }      // 按钮1
    ui::PictureButton* downButton() const { return down_; }  // 按钮2
    QPushButton* clearButton() const { return clear_; }      // 清空列表按钮
    PlayOrder& playOrder() { return *order_; }
    MediaPlayerHost& host() { return host_; }

    // DataFolder + "/播放列表.lst".
    static QString playlistPath();

    // The tab switch's steps. Load keeps a list with unsaved edits; it reads the file aside
    // and lets the window's events run until the list is in place.
    void loadPlaylist();
    void writePlaylistHeader();
    void openHostedPlayer(QWidget* window);
    // Makes the first switch to the general tab quick: loads the media component's library
    // and media framework on a thread of its own, then makes the component hidden on the
    // main window for the switch to place. Once, and only before the first switch.
    void prepareHostedPlayer();
    void closeHostedPlayer();
    // RefitHostedPlayer: the component to 500 x 400 and straight back to its place's size
    // (555 x 420 in the window of the default size).
    void refitHostedPlayer();
    // Places the controls and the component in area, the room between the main window's
    // tab bar and its bottom banner (0, 85, 800 x 419 in the window of the default size).
    // Extra width goes to the component and the playlist grid by halves, extra height to
    // both; the buttons below the grid keep to its right edge.
    void layOut(const QRect& area);
    QRect hostedPlayerPlace() const { return hostPlace_; }

    // Files dropped on the main window; a drop that comes while one is being measured, or
    // while the playlist file is read, is refused.
    void filesDropped(const QStringList& paths);
    bool isDropping() const { return dropping_; }

signals:
    // The component for the first switch is made (or cannot be: the library is missing).
    void hostedPlayerPrepared();

public:
    // 保存按钮: says whether the list was saved, and when not, why.
    void savePlaylist();
    // At the program's end: a list changed since it was last saved or loaded is saved (the
    // file is replaced whole or not at all, synced to the disk), never over a playlist file
    // that did not load and could not be kept aside, and never before the file was read
    // once. Silent when it is kept; when it cannot be, a box says so, or, when nobody may be
    // asked (the program was made to end), a line on stderr.
    void keepPlaylist(bool mayAsk);
    // "添加文件…": several files chosen in a file dialog, appended with their durations.
    void addFiles();

private:
    void placeModeBox(int left, int y);
    QString audioDuration(const QString& path);
    // The part of prepareHostedPlayer that runs on the UI thread.
    void prepareOnUiThread();
    void makeHostedPlayerAhead();
    // Tries step again later when the show is busy; true when it did.
    bool waitForAQuietMoment(void (GeneralPlayer::*step)());
    DropMeasures measures();
    void tell(const QString& text, const QString& title, ui::Icon icon);
    // Moves a playlist file that did not load aside; the sentence that says where, or why not.
    QString keepPlaylistAside(const QString& path);

    QWidget* window_;
    MediaPlayerHost& host_;
    QRect hostPlace_{1, 85, 555, 420};
    GeneralHooks hooks_;
    PlaylistGrid* grid_;
    QLabel* modeLabel_;
    QComboBox* modeBox_;
    ui::PictureButton* save_;
    ui::PictureButton* up_;
    ui::PictureButton* down_;
    QPushButton* clear_;
    std::unique_ptr<PlayOrderMedia> media_;
    PlayOrder* order_;
    bool dropping_ = false;
    bool loading_ = false;  // the playlist file is being read
    bool hostedPlayerOpened_ = false;
    bool playlistFileRead_ = false;  // Load has run (whatever it found)
    std::thread warmUp_;
    static constexpr int kPrepareRetryMs = 1000;
    // Size and time of a playlist file refused and left in place, told once.
    QString refusedFile_;
    // The playlist file did not load and could not be kept aside: Save must not replace it.
    bool unreadFileInPlace_ = false;
};

}  // namespace ovax::general
