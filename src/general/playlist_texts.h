#pragma once
// The general player's fixed texts, each in one place.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace ovax::general::texts {

// 高级表格2's header row and column widths, written each time the tab is shown; the path
// column is hidden.
inline const QStringList kPlaylistHeader = {QStringLiteral("序号"), QStringLiteral("位置"),
                                            QStringLiteral("歌曲名称"), QStringLiteral("时长")};
inline const QList<int> kPlaylistColumnWidths = {33, 0, 139, 45};

// The playlist file inside DataFolder.
inline const QString kPlaylistFileName = QStringLiteral("播放列表.lst");

inline const QString kMenu = QStringLiteral("右键");
inline const QString kInsertRow = QStringLiteral("插入行");
inline const QString kDeleteRow = QStringLiteral("删除行");
inline const QString kAddFiles = QStringLiteral("添加文件…");
inline const QString kAddFilesCaption = QStringLiteral("添加文件");
inline const QString kAddFilesFilter =
    QStringLiteral("音频和视频文件 (*.mp3 *.wma *.wav *.avi *.mid);;所有文件 (*)");
// Drawn in the empty grid.
inline const QString kEmptyHint =
    QStringLiteral("把歌曲文件或文件夹\n拖到这里，\n或右键选择“添加文件…”");
inline const QString kClearList = QStringLiteral("清空列表");
inline const QString kModeLabel = QStringLiteral("模式");
// 组合框1's items, in the order of their indexes.
inline const QStringList kModes = {QStringLiteral("默认"), QStringLiteral("顺序播放"),
                                   QStringLiteral("随机播放")};

inline const QString kSaved = QStringLiteral("保存成功");
inline const QString kSavedTitle = QStringLiteral("保存");

// What the list cannot do, and why; the path of the playlist file follows on a line of its
// own. %1 to %4 are the bounds of a playlist file.
inline const QString kErrorTitle = QStringLiteral("错误");
inline const QString kSaveFailed = QStringLiteral("播放列表未能保存，文件夹或磁盘拒绝写入：");
inline const QString kSaveTooLarge =
    QStringLiteral("播放列表太大，未能保存（最多 %1 行、%2 列、%3 个单元格）：");
inline const QString kLoadTooLarge =
    QStringLiteral("播放列表文件太大，未载入（最多 %1 行、%2 列、%3 个单元格、%4 MB）：");
inline const QString kNotSaved = QStringLiteral("播放列表未能保存：");
// A playlist file that did not load (the path follows on a line of its own), and what
// became of it: kept aside under another name, or left where it is and never saved over.
inline const QString kLoadDamaged =
    QStringLiteral("播放列表文件已损坏或不是播放列表（%1 字节），未载入：");
inline const QString kLoadNotOpened = QStringLiteral("播放列表文件无法打开，未载入：");
inline const QString kSetAside = QStringLiteral("原文件已改名保留为：%1");
inline const QString kNotSetAside =
    QStringLiteral("原文件无法改名保留（%1），保存播放列表时不会覆盖它。");

// Sequential or random play found no row it could play in a whole pass over the list.
inline const QString kNothingPlayableTitle = QStringLiteral("提示");
inline const QString kNothingPlayable =
    QStringLiteral("列表中没有可以播放的歌曲，顺序和随机播放已停止。");

// The list changed since its last save could not be kept at the program's end; why and the
// path of the playlist file follow on lines of their own.
inline QString notKeptAtEnd() {
    return QCoreApplication::translate("ovax::general",
                                       "播放列表的改动未能在退出时保存，下次启动时不会出现：");
}

// The duration of a row inserted by hand, and of a file that cannot be measured.
inline const QString kNoDuration = QStringLiteral("00:00");

}  // namespace ovax::general::texts
