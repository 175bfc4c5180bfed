#pragma once
// The texts about sound outputs, each in one place.

#include <QCoreApplication>
#include <QString>

#include "ui/tr_text.h"

namespace ovax::shell::texts {

inline constexpr ui::TrText kOutputMenuTitle = OVAX_TR("Outputs", "声音输出");
inline constexpr ui::TrText kOutputInUse = OVAX_TR("Outputs", "正在使用：%1");
inline constexpr ui::TrText kOutputNotOpen = OVAX_TR("Outputs", "尚未打开");
inline constexpr ui::TrText kSystemDefaultOutput = OVAX_TR("Outputs", "系统默认输出");
inline constexpr ui::TrText kOutputMenuHint = OVAX_TR("Outputs", "右键单击选择声音输出");
inline constexpr ui::TrText kOutputChosen =
    OVAX_TR("Outputs", "声音输出改为“%1”：从下一首歌开始使用（正在播放的歌曲不中断）");
inline constexpr ui::TrText kOutputOnChosen = OVAX_TR("Outputs", "声音输出：%1");
inline constexpr ui::TrText kOutputSystemDefault = OVAX_TR("Outputs", "声音输出：系统默认输出（未选择输出）");
inline constexpr ui::TrText kOutputChosenMissing =
    OVAX_TR("Outputs", "找不到所选的声音输出“%1”，改用系统默认输出");
inline constexpr ui::TrText kOutputLost =
    OVAX_TR("Outputs", "声音输出“%1”已断开，音乐在系统默认输出上接着播放");
inline constexpr ui::TrText kOutputDefaultLost =
    OVAX_TR("Outputs", "系统默认声音输出中断，已重新接上，音乐接着播放");
inline constexpr ui::TrText kOutputBack = OVAX_TR("Outputs", "声音输出“%1”已恢复，从这首歌起重新使用它");
inline constexpr ui::TrText kPrelistenMenuTitle = OVAX_TR("Outputs", "试听输出");
inline constexpr ui::TrText kPrelistenNone = OVAX_TR("Outputs", "不试听");
inline constexpr ui::TrText kPrelistenChosen = OVAX_TR("Outputs", "试听输出改为“%1”");
inline constexpr ui::TrText kPrelistenChosenNone = OVAX_TR("Outputs", "已关闭试听（没有试听输出）");
inline constexpr ui::TrText kOutputFailed = OVAX_TR("Outputs", "没有可用的声音输出，无法播放声音");

// About a time without a device: the sound server went away, or only the pre-listen output
// was left. %1 is the output that plays now, %2 (kOutputBackPaused) the seconds that a
// wait may last and still go on by itself.
inline QString kServerLost() {
    return QCoreApplication::translate("Outputs", "声音服务器已断开：音乐停在断开的地方，服务器一回来就接着播放");
}
inline QString kOutputBackFadedIn() {
    return QCoreApplication::translate("Outputs", "声音输出已恢复：音乐在“%1”上从停下的地方淡入接着播放");
}
inline QString kOutputBackPaused() {
    return QCoreApplication::translate("Outputs",
        "声音输出已恢复（“%1”），但音乐停了超过 %2 "
        "秒：它暂停在停下的地方，按空格键或播放按钮接着播放");
}
// %1: the output that went away; %2: the pre-listen output.
inline QString kOnlyPrelistenLeft() {
    return QCoreApplication::translate("Outputs",
        "声音输出“%1”已断开，只剩下试听输出“%2”：音乐不在试听输出上播放，停在断开的地方。"
        "请右键单击状态栏选择声音输出");
}
inline QString kOnlyPrelistenLeftTitle() {
    return QCoreApplication::translate("Outputs", "警告");
}
// %1: the chosen output; %2: the one the song plays on.
inline QString kOutputChosenReturned() {
    return QCoreApplication::translate("Outputs", "声音输出“%1”已恢复：这首歌在“%2”上播完，下一首起回到“%1”");
}
// The system default is the pre-listen output; %1 went away, %2 plays.
inline QString kOutputLostNotOnPrelisten() {
    return QCoreApplication::translate("Outputs", "声音输出“%1”已断开，音乐在“%2”上接着播放（系统默认输出是试听输出）");
}
inline QString kOutputNotOnPrelisten() {
    return QCoreApplication::translate("Outputs", "系统默认输出是试听输出，音乐改在“%1”上播放");
}

}  // namespace ovax::shell::texts
