#pragma once
// What the parts of the dedicated player share: its widgets, its live values, the show and
// the show channel.

#include <memory>

#include "player/fade_lock.h"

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
    // FadeLock, handed over by the start-up sequence. The ramps all run on the UI thread,
    // one at a time by construction; the lock is held only so that nothing else ramps the
    // show channel from another thread.
    SharedFadeLock fadeLock;

    audio::AudioChannel& showChannel() { return *channel; }
};

}  // namespace ovax::player
