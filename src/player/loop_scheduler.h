#pragma once
// The loop scheduler: every 100 ms while a row plays it compares the whole seconds played
// with the row's end mark and tells the transport when a pass has ended (the transport
// fades out and repeats, or stops after the last pass) or when the stream ran out.

#include <QString>

#include "player/player_parts.h"

namespace ovax::player {

class Transport;

class LoopScheduler {
public:
    LoopScheduler(PlayerParts& parts, Transport& transport)
        : parts_(parts), transport_(transport) {}

    // 循环播放时钟, every 100 ms.
    void LoopTick();

private:
    PlayerParts& parts_;
    Transport& transport_;
};

// The whole seconds of a row's end mark: its end point, or without one its stored length.
// A length that its mm:ss text cannot hold (100 minutes and more, or a damaged text) marks
// nothing: the pass then ends at the stream's real end. Returns -1 for no mark.
int EndMarkSeconds(const QString& endText, const QString& durationText);

}  // namespace ovax::player
