#pragma once
// The process-wide player objects, made before the main window (start-up step 0) in this
// order and destroyed in the same order when the process ends.

#include <memory>

#include "audio/audio_channel.h"
#include "general/media_player_host.h"

namespace ovax::shell {

class PlayerObjects {
public:
    PlayerObjects();
    ~PlayerObjects();
    PlayerObjects(const PlayerObjects&) = delete;
    PlayerObjects& operator=(const PlayerObjects&) = delete;

    audio::AudioChannel& showChannel() { return *showChannel_; }            // ShowChannel
    audio::AudioChannel& importChannel() { return *importChannel_; }        // ImportChannel
    audio::AudioChannel& rowEditorChannel() { return *rowEditorChannel_; }  // RowEditorChannel
    // The two media components: the general player's and the row editor's preview.
    general::MediaPlayerHost& generalPlayerHost() { return *generalPlayerHost_; }
    general::MediaPlayerHost& rowEditorPlayerHost() { return *rowEditorPlayerHost_; }

    // The show channel, shared with the dedicated player's controller.
    std::shared_ptr<audio::AudioChannel> sharedShowChannel() { return showChannel_; }

private:
    std::shared_ptr<audio::AudioChannel> showChannel_;
    std::unique_ptr<general::MediaPlayerHost> generalPlayerHost_;
    std::shared_ptr<audio::AudioChannel> importChannel_;
    std::unique_ptr<general::MediaPlayerHost> rowEditorPlayerHost_;
    std::shared_ptr<audio::AudioChannel> rowEditorChannel_;
};

}  // namespace ovax::shell
