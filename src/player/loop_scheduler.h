#pragma once
// The loop scheduler: every 100 ms while a row plays it shows the pass playing and hands
// the engine the row's pass plan as the 播放信息 group has it now (a loop count or an end
// point changed while playing counts from the next tick). The engine ends the passes at
// their marks, frame by frame: a pass ends in the last whole second before the mark, the
// row's end point or, without one, its stored length.

#include <QString>

#include "player/player_parts.h"
#include "player/time_points.h"  // EndMarkSeconds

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

}  // namespace ovax::player
