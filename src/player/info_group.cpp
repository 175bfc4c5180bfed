/*
 * Builds a group box of playback details at fixed pixel positions: plain captions, value labels
 * and spin edits on seven lines. The constructor places them through three helpers and keeps
 * pointers to the value labels and edits, while Qt's parent ownership deletes all the widgets with
 * the box. It sets starting texts only and connects no signals.
 */
#include "player/info_group.h"

#include <QLabel>

#include "ui/readable_colour.h"
#include "ui/spin_edit.h"
#include "ui/tr_text.h"

namespace ovax::player {
namespace {
// Leaves a gap of 6 px between lines that are 30 px apart.
constexpr int kLineHeight = 24;
// Some captions are placed from this width, but those at x 124 are literals (70 + 52 + 2), so a
// new width needs them changed too.
constexpr int kSpinWidth = 52;
// Seven lines of 30 px below the group's caption.
constexpr int lineY(int line) {
    return 20 + 30 * line;
}
}  // namespace

InfoGroup::InfoGroup(QWidget* parent) : QGroupBox(OVAX_TR("NowPlaying", "播放信息"), parent) {
    setObjectName(QStringLiteral("分组框1"));

    // "当前环节：第" [row] "环节" [segment name]
    caption(OVAX_TR("NowPlaying", "当前环节：第"), 10, lineY(0), 72);
    currentRow_ = value("当前环节标签", QStringLiteral("0"), 82, lineY(0), 26, Qt::AlignCenter);
    caption(OVAX_TR("NowPlaying", "环节"), 110, lineY(0), 26);
    segmentName_ = value("当前环节名称标签", OVAX_TR("NowPlaying", "无"), 140, lineY(0), 150);

    // "当前歌曲：" [file name]
    caption(OVAX_TR("NowPlaying", "当前歌曲："), 10, lineY(1), 60);
    // Ends at x 290, as the segment name above does (140 + 150).
    song_ = value("当前歌曲标签", OVAX_TR("NowPlaying", "无"), 70, lineY(1), 220);

    // "播放次数：" "当前第" [pass] "次，计" [loop count] "次"
    caption(OVAX_TR("NowPlaying", "播放次数："), 10, lineY(2), 60);
    caption(OVAX_TR("NowPlaying", "当前第"), 70, lineY(2), 38);
    pass_ = value("已播放次数标签", QStringLiteral("0"), 108, lineY(2), 26, Qt::AlignCenter);
    caption(OVAX_TR("NowPlaying", "次，计"), 136, lineY(2), 38);
    loopCount_ = spin("循环次数编辑框", 176, lineY(2));
    // The caption is a separate label not tied to the edit, so a screen reader needs the name set
    // here.
    loopCount_->setAccessibleName(tr("循环次数"));
    caption(OVAX_TR("NowPlaying", "次"), 176 + kSpinWidth + 3, lineY(2), 16);

    // "起    点：" [start] "终    点：" [end]
    caption(OVAX_TR("NowPlaying", "起    点："), 10, lineY(3), 60);
    // The start and end times share x 72 and 212 with the position and duration on the next line,
    // so the times stand in two columns.
    start_ = value("起点标签", QStringLiteral("00:00"), 72, lineY(3), 60);
    caption(OVAX_TR("NowPlaying", "终    点："), 150, lineY(3), 60);
    end_ = value("终点标签", QStringLiteral("00:00"), 212, lineY(3), 60);

    // "正在播放：" [position] "总 长 度：" [duration]
    caption(OVAX_TR("NowPlaying", "正在播放："), 10, lineY(4), 60);
    position_ = value("正在播放时间标签", QStringLiteral("00:00"), 72, lineY(4), 60);
    caption(OVAX_TR("NowPlaying", "总 长 度："), 150, lineY(4), 60);
    duration_ = value("时长标签", QStringLiteral("00:00"), 212, lineY(4), 60);

    // "淡入时间：" [fade-in] "毫秒 淡出时间：" [fade-out] "毫秒"
    caption(OVAX_TR("NowPlaying", "淡入时间："), 10, lineY(5), 60);
    fadeIn_ = spin("淡入时间编辑框", 70, lineY(5));
    fadeIn_->setAccessibleName(tr("淡入时间（毫秒）"));
    // One label carries the unit of the left edit and the caption of the right one. It fills the
    // space between them exactly: 124 + 90 = 214.
    caption(OVAX_TR("NowPlaying", "毫秒 淡出时间："), 124, lineY(5), 90);
    fadeOut_ = spin("淡出时间编辑框", 214, lineY(5));
    fadeOut_->setAccessibleName(tr("淡出时间（毫秒）"));
    caption(OVAX_TR("NowPlaying", "毫秒"), 214 + kSpinWidth + 2, lineY(5), 28);

    // "歌曲音量：" [song volume] "%    主持音量：" [host volume] "%"
    caption(OVAX_TR("NowPlaying", "歌曲音量："), 10, lineY(6), 60);
    // Uses the same x positions as the fade times above, so the edits line up.
    songVolume_ = spin("歌曲音量编辑框", 70, lineY(6));
    songVolume_->setAccessibleName(tr("歌曲音量（%）"));
    caption(OVAX_TR("NowPlaying", "%    主持音量："), 124, lineY(6), 90);
    hostVolume_ = spin("主持音量编辑框", 214, lineY(6));
    hostVolume_->setAccessibleName(tr("主持音量（%）"));
    caption(QStringLiteral("%"), 214 + kSpinWidth + 2, lineY(6), 16);
}

QLabel* InfoGroup::caption(const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, this);
    label->setGeometry(x, y, width, kLineHeight);
    return label;
}

// The name is a UTF-8 literal and becomes the object name, which findChild() and style sheets
// match, so changing it can break such a lookup.
QLabel* InfoGroup::value(const char* name, const QString& text, int x, int y, int width,
                         Qt::Alignment alignment) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(x, y, width, kLineHeight);
    label->setAlignment(alignment);
    // By default a QLabel guesses the format, and a file name that looks like markup would be
    // drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    ui::showAsValue(label);
    return label;
}

ui::SpinEdit* InfoGroup::spin(const char* name, int x, int y) {
    auto* edit = new ui::SpinEdit(this);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setGeometry(x, y + 1, kSpinWidth, kLineHeight - 2);
    edit->setText(QStringLiteral("0"));
    return edit;
}

}  // namespace ovax::player
