#pragma once
// PlayerState: the dedicated player's live values, held here and nowhere else. The panel
// shows them (bindStateToPanel, in state_view.h, renders every change at once) and the host's
// typing in the 播放信息 spin edits comes back here; nothing reads a value back from a
// widget. The spin edits keep whatever text they are given, so their values are kept as text
// and read like atoi (a text that is no number reads 0).

#include <QObject>
#include <QString>
#include <cstdint>

#include "player/player_panel.h"  // the faces
#include "ui/tr_text.h"

namespace ovax::player {

class PlayerState : public QObject {
    Q_OBJECT
public:
    // What a change is to, for the view.
    enum class Field {
        CurrentRow, SegmentName, SongName, Start, End, Duration, Position, PassNumber,
        LoopCount, FadeIn, FadeOut, SongVolume, HostVolume,
        PlayFace, HostFace, CanPlayPause, CanStop, CanHostMode,
    };

    explicit PlayerState(QObject* parent = nullptr) : QObject(parent) {}

    // 当前环节标签: the current row number as text; "0" = no row chosen yet.
    QString currentRowText() const { return currentRow_; }
    int currentRow() const;
    void setCurrentRow(const QString& text) { set(currentRow_, text, Field::CurrentRow); }

    QString segmentName() const { return segmentName_; }  // 当前环节名称标签
    void setSegmentName(const QString& text) { set(segmentName_, text, Field::SegmentName); }
    QString songName() const { return songName_; }        // 当前歌曲标签
    void setSongName(const QString& text) { set(songName_, text, Field::SongName); }
    QString startText() const { return start_; }          // 起点标签
    void setStartText(const QString& text) { set(start_, text, Field::Start); }
    QString endText() const { return end_; }              // 终点标签
    void setEndText(const QString& text) { set(end_, text, Field::End); }
    QString durationText() const { return duration_; }    // 时长标签
    void setDurationText(const QString& text) { set(duration_, text, Field::Duration); }
    QString positionText() const { return position_; }    // 正在播放时间标签
    void setPositionText(const QString& text) { set(position_, text, Field::Position); }
    int passNumber() const { return passNumber_; }        // 已播放次数标签
    void setPassNumber(int pass);

    // The spin edits' texts, and their values.
    QString text(Field field) const;
    void setText(Field field, const QString& text);
    int loopCount() const;   // 循环次数编辑框
    int fadeInMs() const;    // 淡入时间编辑框
    int fadeOutMs() const;   // 淡出时间编辑框
    int songVolume() const;  // 歌曲音量编辑框
    int hostVolume() const;  // 主持音量编辑框

    int passesDone() const { return passesDone_; }  // PassesDone
    void setPassesDone(int n) { passesDone_ = n; }
    std::int64_t pausePosition() const { return pausePosition_; }  // PausePosition
    void setPausePosition(std::int64_t bytes) { pausePosition_ = bytes; }

    // The play and host states, shown as the faces of their buttons.
    PlayFace playFace() const { return playFace_; }  // PlayFace
    void setPlayFace(PlayFace face);
    HostFace hostFace() const { return hostFace_; }  // HostFace
    void setHostFace(HostFace face);

    // What the host can do now; the buttons (and their keys) follow.
    bool canPlayPause() const { return canPlayPause_; }
    void setCanPlayPause(bool can) { set(canPlayPause_, can, Field::CanPlayPause); }
    bool canStop() const { return canStop_; }
    void setCanStop(bool can) { set(canStop_, can, Field::CanStop); }
    bool canHostMode() const { return canHostMode_; }
    void setCanHostMode(bool can) { set(canHostMode_, can, Field::CanHostMode); }

signals:
    void changed(ovax::player::PlayerState::Field field);

private:
    template <typename T>
    void set(T& value, const T& to, Field field) {
        if (value != to) {
            value = to;
            emit changed(field);
        }
    }
    QString* spinText(Field field);

    QString currentRow_ = QStringLiteral("0");
    QString segmentName_ = OVAX_TR("Player", "无");
    QString songName_ = OVAX_TR("Player", "无");
    QString start_ = QStringLiteral("00:00");
    QString end_ = QStringLiteral("00:00");
    QString duration_ = QStringLiteral("00:00");
    QString position_ = QStringLiteral("00:00");
    int passNumber_ = 0;
    QString loopCount_ = QStringLiteral("0");
    QString fadeIn_ = QStringLiteral("0");
    QString fadeOut_ = QStringLiteral("0");
    QString songVolume_ = QStringLiteral("0");
    QString hostVolume_ = QStringLiteral("0");
    int passesDone_ = 0;
    std::int64_t pausePosition_ = 0;
    PlayFace playFace_ = PlayFace::Play;
    HostFace hostFace_ = HostFace::Off;
    bool canPlayPause_ = false;
    bool canStop_ = false;
    bool canHostMode_ = false;
};

}  // namespace ovax::player
