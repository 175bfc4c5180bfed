/*
 * Holds the wording of the show editor's captions, prompts, message boxes and tooltips as named
 * constants. Nearly all are ui::TrText values made by OVAX_TR under the context "Editor", and the
 * two plain QStrings stay the same in every language. Some constants are whole messages, some are
 * pieces with a space or line break at one end where other text is joined on, and some carry %1,
 * %2 or %3 to be filled in before showing. A translation has to keep those markers and edges.
 */
#pragma once
// Every text the show editor shows, in one place.

#include <QString>

#include "ui/tr_text.h"

namespace ovax::editor::texts {

inline constexpr ui::TrText kCaptionNew = OVAX_TR("Editor", "新建");
// The trailing space belongs to the text, because setCaptionFile puts the path straight after it:
// with D:/a.ovx the title reads "新建 D:/a.ovx".
inline constexpr ui::TrText kCaptionFilePrefix = OVAX_TR("Editor", "新建 ");
// Written in Qt's filter form, where the pattern stands in the parentheses, so a translation may
// change the words but not (*.ovx).
inline constexpr ui::TrText kFileFilter = OVAX_TR("Editor", "ovx文件 (*.ovx)");
inline const QString kShowExtension = QStringLiteral(".ovx");

inline constexpr ui::TrText kNewPrompt = OVAX_TR("Editor", "请输入新建文件环节数");
inline constexpr ui::TrText kNewTitle = OVAX_TR("Editor", "新建");
inline const QString kNewInitial = QStringLiteral("20");
inline constexpr ui::TrText kBadCount = OVAX_TR("Editor", "错误的环节数。");
inline constexpr ui::TrText kNewShowUnsaved = OVAX_TR("Editor", "当前新建文件未保存，请先保存。");
inline constexpr ui::TrText kSaved = OVAX_TR("Editor", " 保存成功");

inline constexpr ui::TrText kTitleError = OVAX_TR("Editor", "错误");
inline constexpr ui::TrText kTitleWarning = OVAX_TR("Editor", "警告");
inline constexpr ui::TrText kTitleInfo = OVAX_TR("Editor", "信息");
inline constexpr ui::TrText kTitleSave = OVAX_TR("Editor", "保存");

inline constexpr ui::TrText kAskReplace = OVAX_TR("Editor", "%1 已经存在。\n要替换它吗？");
inline constexpr ui::TrText kAskSaveChanges = OVAX_TR("Editor", "当前节目已修改，是否保存？");
inline constexpr ui::TrText kSaveNoFile = OVAX_TR("Editor", "保存失败：没有打开的节目文件，未写入任何内容。");
// Ends with a line break so that the reason can follow on a line of its own; kSaveAsHint begins
// with one for the same cause. The wording promises an untouched file, so it suits only failures
// that leave the file as it was.
inline constexpr ui::TrText kSaveFailedPrefix = OVAX_TR("Editor", "保存失败，原文件未改动。\n");
inline constexpr ui::TrText kSaveAsHint = OVAX_TR("Editor", "\n可以用“另存”把节目保存到别的文件。");
// %1 is the path and %2 the reason. A path may itself contain a marker such as %2, so fill both in
// with one arg(path, reason) call; chained calls would also replace the marker inside the path.
inline constexpr ui::TrText kSavedNotReopened =
    OVAX_TR("Editor", "节目已保存到 %1，但编辑器无法再打开这个文件：%2\n"
                   "编辑器现在没有打开任何文件；要继续修改，请重新打开它。");
inline constexpr ui::TrText kAskOverwriteChanged =
    OVAX_TR("Editor", "%1 在编辑器打开它之后被改动过（可能是别的程序）。\n"
                   "保存会用编辑器中的节目覆盖那些改动。要覆盖吗？");
// Kept apart from kAskOverwriteChanged because nothing is overwritten here: the file is gone, and
// saving makes it anew.
inline constexpr ui::TrText kAskRecreateGone =
    OVAX_TR("Editor", "%1 在编辑器打开它之后被删除或移走了。\n要在这个位置重新保存节目吗？");
inline constexpr ui::TrText kShortenedTexts =
    OVAX_TR("Editor", "以下文字超过了节目文件中该栏的长度，已在完整的字处截短后保存：\n");
inline constexpr ui::TrText kShortenedLine = OVAX_TR("Editor", "第 %1 行 %2：%3");
// The limit counts bytes, not characters, so a path with Chinese characters reaches it well before
// 200 characters. kChosenPathTooLong states the same figure and has to change with it.
inline constexpr ui::TrText kTooLongPaths =
    OVAX_TR("Editor", "以下文件的路径超过 200 字节，节目文件存不下完整路径，未导入：\n");

inline constexpr ui::TrText kRefusedSongs = OVAX_TR("Editor", "以下文件没有打开，未导入：\n");
inline constexpr ui::TrText kRefusedSong = OVAX_TR("Editor", "这个文件没有打开，没有换上：\n%1：%2");

inline constexpr ui::TrText kOpenDialogCaption = OVAX_TR("Editor", "打开");
inline constexpr ui::TrText kSaveDialogCaption = OVAX_TR("Editor", "另存为");

// Catalogue dialog.
inline constexpr ui::TrText kCatalogueCaption = OVAX_TR("Editor", "环节设置");
inline constexpr ui::TrText kCatalogueHint = OVAX_TR("Editor", "在下列编辑框输入新环节");
inline constexpr ui::TrText kCatalogueAdd = OVAX_TR("Editor", "加入");
inline constexpr ui::TrText kCatalogueList = OVAX_TR("Editor", "环节列表");
inline constexpr ui::TrText kCatalogueConfirm = OVAX_TR("Editor", "确定");
inline constexpr ui::TrText kCatalogueEmpty = OVAX_TR("Editor", "环节配置文本不可为空，请重新编辑。");
// A catalogue that could not be read: what happened to it follows the engine's reason.
inline constexpr ui::TrText kCatalogueSetAside = OVAX_TR("Editor", "\n原来的环节文件已改名保留为：%1");
inline constexpr ui::TrText kCatalogueRemade = OVAX_TR("Editor", "\n环节列表已按默认环节重新建立。");
inline constexpr ui::TrText kCatalogueNotSetAside =
    OVAX_TR("Editor", "环节文件 %1 未能读取，也无法改名保留（%2），环节配置没有保存。");
inline constexpr ui::TrText kCatalogueNotSaved = OVAX_TR("Editor", "环节配置保存失败，原文件未改动。\n");
inline constexpr ui::TrText kCatalogueShortened =
    OVAX_TR("Editor", "以下环节名称超过 20 字节，已在完整的字处截短后保存：\n");

// The copy of unsaved work offered back at the next start: %1 the show (its path, or
// kRecoveryNewShow), %2 when the copy was made.
inline constexpr ui::TrText kRecoveryTitle = OVAX_TR("Editor", "恢复未保存的节目");
inline constexpr ui::TrText kRecoveryQuestion = OVAX_TR("Editor",
    "上次编辑的节目没有保存，程序保留了一份副本：\n%1\n保留于 %2\n\n"
    "恢复：在编辑器中打开这份副本，保存后才写入节目文件。\n放弃：删除这份副本。");
// %1 is the number of rows here. Fill it in first; the finished text then takes the place of %1 in
// kRecoveryQuestion.
inline constexpr ui::TrText kRecoveryNewShow = OVAX_TR("Editor", "新建的节目（%1 行）");
// The last two lines of kRecoveryQuestion explain the choices by these words, so a new wording or
// translation of kRecoveryRestore or kRecoveryDiscard must be made there too.
inline constexpr ui::TrText kRecoveryRestore = OVAX_TR("Editor", "恢复");
inline constexpr ui::TrText kRecoveryDiscard = OVAX_TR("Editor", "放弃");

// Row editor.
inline constexpr ui::TrText kRowEditorCaption = OVAX_TR("Editor", "编辑");
// The row editor's file dialog: the shows' three formats first, then all that play.
inline constexpr ui::TrText kAudioFilter =
    OVAX_TR("Editor", "所有格式(Mp3文件,Wma文件,Wav文件)|*.mp3;*.wma;*.wav");
inline constexpr ui::TrText kPlayableFilterName = OVAX_TR("Editor", "全部可播放格式");
inline constexpr ui::TrText kChooseFileTip =
    OVAX_TR("Editor", "选择另一个音频文件（播放设置恢复为新行的默认值）");
inline constexpr ui::TrText kTakeStartTip =
    OVAX_TR("Editor", "把下方试听播放器的当前位置作为起点（先播放或拖到想要的位置）");
inline constexpr ui::TrText kTakeEndTip =
    OVAX_TR("Editor", "把下方试听播放器的当前位置作为终点（先播放或拖到想要的位置）");
inline constexpr ui::TrText kChosenPathTooLong =
    OVAX_TR("Editor", "所选文件的路径超过 200 字节，节目文件存不下完整路径，未选用：\n");

}  // namespace ovax::editor::texts
