#pragma once
// The two volume ramps of the show channel. FadeOut runs on the UI thread and lets pending
// UI events run between its steps; FadeIn runs on a worker thread of its own per start,
// one after the other under FadeLock, and nobody waits for it.

#include "player/player_parts.h"

namespace ovax::player {

class Fades {
public:
    explicit Fades(PlayerParts& parts) : parts_(parts) {}

    // Lowers the volume to 0, from the song volume - 1 over the fade-out time, or from a
    // lower volume the channel already has at the same pace. False when
    // another operation took the transport over while events ran: the caller then stops
    // where it is and leaves the player to that operation.
    bool FadeOut();
    // Starts a fade-in worker: the volume rises from 1 to the song volume (the host volume
    // in host mode, when lower) over the fade-in time. Both values are read here, once, on
    // the UI thread.
    void FadeIn();
    int fadeInTarget() const;

    // Lets pending UI events run; false when the transport changed owner meanwhile.
    bool letEventsRun();

private:
    PlayerParts& parts_;
};

}  // namespace ovax::player
