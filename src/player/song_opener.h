#pragma once
// Opens a row's song off the UI thread, with a time limit. A song on a sleeping disk or a
// dead network share can block an open for minutes; the window, the row that plays and the
// signals must not wait for it. Only regular files are opened: a FIFO or a device would
// block or never end. One open at a time: a new request supersedes the one under way, whose
// result (should it ever come) is freed unseen.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/song_probe.h"

namespace ovax::player {

struct OpenedSong {
    std::uint32_t handle = 0;  // a stream of the backend, 0 when the song did not open
    QString why;               // why it did not open, in the user's words
};

class SongOpener : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultLimitMs = audio::kSongOpenLimitMs;
    explicit SongOpener(QObject* parent = nullptr);
    ~SongOpener() override;

    // Starts opening path (in the file system's bytes); done runs on the UI thread with the
    // result, from the event loop. The caller owns the handle it is given.
    void open(const std::string& path, std::function<void(OpenedSong)> done);
    // Forgets the open under way; its result is freed when it comes.
    void cancel();
    bool busy() const { return static_cast<bool>(done_); }
    void setLimitMs(int ms) { limitMs_ = ms; }

private:
    struct Shared;
    // Runs on the UI thread: finishes with the results the worker has left.
    Q_INVOKABLE void takeResults();
    void finish(std::uint64_t ticket, OpenedSong song);

    std::shared_ptr<Shared> shared_;
    std::uint64_t ticket_ = 0;
    std::function<void(OpenedSong)> done_;
    QTimer limit_;
    int limitMs_ = kDefaultLimitMs;
};

// Why the file at path cannot be a song, or "" when it may be one (exists, regular,
// readable). May block on a dead file system: call it off the UI thread.
QString refusalOf(const std::string& path);
// The reason refusalOf gives for a file that is not there.
QString missingFileReason();

}  // namespace ovax::player
