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
inline const QString kShortenedTexts =
    QStringLiteral("以下文字超过了节目文件中该栏的长度，已在完整的字处截短后保存：\n");
inline const QString kShortenedLine = QStringLiteral("第 %1 行 %2：%3");
inline const QString kTooLongPaths =
    QStringLiteral("以下文件的路径超过 200 字节，节目文件存不下完整路径，未导入：\n");

inline const QString kOpenDialogCaption = QStringLiteral("打开");
inline const QString kSaveDialogCaption = QStringLiteral("另存为");

// Catalogue dialog.
inline const QString kCatalogueCaption = QStringLiteral("环节设置");
inline const QString kCatalogueHint = QStringLiteral("在下列编辑框输入新环节");
inline const QString kCatalogueAdd = QStringLiteral("加入");
inline const QString kCatalogueList = QStringLiteral("环节列表");
inline const QString kCatalogueConfirm = QStringLiteral("确定");
inline const QString kCatalogueEmpty = QStringLiteral("环节配置文本不可为空，请重新编辑。");
inline const QString kCatalogueNotSaved = QStringLiteral("环节配置保存失败，原文件未改动。\n");
inline const QString kCatalogueShortened =
    QStringLiteral("以下环节名称超过 20 字节，已在完整的字处截短后保存：\n");

// Row editor.
inline const QString kRowEditorCaption = QStringLiteral("编辑");
// The row editor's file dialog: the shows' three formats first, then all that play.
inline const QString kAudioFilter =
    QStringLiteral("所有格式(Mp3文件,Wma文件,Wav文件)|*.mp3;*.wma;*.wav");
inline const QString kPlayableFilterName = QStringLiteral("全部可播放格式");
inline const QString kChosenPathTooLong =
    QStringLiteral("所选文件的路径超过 200 字节，节目文件存不下完整路径，未选用：\n");

}  // namespace ovax::editor::texts
