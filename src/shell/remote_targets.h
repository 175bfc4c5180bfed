#pragma once
// The two players as targets of the desktop's media controls.

#include "shell/remote_target.h"
#include "ui/go_guard.h"

namespace ovax::player {
class LiveControl;
}
namespace ovax::general {
class GeneralPlayer;
}

namespace ovax::shell {

// The dedicated player: rows of the show, through its live control (and its GO guard).
class DedicatedRemote final : public RemoteTarget {
public:
    explicit DedicatedRemote(player::LiveControl& live) : live_(live) {}

    RemoteStatus status() const override;
    std::optional<RemoteTrack> track() const override;
    qint64 positionUs() const override;
    double volume() const override;
    bool canPlay() const override;
    bool canPause() const override;
    bool canSeek() const override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    bool seekTo(qint64 us) override;
    bool reportsJumps() const override { return true; }

private:
    player::LiveControl& live_;
};

// The general player: songs of the playlist, started as a double click starts them; the
// list wraps around at both ends, as sequential play does.
class GeneralRemote final : public RemoteTarget {
public:
    explicit GeneralRemote(general::GeneralPlayer& player) : player_(player) {}

    RemoteStatus status() const override;
    std::optional<RemoteTrack> track() const override;
    qint64 positionUs() const override;
    double volume() const override;
    bool canPlay() const override;
    bool canPause() const override;
    bool canSeek() const override;
    bool canGoNext() const override;
    bool canGoPrevious() const override;
    void play() override;
    void pause() override;
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    bool seekTo(qint64 us) override;

    ui::GoGuard& goGuard() { return guard_; }

private:
    int songCount() const;
    void startSong(int row);

    general::GeneralPlayer& player_;
    ui::GoGuard guard_;
};

}  // namespace ovax::shell
