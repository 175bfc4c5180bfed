#pragma once
// The dedicated player's logic, kept apart from its widgets: it owns the player's state and
// its parts, and connects the panel's controls to them. Show loading is ShowLoader; the
// transport, the loop scheduler, host mode and progress join here as parts of their own.

#include <QObject>
#include <memory>

#include "player/fade_lock.h"
#include "player/player_state.h"
#include "player/show_loader.h"

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class PlayerPanel;

class PlayerController : public QObject {
    Q_OBJECT
public:
    // showChannel is shared so that a fade-in worker can keep it alive while it runs.
    PlayerController(PlayerPanel& panel, std::shared_ptr<audio::AudioChannel> showChannel,
                     QObject* parent = nullptr);

    PlayerPanel& panel() { return panel_; }
    PlayerState& state() { return state_; }
    ShowLoader& loader() { return loader_; }
    audio::AudioChannel& showChannel() { return *showChannel_; }
    const std::shared_ptr<audio::AudioChannel>& sharedShowChannel() const { return showChannel_; }

    // Right after the last step of the start-up sequence: the grid, then the show named
    // on the command line (the window title holds it).
    void startUp();
    // Step 3 of the shutdown sequence.
    void shutDown();

    // Step 8 of the start-up sequence hands over FadeLock.
    void setFadeLock(SharedFadeLock lock) { fadeLock_ = std::move(lock); }
    const SharedFadeLock& fadeLock() const { return fadeLock_; }

private:
    PlayerPanel& panel_;
    std::shared_ptr<audio::AudioChannel> showChannel_;
    PlayerState state_;
    ShowLoader loader_;
    SharedFadeLock fadeLock_;
};

}  // namespace ovax::player
