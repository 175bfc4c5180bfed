#pragma once
// The process-wide player objects, made before the main window (start-up step 0) in this
// order and destroyed in the same order when the process ends.

#include <memory>

#include "audio/audio_channel.h"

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

    // For threads that may outlive the window (the fade-in workers): they keep the channel
    // alive for as long as they use it.
    std::shared_ptr<audio::AudioChannel> sharedShowChannel() { return showChannel_; }

private:
    std::shared_ptr<audio::AudioChannel> showChannel_;
    // The general player's MediaPlayerHost is made here, right after ShowChannel.
    std::shared_ptr<audio::AudioChannel> importChannel_;
    // The row editor's MediaPlayerHost is made here, right after ImportChannel.
    std::shared_ptr<audio::AudioChannel> rowEditorChannel_;
};

}  // namespace ovax::shell
