#pragma once
// PlayerState: the dedicated player's live values. The row settings live in the controls of
// the 播放信息 group and are read from there at every use, so whatever the group displays is
// what the player uses. PassesDone and PausePosition have no control and live here; the
// faces of the play/pause and host-mode buttons are their play and host states.

#include <QString>
#include <cstdint>
#include <memory>

#include "player/player_panel.h"
#include "player/transport_gate.h"

namespace ovax::player {

class PlayerState {
public:
    explicit PlayerState(PlayerPanel& panel)
        : panel_(panel), gate_(std::make_shared<TransportGate>()) {}

    // 当前环节标签: the current row number as text; "0" = no row chosen yet.
    QString currentRowText() const;
    int currentRow() const;
    void setCurrentRow(const QString& text);

    QString segmentName() const;   // 当前环节名称标签
    QString songName() const;      // 当前歌曲标签
    QString startText() const;     // 起点标签
    QString endText() const;       // 终点标签
    QString durationText() const;  // 时长标签
    QString positionText() const;  // 正在播放时间标签
    void setPositionText(const QString& text);
    void setPassNumber(int pass);  // 已播放次数标签

    // Spin edits, read like atoi (a text that is no number reads 0).
    int loopCount() const;   // 循环次数编辑框
    int fadeInMs() const;    // 淡入时间编辑框
    int fadeOutMs() const;   // 淡出时间编辑框
    int songVolume() const;  // 歌曲音量编辑框
    int hostVolume() const;  // 主持音量编辑框

    int passesDone() const { return passesDone_; }  // PassesDone
    void setPassesDone(int n) { passesDone_ = n; }
    std::int32_t pausePosition() const { return pausePosition_; }  // PausePosition
    void setPausePosition(std::int32_t bytes) { pausePosition_ = bytes; }

    PlayFace playFace() const;  // PlayFace
    void setPlayFace(PlayFace face);
    HostFace hostFace() const;  // HostFace
    void setHostFace(HostFace face);

    // Who owns the transport (see transport_gate.h); shared with the fade-in workers.
    TransportGate& gate() { return *gate_; }
    const std::shared_ptr<TransportGate>& sharedGate() const { return gate_; }
    // The loop timer is off only for the length of a pass change (a repeat or the final
    // stop); an operation that takes over meanwhile and keeps the loop timer as it was
    // (pause, stop) starts it again.
    bool loopTimerHeld() const { return loopTimerHeld_; }
    void setLoopTimerHeld(bool held) { loopTimerHeld_ = held; }

private:
    PlayerPanel& panel_;
    int passesDone_ = 0;
    std::int32_t pausePosition_ = 0;
    std::shared_ptr<TransportGate> gate_;
    bool loopTimerHeld_ = false;
};

}  // namespace ovax::player
