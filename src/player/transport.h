#pragma once
// How the host drives the dedicated player: play and pause with one button, stop with a
// fade-out, choose a row by double-clicking it, clear the colouring of the rows played.

#include <QString>

#include "player/fades.h"
#include "player/player_parts.h"

namespace ovax::player {

class Transport {
public:
    Transport(PlayerParts& parts, Fades& fades) : parts_(parts), fades_(fades) {}

    void PlayPause();       // 播放暂停按钮
    void Stop();            // 停止按钮
    void ChooseRow();       // double click on 高级表格1
    void ClearColouring();  // 清除格式按钮

    // The general player starts a song: the show channel stops at once, without a fade,
    // and the player is left stopped.
    void stopForGeneralPlayer();

    // True when the channel's position moves on within 10 ms (UI events run meanwhile).
    bool ChannelAdvancing();
    // "当前文件不存在，请检查播放列表。"
    void missingFileWarning();

private:
    void startPlaying();
    void pause();
    bool rowFileExists(const QString& rowNumber);

    PlayerParts& parts_;
    Fades& fades_;
};

// Stops the progress and spectrum timers and blanks the spectrum.
void stopDisplay(PlayerParts& parts);
// A takeover ends any pass change: the loop timer that it held off runs again.
void releaseLoopTimer(PlayerParts& parts);

}  // namespace ovax::player
