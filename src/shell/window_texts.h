#pragma once
// The main window's fixed texts, each in one place.

#include <QString>

#include "ui/tr_text.h"

namespace ovax::shell::texts {

inline constexpr ui::TrText kTabDedicated = OVAX_TR("MainWindow", "专用播放器");
inline constexpr ui::TrText kTabGeneral = OVAX_TR("MainWindow", "通用播放器");
inline constexpr ui::TrText kVersion = OVAX_TR("MainWindow", "版本: 2.6");
inline constexpr ui::TrText kSlogan = OVAX_TR("MainWindow", "是您婚庆、礼仪、主持等活动的最佳配乐工具");
inline constexpr ui::TrText kCredits =
    OVAX_TR("MainWindow", "Ovax Media Player 2.6 · 自由软件 · 使用说明：单击此处或右上角的帮助链接");
inline constexpr ui::TrText kHelpLink = OVAX_TR("MainWindow", "本机帮助：使用说明");
// No program could show the manual; its path follows on a line of its own.
inline constexpr ui::TrText kHelpNotOpened =
    OVAX_TR("MainWindow", "没有找到可以显示使用说明的浏览器。使用说明在这里，可以用任何浏览器打开：");
inline constexpr ui::TrText kHelpNotOpenedTitle = OVAX_TR("MainWindow", "提示");

inline constexpr ui::TrText kStatusDedicated = OVAX_TR("MainWindow",
    " 双击行播放音乐、单击行显示文件信息、‘清除格式’按钮清除播放背景色、‘主持模式’按钮平滑降低音量"
    "至指定值。软件支持MP3、WMA、WAV格式");
inline constexpr ui::TrText kStatusGeneral = OVAX_TR("MainWindow",
    "    双击歌曲名称播放音乐、播放模式为：‘默认’、‘顺序播放’、随机播放’三种模式。本软件支持MP3、"
    "WMA、WAV、AVI、MID格式");

inline constexpr ui::TrText kStopTip = OVAX_TR("MainWindow",
    "    由于停止时要进行声音淡出，所以该按钮存在一起的\n延迟现象。延迟程度取决于淡出设定值。");
inline constexpr ui::TrText kHostTipBefore = OVAX_TR("MainWindow", "    音量一键降低为歌曲音量的");
inline constexpr ui::TrText kHostTipAfter =
    OVAX_TR("MainWindow", "%，再次点击恢复音量。用于主持人解说\n时降低背景音量。");

// Closing the window while a row plays.
inline constexpr ui::TrText kCloseWhilePlayingTitle = OVAX_TR("MainWindow", "正在播放");
inline constexpr ui::TrText kCloseWhilePlaying = OVAX_TR("MainWindow",
    "第 %1 行“%2”正在播放。\n现在退出，音乐会立即停止。\n\n"
    "确定要退出吗？（选“否”继续播放）");

// A show handed over by a second start while a row plays.
inline constexpr ui::TrText kOpenWhilePlayingTitle = kCloseWhilePlayingTitle;
inline constexpr ui::TrText kOpenWhilePlaying = OVAX_TR("MainWindow",
    "第 %1 行“%2”正在播放。\n现在打开节目“%3”，音乐会立即停止。\n\n"
    "确定要打开吗？（选“否”继续播放）");

inline constexpr ui::TrText kVersionTitle = OVAX_TR("MainWindow", "错误....");
inline constexpr ui::TrText kPluginsTitle = OVAX_TR("MainWindow", "错误");
inline constexpr ui::TrText kSecondCopy = OVAX_TR("MainWindow", "哥们，我要休息，请不要运行多次！");
inline constexpr ui::TrText kSecondCopyTitle = OVAX_TR("MainWindow", "警告");
// The detailed text of the version box when the libraries did not load at all.
inline constexpr ui::TrText kBackendNotLoaded = OVAX_TR("MainWindow", "音频库无法载入：%1");

}  // namespace ovax::shell::texts
