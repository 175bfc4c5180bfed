#pragma once
// The texts of pre-listening, each in one place.

#include <QString>

namespace ovax::player::texts {

inline const QString kPrelistenRow = QStringLiteral("试听选中行");
inline const QString kPrelistenStop = QStringLiteral("停止试听");
inline const QString kPrelistenVolume = QStringLiteral("试听音量");
inline const QString kPrelistenOff = QStringLiteral(
    "没有选择试听输出，不能试听：右键单击状态栏，在“声音输出”菜单的“试听输出”中选择耳机所在的输出");
inline const QString kPrelistenNoFile = QStringLiteral("第%1行的歌曲文件不存在，不能试听");
inline const QString kPrelistenPlaying = QStringLiteral("试听第%1行：%2（按 P 停止）");
inline const QString kPrelistenStopped = QStringLiteral("试听已停止");
// What the engine did with the pre-listen output.
inline const QString kPrelistenMissing =
    QStringLiteral("找不到试听输出“%1”，没有试听（试听不会改用系统默认输出，以免现场听到）");
inline const QString kPrelistenLost =
    QStringLiteral("试听输出“%1”已断开，试听已停止；正在播放的歌曲不受影响");
inline const QString kPrelistenBack = QStringLiteral("试听输出“%1”已恢复");

}  // namespace ovax::player::texts
