#pragma once
// The progress slider and position label, seeking with the slider, and the spectrum's
// redraw: the three displays that follow the playing row.

#include "player/player_parts.h"

namespace ovax::player {

class Transport;

class Progress {
public:
    Progress(PlayerParts& parts, Transport& transport) : parts_(parts), transport_(transport) {}

    // 更新播放进度条时钟, every 500 ms.
    void ProgressTick();
    // The left mouse button released over 播放进度条: the transport jumps there.
    void Seek();
    // 频谱时钟, every 100 ms.
    void SpectrumTick();

private:
    PlayerParts& parts_;
    Transport& transport_;
};

}  // namespace ovax::player
