#pragma once
// The loop scheduler: every 100 ms while a row plays it compares the whole seconds played
// with the row's end mark; at the end of a pass it joins the next pass with a fade-out and
// a fade-in, and after the last pass it fades out and stops.

#include "player/fades.h"
#include "player/player_parts.h"

namespace ovax::player {

class LoopScheduler {
public:
    LoopScheduler(PlayerParts& parts, Fades& fades) : parts_(parts), fades_(fades) {}

    // 循环播放时钟, every 100 ms.
    void LoopTick();

private:
    enum class Slider { Reset, Keep };
    // After the last pass: variant A resets the progress slider, variant B keeps it.
    void finalStop(Slider slider);
    // Back to the start point for the next pass.
    void repeat();

    PlayerParts& parts_;
    Fades& fades_;
};

}  // namespace ovax::player
