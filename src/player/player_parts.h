#pragma once
// What the parts of the dedicated player share: its widgets, its live values, the show, the
// show channel and the locks of the fades.

#include <memory>

#include "player/fade_lock.h"
#include "player/transport_gate.h"

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class PlayerPanel;
class PlayerState;
class ShowLoader;

struct PlayerParts {
    PlayerPanel& panel;
    PlayerState& state;
    ShowLoader& loader;
    std::shared_ptr<audio::AudioChannel> channel;  // ShowChannel
    std::shared_ptr<TransportGate> gate;
    SharedFadeLock fadeLock;  // FadeLock, handed over by the start-up sequence
    // How many handlers are letting UI events run right now; the loop scheduler waits for
    // them rather than starting a pass change in the middle of another operation.
    int eventsRunning = 0;
    // How many fade-outs are running (one inside another when a click interrupts one).
    int fadingOut = 0;

    audio::AudioChannel& showChannel() { return *channel; }
};

// Marks a stretch in which a handler lets UI events run.
class EventsRunning {
public:
    explicit EventsRunning(PlayerParts& parts) : parts_(parts) { ++parts_.eventsRunning; }
    ~EventsRunning() { --parts_.eventsRunning; }
    EventsRunning(const EventsRunning&) = delete;
    EventsRunning& operator=(const EventsRunning&) = delete;

private:
    PlayerParts& parts_;
};

// Marks a running fade-out.
class FadingOut {
public:
    explicit FadingOut(PlayerParts& parts) : parts_(parts) { ++parts_.fadingOut; }
    ~FadingOut() { --parts_.fadingOut; }
    FadingOut(const FadingOut&) = delete;
    FadingOut& operator=(const FadingOut&) = delete;

private:
    PlayerParts& parts_;
};

}  // namespace ovax::player
