#pragma once
// What the parts of the dedicated player share: its widgets, its live values, the show and
// the show channel.

#include <memory>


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

    audio::AudioChannel& showChannel() { return *channel; }
};

}  // namespace ovax::player
