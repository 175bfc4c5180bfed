#pragma once
// The 播放信息 group (分组框1): the current row's settings and the player's counters, each in
// its own named control, with the fixed captions between them.

#include <QGroupBox>

class QLabel;

namespace ovax::ui {
class SpinEdit;
}

namespace ovax::player {

class InfoGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit InfoGroup(QWidget* parent = nullptr);

    QLabel* currentRowLabel() const { return currentRow_; }       // 当前环节标签
    QLabel* segmentNameLabel() const { return segmentName_; }     // 当前环节名称标签
    QLabel* songLabel() const { return song_; }                   // 当前歌曲标签
    ui::SpinEdit* loopCountEdit() const { return loopCount_; }    // 循环次数编辑框
    QLabel* passLabel() const { return pass_; }                   // 已播放次数标签
    QLabel* startLabel() const { return start_; }                 // 起点标签
    QLabel* endLabel() const { return end_; }                     // 终点标签
    QLabel* positionLabel() const { return position_; }           // 正在播放时间标签
    QLabel* durationLabel() const { return duration_; }           // 时长标签
    ui::SpinEdit* fadeInEdit() const { return fadeIn_; }          // 淡入时间编辑框
    ui::SpinEdit* fadeOutEdit() const { return fadeOut_; }        // 淡出时间编辑框
    ui::SpinEdit* songVolumeEdit() const { return songVolume_; }  // 歌曲音量编辑框
    ui::SpinEdit* hostVolumeEdit() const { return hostVolume_; }  // 主持音量编辑框

private:
    QLabel* caption(const QString& text, int x, int y, int width);
    QLabel* value(const char* name, const QString& text, int x, int y, int width,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
    ui::SpinEdit* spin(const char* name, int x, int y);

    QLabel* currentRow_;
    QLabel* segmentName_;
    QLabel* song_;
    ui::SpinEdit* loopCount_;
    QLabel* pass_;
    QLabel* start_;
    QLabel* end_;
    QLabel* position_;
    QLabel* duration_;
    ui::SpinEdit* fadeIn_;
    ui::SpinEdit* fadeOut_;
    ui::SpinEdit* songVolume_;
    ui::SpinEdit* hostVolume_;
};

}  // namespace ovax::player
