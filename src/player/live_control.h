#pragma once
// The dedicated player as the keyboard and the desktop's media controls drive it: each
// action does what its button (or a double click) does, only while that button is
// enabled, and every start goes through the one GO guard. A watch reads the player's state
// every kWatchMs, marks the row that is playing now in the grid and tells listeners when
// the state, the row or what the row shows has changed.

#include <QColor>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "ui/go_guard.h"

namespace ovax::player {

class PlayerController;

enum class LiveStatus { Stopped, Playing, Paused };

// What a row of the show shows, for those who list the current song.
struct LiveRow {
    int number = 0;   // row n of the show
    QString song;     // 歌曲名称, the file's name
    QString segment;  // 环节名称
    QString cue;      // 播放提示
    qint64 lengthUs = 0;
    bool operator==(const LiveRow&) const = default;
};

class LiveControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kWatchMs = 100;

    explicit LiveControl(PlayerController& player, QObject* parent = nullptr);

    ui::GoGuard& goGuard() { return guard_; }

    LiveStatus status() const;
    // 当前环节标签: the row that plays, was played last or plays next; 0 = none yet.
    int currentRow() const;
    int rowCount() const;  // data rows of the grid
    std::optional<LiveRow> row(int number) const;
    // Microseconds of the song played so far (the show channel's position); 0 without one.
    qint64 positionUs() const;
    qint64 lengthUs() const;  // of the stream in the show channel; 0 without one
    int songVolume() const;   // 歌曲音量编辑框, percent

    bool canPlay() const;
    bool canPause() const;
    bool canStop() const;
    bool canSeek() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canToggleHostMode() const;

    // Starts row n as a double click on it does (the cursor moves there); false when the
    // guard or the grid refuses.
    bool startRow(int number);
    // Enter or a double click: the grid's current row.
    bool startCurrentRow();
    // 播放暂停按钮: a press that starts counts as a start.
    void playPause();
    void play();   // only when not playing
    void pause();  // only when playing
    void stop();   // 停止按钮, with its fade-out
    void toggleHostMode();
    // The rows after and before 当前环节标签.
    bool next();
    bool previous();
    // Up and Down: the grid's current row moves by delta, staying within the show.
    void moveCurrentRow(int delta);
    // Jumps to a place in the song as the progress slider does when let go there: without
    // a fade-out, then a fade-in.
    bool seekTo(qint64 us);

    // Reads the state now (the watch does it every kWatchMs).
    void refresh();

signals:
    // The status, the current row, what a row shows or what can be done changed.
    void changed();

private:
    // The grid's current row, when it has a song, to the transport.
    void chooseCurrentRow();
    struct Snapshot {
        LiveStatus status = LiveStatus::Stopped;
        std::optional<LiveRow> row;
        int rowCount = 0;
        int songVolume = 0;
        unsigned abilities = 0;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const;
    void markRow(int number, LiveStatus status);

    PlayerController& player_;
    ui::GoGuard guard_;
    QTimer watch_;
    Snapshot last_;
    int markedRow_ = 0;
    LiveStatus markedStatus_ = LiveStatus::Stopped;
    QColor markedSign_;  // drawn in the colour of the row number's text
};

}  // namespace ovax::player
