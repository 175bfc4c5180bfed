#pragma once
// The general player's fixed texts, each in one place.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "ui/tr_text.h"

namespace ovax::general::texts {

// 高级表格2's header row and column widths, written each time the tab is shown; the path
// column is hidden.
// The texts are kept in the playlist file as they are; the header shows their translation.
inline const QStringList kPlaylistHeader = {QStringLiteral(QT_TRANSLATE_NOOP("General", "序号")),
                                            QStringLiteral(QT_TRANSLATE_NOOP("General", "位置")),
                                            QStringLiteral(QT_TRANSLATE_NOOP("General", "歌曲名称")),
                                            QStringLiteral(QT_TRANSLATE_NOOP("General", "时长"))};
inline const QList<int> kPlaylistColumnWidths = {33, 0, 139, 45};

// The playlist file inside DataFolder.
inline const QString kPlaylistFileName = QStringLiteral("播放列表.lst");

inline constexpr ui::TrText kMenu = OVAX_TR("General", "右键");
inline constexpr ui::TrText kInsertRow = OVAX_TR("General", "插入行");
inline constexpr ui::TrText kDeleteRow = OVAX_TR("General", "删除行");
inline constexpr ui::TrText kAddFiles = OVAX_TR("General", "添加文件…");
inline constexpr ui::TrText kAddFilesCaption = OVAX_TR("General", "添加文件");
inline constexpr ui::TrText kAddFilesFilter =
    OVAX_TR("General", "音频和视频文件 (*.mp3 *.wma *.wav *.avi *.mid);;所有文件 (*)");
// Drawn in the empty grid.
inline constexpr ui::TrText kEmptyHint =
    OVAX_TR("General", "把歌曲文件或文件夹\n拖到这里，\n或右键选择“添加文件…”");
inline constexpr ui::TrText kClearList = OVAX_TR("General", "清空列表");
inline constexpr ui::TrText kModeLabel = OVAX_TR("General", "模式");
// 组合框1's items, in the order of their indexes.
inline QStringList modes() {
    return {OVAX_TR("General", "默认"), OVAX_TR("General", "顺序播放"), OVAX_TR("General", "随机播放")};
}

inline constexpr ui::TrText kSaved = OVAX_TR("General", "保存成功");
inline constexpr ui::TrText kSavedTitle = OVAX_TR("General", "保存");

// What the list cannot do, and why; the path of the playlist file follows on a line of its
// own. %1 to %4 are the bounds of a playlist file.
inline constexpr ui::TrText kErrorTitle = OVAX_TR("General", "错误");
inline constexpr ui::TrText kSaveFailed = OVAX_TR("General", "播放列表未能保存，文件夹或磁盘拒绝写入：");
inline constexpr ui::TrText kSaveTooLarge =
    OVAX_TR("General", "播放列表太大，未能保存（最多 %1 行、%2 列、%3 个单元格）：");
inline constexpr ui::TrText kLoadTooLarge =
    OVAX_TR("General", "播放列表文件太大，未载入（最多 %1 行、%2 列、%3 个单元格、%4 MB）：");
inline constexpr ui::TrText kNotSaved = OVAX_TR("General", "播放列表未能保存：");
// A playlist file that did not load (the path follows on a line of its own), and what
// became of it: kept aside under another name, or left where it is and never saved over.
inline constexpr ui::TrText kLoadDamaged =
    OVAX_TR("General", "播放列表文件已损坏或不是播放列表（%1 字节），未载入：");
inline constexpr ui::TrText kLoadNotOpened = OVAX_TR("General", "播放列表文件无法打开，未载入：");
inline constexpr ui::TrText kSetAside = OVAX_TR("General", "原文件已改名保留为：%1");
inline constexpr ui::TrText kNotSetAside =
    OVAX_TR("General", "原文件无法改名保留（%1），保存播放列表时不会覆盖它。");

// Sequential or random play found no row it could play in a whole pass over the list.
inline constexpr ui::TrText kNothingPlayableTitle = OVAX_TR("General", "提示");
inline constexpr ui::TrText kNothingPlayable =
    OVAX_TR("General", "列表中没有可以播放的歌曲，顺序和随机播放已停止。");

// The list changed since its last save could not be kept at the program's end; why and the
// path of the playlist file follow on lines of their own.
inline QString notKeptAtEnd() {
    return QCoreApplication::translate("ovax::general",
                                       "播放列表的改动未能在退出时保存，下次启动时不会出现：");
}

// The duration of a row inserted by hand, and of a file that cannot be measured.
inline const QString kNoDuration = QStringLiteral("00:00");

}  // namespace ovax::general::texts
