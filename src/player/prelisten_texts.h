/*
 * Status and menu wording for pre-listening, kept as inline compile-time constants so that several
 * sources can include them without clashing definitions. Texts holding %1 or %2 are templates, to
 * be filled in before they are shown.
 */
#pragma once
// The texts of pre-listening, each in one place.

#include <QString>

#include "ui/tr_text.h"

namespace ovax::player::texts {

inline constexpr ui::TrText kPrelistenRow = OVAX_TR("Prelisten", "试听选中行");
inline constexpr ui::TrText kPrelistenStop = OVAX_TR("Prelisten", "停止试听");
inline constexpr ui::TrText kPrelistenVolume = OVAX_TR("Prelisten", "试听音量");
// Spells out the way through the status bar's menus to the output setting, so it has to follow
// when those menus are renamed.
inline constexpr ui::TrText kPrelistenOff = OVAX_TR("Prelisten",
    "没有选择试听输出，不能试听：右键单击状态栏，在“声音输出”菜单的“试听输出”中选择耳机所在的输出");
inline constexpr ui::TrText kPrelistenNoFile = OVAX_TR("Prelisten", "第%1行的歌曲文件不存在，不能试听");
// %1 is the row's number, %2 what is heard.
inline constexpr ui::TrText kPrelistenPlaying = OVAX_TR("Prelisten", "试听第%1行：%2（按 P 停止）");
inline constexpr ui::TrText kPrelistenStopped = OVAX_TR("Prelisten", "试听已停止");
// What the engine did with the pre-listen output.
inline constexpr ui::TrText kPrelistenMissing =
    OVAX_TR("Prelisten", "找不到试听输出“%1”，没有试听（试听不会改用系统默认输出，以免现场听到）");
inline constexpr ui::TrText kPrelistenLost =
    OVAX_TR("Prelisten", "试听输出“%1”已断开，试听已停止；正在播放的歌曲不受影响");
inline constexpr ui::TrText kPrelistenBack = OVAX_TR("Prelisten", "试听输出“%1”已恢复");

}  // namespace ovax::player::texts
