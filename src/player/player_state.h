#pragma once
// PlayerState: the dedicated player's live values. The row settings live in the controls of
// the 播放信息 group and are read from there at every use, so whatever the group displays is
// what the player uses. PassesDone and PausePosition have no control and live here; the
// faces of the play/pause and host-mode buttons are their play and host states.

#include <QString>
#include <cstdint>

#include "player/player_panel.h"

namespace ovax::player {

class PlayerState {
public:
    explicit PlayerState(PlayerPanel& panel) : panel_(panel) {}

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
    std::int64_t pausePosition() const { return pausePosition_; }  // PausePosition
    void setPausePosition(std::int64_t bytes) { pausePosition_ = bytes; }

    PlayFace playFace() const;  // PlayFace
    void setPlayFace(PlayFace face);
    HostFace hostFace() const;  // HostFace
    void setHostFace(HostFace face);

private:
    PlayerPanel& panel_;
    int passesDone_ = 0;
    std::int64_t pausePosition_ = 0;
};

}  // namespace ovax::player
