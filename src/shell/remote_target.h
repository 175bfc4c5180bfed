#pragma once
// What the desktop's media controls act on: one of the two players, whichever tab is
// shown. Each action does what the player's own control does, only while it can act.

#include <QString>
#include <optional>

namespace ovax::shell {

enum class RemoteStatus { Stopped, Playing, Paused };

// The song the controls show.
struct RemoteTrack {
    QString id;  // unique within the player: "Row/3", "Song/5"
    QString title;
    QString album;
    QString comment;
    qint64 lengthUs = 0;
    bool operator==(const RemoteTrack&) const = default;
};

class RemoteTarget {
public:
    virtual ~RemoteTarget() = default;

    virtual RemoteStatus status() const = 0;
    virtual std::optional<RemoteTrack> track() const = 0;
    virtual qint64 positionUs() const = 0;
    virtual double volume() const = 0;  // 0 to 1

    virtual bool canPlay() const = 0;
    virtual bool canPause() const = 0;
    virtual bool canSeek() const = 0;
    virtual bool canGoNext() const = 0;
    virtual bool canGoPrevious() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Jumps within the current song; false when it cannot.
    virtual bool seekTo(qint64 us) = 0;
    // True when the player reports every jump of its own (and so each seek) by itself.
    virtual bool reportsJumps() const { return false; }
};

}  // namespace ovax::shell
