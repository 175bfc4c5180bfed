#pragma once
// Every text the show editor shows, in one place.

#include <QString>

namespace ovax::editor::texts {

inline const QString kCaptionNew = QStringLiteral("新建");
inline const QString kCaptionFilePrefix = QStringLiteral("新建 ");
inline const QString kFileFilter = QStringLiteral("ovx文件 (*.ovx)");
inline const QString kShowExtension = QStringLiteral(".ovx");

inline const QString kNewPrompt = QStringLiteral("请输入新建文件环节数");
inline const QString kNewTitle = QStringLiteral("新建");
inline const QString kNewInitial = QStringLiteral("20");
inline const QString kBadCount = QStringLiteral("错误的环节数。");
inline const QString kNewShowUnsaved = QStringLiteral("当前新建文件未保存，请先保存。");
inline const QString kSaved = QStringLiteral(" 保存成功");

inline const QString kTitleError = QStringLiteral("错误");
inline const QString kTitleWarning = QStringLiteral("警告");
inline const QString kTitleInfo = QStringLiteral("信息");
inline const QString kTitleSave = QStringLiteral("保存");

inline const QString kAskReplace = QStringLiteral("%1 已经存在。\n要替换它吗？");
inline const QString kAskSaveChanges = QStringLiteral("当前节目已修改，是否保存？");
inline const QString kSaveNoFile = QStringLiteral("保存失败：没有打开的节目文件，未写入任何内容。");
inline const QString kSaveFailedPrefix = QStringLiteral("保存失败，原文件未改动。\n");
inline const QString kSaveAsHint = QStringLiteral("\n可以用“另存”把节目保存到别的文件。");
inline const QString kSavedNotReopened =
    QStringLiteral("节目已保存到 %1，但编辑器无法再打开这个文件：%2\n"
                   "编辑器现在没有打开任何文件；要继续修改，请重新打开它。");
inline const QString kAskOverwriteChanged =
    QStringLiteral("%1 在编辑器打开它之后被改动过（可能是别的程序）。\n"
                   "保存会用编辑器中的节目覆盖那些改动。要覆盖吗？");
inline const QString kAskRecreateGone =
    QStringLiteral("%1 在编辑器打开它之后被删除或移走了。\n要在这个位置重新保存节目吗？");
inline const QString kShortenedTexts =
    QStringLiteral("以下文字超过了节目文件中该栏的长度，已在完整的字处截短后保存：\n");
inline const QString kShortenedLine = QStringLiteral("第 %1 行 %2：%3");
inline const QString kTooLongPaths =
    QStringLiteral("以下文件的路径超过 200 字节，节目文件存不下完整路径，未导入：\n");

inline const QString kRefusedSongs = QStringLiteral("以下文件没有打开，未导入：\n");
inline const QString kRefusedSong = QStringLiteral("这个文件没有打开，没有换上：\n%1：%2");

inline const QString kOpenDialogCaption = QStringLiteral("打开");
inline const QString kSaveDialogCaption = QStringLiteral("另存为");

// Catalogue dialog.
inline const QString kCatalogueCaption = QStringLiteral("环节设置");
inline const QString kCatalogueHint = QStringLiteral("在下列编辑框输入新环节");
inline const QString kCatalogueAdd = QStringLiteral("加入");
inline const QString kCatalogueList = QStringLiteral("环节列表");
inline const QString kCatalogueConfirm = QStringLiteral("确定");
inline const QString kCatalogueEmpty = QStringLiteral("环节配置文本不可为空，请重新编辑。");
// A catalogue that could not be read: what happened to it follows the engine's reason.
inline const QString kCatalogueSetAside = QStringLiteral("\n原来的环节文件已改名保留为：%1");
inline const QString kCatalogueRemade = QStringLiteral("\n环节列表已按默认环节重新建立。");
inline const QString kCatalogueNotSetAside =
    QStringLiteral("环节文件 %1 未能读取，也无法改名保留（%2），环节配置没有保存。");
inline const QString kCatalogueNotSaved = QStringLiteral("环节配置保存失败，原文件未改动。\n");
inline const QString kCatalogueShortened =
    QStringLiteral("以下环节名称超过 20 字节，已在完整的字处截短后保存：\n");

// The copy of unsaved work offered back at the next start: %1 the show (its path, or
// kRecoveryNewShow), %2 when the copy was made.
inline const QString kRecoveryTitle = QStringLiteral("恢复未保存的节目");
inline const QString kRecoveryQuestion = QStringLiteral(
    "上次编辑的节目没有保存，程序保留了一份副本：\n%1\n保留于 %2\n\n"
    "恢复：在编辑器中打开这份副本，保存后才写入节目文件。\n放弃：删除这份副本。");
inline const QString kRecoveryNewShow = QStringLiteral("新建的节目（%1 行）");
inline const QString kRecoveryRestore = QStringLiteral("恢复");
inline const QString kRecoveryDiscard = QStringLiteral("放弃");

// Row editor.
inline const QString kRowEditorCaption = QStringLiteral("编辑");
// The row editor's file dialog: the shows' three formats first, then all that play.
inline const QString kAudioFilter =
    QStringLiteral("所有格式(Mp3文件,Wma文件,Wav文件)|*.mp3;*.wma;*.wav");
inline const QString kPlayableFilterName = QStringLiteral("全部可播放格式");
inline const QString kChooseFileTip =
    QStringLiteral("选择另一个音频文件（播放设置恢复为新行的默认值）");
inline const QString kTakeStartTip =
    QStringLiteral("把下方试听播放器的当前位置作为起点（先播放或拖到想要的位置）");
inline const QString kTakeEndTip =
    QStringLiteral("把下方试听播放器的当前位置作为终点（先播放或拖到想要的位置）");
inline const QString kChosenPathTooLong =
    QStringLiteral("所选文件的路径超过 200 字节，节目文件存不下完整路径，未选用：\n");

}  // namespace ovax::editor::texts
