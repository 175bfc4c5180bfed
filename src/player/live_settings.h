#pragma once
// Host mode (the music lowered to the host volume while the host speaks) and the five spin
// edits of the 播放信息 group, whose changes are used at once and written into the open show.

#include "player/player_parts.h"

namespace ovax::ui {
class SpinEdit;
}

namespace ovax::player {

class Transport;

class LiveSettings {
public:
    LiveSettings(PlayerParts& parts, Transport& transport)
        : parts_(parts), transport_(transport) {}

    // 主持模式按钮: the transport ramps the volume between the song and the host volume,
    // 8 ms a percent, from where it is; during a fade-out, or when no row plays, only the
    // face changes.
    void ToggleHostMode();
    // A spinner press on one of the five spin edits, direction +1 or -1.
    void SpinSetting(ui::SpinEdit* edit, int direction);

    // Steps and upper limits of the spin edits.
    static constexpr int kLoopLimit = 99;  // 循环 holds two characters
    static constexpr int kFadeStep = 100;
    static constexpr int kFadeLimit = 5000;
    static constexpr int kVolumeLimit = 100;

private:
    PlayerParts& parts_;
    Transport& transport_;
};

}  // namespace ovax::player
