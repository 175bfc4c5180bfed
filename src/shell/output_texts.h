/*
 * Holds the wording for the output menus and status messages as constants; inline lets several
 * sources include the header without duplicate definitions. A text with %1 is a template that the
 * caller completes with arg(), so the placeholder must survive any rewording.
 */
#pragma once
// The texts about sound outputs, each in one place.

#include <QString>

namespace ovax::shell::texts {

inline const QString kOutputMenuTitle = QStringLiteral("声音输出");
inline const QString kOutputInUse = QStringLiteral("正在使用：%1");
inline const QString kOutputNotOpen = QStringLiteral("尚未打开");
inline const QString kSystemDefaultOutput = QStringLiteral("系统默认输出");
inline const QString kOutputMenuHint = QStringLiteral("右键单击选择声音输出");
inline const QString kOutputChosen =
    QStringLiteral("声音输出改为“%1”：从下一首歌开始使用（正在播放的歌曲不中断）");
inline const QString kOutputOnChosen = QStringLiteral("声音输出：%1");
inline const QString kOutputSystemDefault = QStringLiteral("声音输出：系统默认输出（未选择输出）");
inline const QString kOutputChosenMissing =
    QStringLiteral("找不到所选的声音输出“%1”，改用系统默认输出");
inline const QString kOutputLost =
    QStringLiteral("声音输出“%1”已断开，音乐在系统默认输出上接着播放");
// Has no %1 because it is used when the report carries no name of a lost output.
inline const QString kOutputDefaultLost =
    QStringLiteral("系统默认声音输出中断，已重新接上，音乐接着播放");
inline const QString kOutputBack = QStringLiteral("声音输出“%1”已恢复，从这首歌起重新使用它");
inline const QString kPrelistenMenuTitle = QStringLiteral("试听输出");
// Serves both as the menu entry for the empty name and as the state shown when pre-listen is off.
inline const QString kPrelistenNone = QStringLiteral("不试听");
inline const QString kPrelistenChosen = QStringLiteral("试听输出改为“%1”");
inline const QString kPrelistenChosenNone = QStringLiteral("已关闭试听（没有试听输出）");
inline const QString kOutputFailed = QStringLiteral("没有可用的声音输出，无法播放声音");

}  // namespace ovax::shell::texts
