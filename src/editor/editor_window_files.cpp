// The editor's file commands: New, Open, Save, Save As and closing the window.
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>

#include "editor/drop_target.h"
#include "editor/editor_grid.h"
#include "editor/editor_message.h"
#include "editor/editor_texts.h"
#include "editor/editor_window.h"
#include "editor/show_io.h"
#include "storage/file_identity.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "ui/file_path.h"
#include "ui/moved_songs_prompt.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "ui/tr_text.h"

namespace ovax::editor {
namespace {

const std::string kEditedAlias(storage::ALIAS_EDITOR);

// A show larger than this is a typing slip, and would take the grid's memory with it.
constexpr int kMaxNewRows = 9999;

}  // namespace

void EditorWindow::emptyGrid() {
    trackChanges_ = false;
    grid_->setDataRows(0);
    trackChanges_ = true;
    setChanged(false);
}

void EditorWindow::showLoaded() {
    grid_->setEnabled(true);
    dropTarget_->setAcceptsFiles(true);
    showCommandsOn_ = true;
    restoreCommandStates();
}

bool EditorWindow::refuseWhileNewShowPending() {
    if (newShowPending_) {
        EditorMessage(this, texts::kNewShowUnsaved, ui::Icon::Information, texts::kTitleSave);
    }
    return newShowPending_;
}

bool EditorWindow::settleUnsavedChanges() {
    grid_->commitInPlaceEdit();
    if (!changed_) {
        return true;
    }
    const ui::Answer answer =
        EditorAsk(this, texts::kAskSaveChanges, texts::kTitleSave,
                  {ui::Answer::Save, ui::Answer::Discard, ui::Answer::Cancel});
    if (answer == ui::Answer::Save) {
        return saveShow();
    }
    return answer == ui::Answer::Discard;
}

void EditorWindow::closeEditedFile() {
    if (!filePath_.isEmpty()) {
        storage::TableEngine::instance().closeFile(ui::fileSystemPath(filePath_));
        filePath_.clear();
    }
}

// A cancelled or refused New leaves the editor as it was: the grid is emptied only once a
// count has been accepted.
void EditorWindow::newShow() {
    if (importing_ || refuseWhileNewShowPending() || !settleUnsavedChanges()) {
        return;
    }
    const std::optional<QString> typed =
        EditorPromptText(this, texts::kNewPrompt, texts::kNewTitle, texts::kNewInitial);
    if (!typed) {
        return;
    }
    const int n = ui::leadingInt(*typed);
    if (n < 1 || n > kMaxNewRows) {
        EditorMessage(this, texts::kBadCount, ui::Icon::Warning, texts::kTitleError);
        return;
    }
    emptyGrid();
    grid_->setDataRows(n);
    for (int r = 1; r <= n; ++r) {
        grid_->setText(r, 0, QString::number(r));
        grid_->writeRowDefaults(r);
    }
    newShowPending_ = true;
    setChanged(true);
    setCaptionNew();
    showLoaded();
}

// Like New, a cancelled Open or a file that does not open leaves the editor as it was,
// with the show it had still open.
void EditorWindow::openShow() {
    if (importing_ || refuseWhileNewShowPending() || !settleUnsavedChanges()) {
        return;
    }
    const QString chosen = EditorOpenFile(this, texts::kOpenDialogCaption, dataFolder_,
                                          texts::kFileFilter, ui::FileKind::Shows);
    if (chosen.isEmpty() || !takeEditedFile(QFileInfo(chosen).absoluteFilePath())) {
        return;
    }
    setCaptionFile(filePath_);
    emptyGrid();
    trackChanges_ = false;
    FillGridFromTable(*grid_, kEditedAlias);
    trackChanges_ = true;
    setChanged(false);
    showLoaded();
}

bool EditorWindow::takeEditedFile(const QString& path) {
    auto& engine = storage::TableEngine::instance();
    const std::string file = ui::fileSystemPath(path);
    const bool reopening = !filePath_.isEmpty() && QFileInfo(filePath_) == QFileInfo(path);
    if (reopening) {
        closeEditedFile();
    } else if (engine.isOpen(file)) {
        // The engine holds a file once; whoever else in the program holds it lets go.
        engine.closeFile(file);
    }
    ui::OfferMovedSongs(
        path, {[this](const QString& text, const QString& title, const QStringList& buttons) {
                   return EditorChoose(this, text, title, buttons);
               },
               [this](const QString& text, const QString& title, ui::Icon icon) {
                   EditorMessage(this, text, icon, title);
               }});
    std::string why;
    if (!storage::OpenShow(file, storage::ALIAS_EDITOR, false, &why)) {
        ui::reportShowNotOpened(this, path, QString::fromStdString(why));
        if (reopening) {
            setCaptionNew();
        }
        return false;
    }
    ui::reportRepairOfLastOpen(this);
    // Opened beside the file edited so far, which is let go only now.
    const storage::FileIdentity opened = storage::TableEngine::instance().currentIdentity();
    closeEditedFile();
    filePath_ = path;
    fileIdentity_ = opened;
    return true;
}

bool EditorWindow::saveShow() {
    if (importing_) {
        return false;
    }
    grid_->commitInPlaceEdit();
    if (newShowPending_) {
        return saveShowAs();
    }
    if (filePath_.isEmpty() || !storage::TableEngine::instance().setCurrentAlias(kEditedAlias)) {
        EditorMessage(this, texts::kSaveNoFile, ui::Icon::Warning, texts::kTitleError);
        return false;
    }
    return saveTo(filePath_);
}

bool EditorWindow::saveShowAs() {
    if (importing_) {
        return false;
    }
    grid_->commitInPlaceEdit();
    const QString name = EditorSaveFile(this, texts::kSaveDialogCaption, dataFolder_,
                                        texts::kFileFilter, ui::FileKind::Shows);
    if (name.isEmpty()) {
        return false;
    }
    QString path = name;
    if (!path.endsWith(texts::kShowExtension, Qt::CaseInsensitive)) {
        path += texts::kShowExtension;
    }
    path = QFileInfo(path).absoluteFilePath();
    // The dialog asked about the name it returned; a name the extension was added to may
    // be another show's, and that one is replaced only when the user says so.
    const bool isEditedFile = !filePath_.isEmpty() && QFileInfo(filePath_) == QFileInfo(path);
    if (path != QFileInfo(name).absoluteFilePath() && QFileInfo::exists(path) && !isEditedFile &&
        EditorAsk(this, texts::kAskReplace.arg(path), texts::kSaveDialogCaption,
                  {ui::Answer::Yes, ui::Answer::No}) != ui::Answer::Yes) {
        return false;
    }
    return saveTo(path);
}

void EditorWindow::reportSaveFailure(const QString& what) {
    EditorMessage(this, texts::kSaveFailedPrefix + what, ui::Icon::Warning, texts::kTitleError);
}

// Someone else may have written the file since the editor read it (ovx relink, another
// editor): their change is overwritten only when the user says so.
bool EditorWindow::confirmOverwritingOthersChange(const QString& path) {
    const storage::FileIdentity now = storage::IdentityOf(ui::fileSystemPath(path));
    if (!fileIdentity_.exists || now.unchangedFrom(fileIdentity_)) {
        return true;
    }
    const QString question =
        now.exists ? texts::kAskOverwriteChanged.arg(path) : texts::kAskRecreateGone.arg(path);
    return EditorAsk(this, question, texts::kTitleSave, {ui::Answer::Yes, ui::Answer::No}) ==
           ui::Answer::Yes;
}

// The show is written into a new file beside path, which then takes path's place in one
// step: a failure at any point leaves the file that was there whole.
bool EditorWindow::saveTo(const QString& requested) {
    const QFileInfo requestedInfo(requested);
    // Replace what a link points to, not the link.
    const QString path = requestedInfo.isSymLink() && requestedInfo.exists()
                             ? requestedInfo.canonicalFilePath()
                             : requested;
    auto& engine = storage::TableEngine::instance();
    const bool isEditedFile = !filePath_.isEmpty() && QFileInfo(filePath_) == QFileInfo(path);
    if (!isEditedFile && engine.isOpen(ui::fileSystemPath(path))) {
        reportSaveFailure(OVAX_TR("Editor", "%1 正被使用。").arg(path));
        return false;
    }
    // The folder lets a new file take the old one's place, but a write-protected file is
    // the user's word that it stays as it is.
    const std::string whyNot = storage::WhyNotRewritable(ui::fileSystemPath(path));
    if (!whyNot.empty()) {
        reportSaveFailure(QString::fromStdString(whyNot) + texts::kSaveAsHint);
        return false;
    }
    if (isEditedFile && !confirmOverwritingOthersChange(path)) {
        return false;
    }
    QString error;
    QList<ShortenedText> shortened;
    const QString written = WriteShowFileBeside(*grid_, path, &error, &shortened);
    if (written.isEmpty()) {
        reportSaveFailure(error);
        return false;
    }
    const QString previous = filePath_;
    closeEditedFile();
    const storage::FileIdentity previousIdentity = fileIdentity_;
    std::string why;
    if (!ReplaceShowFile(written, path, &error)) {
        if (!previous.isEmpty() &&
            storage::OpenShow(ui::fileSystemPath(previous), storage::ALIAS_EDITOR, false, &why)) {
            filePath_ = previous;
            fileIdentity_ = previousIdentity;
        } else {
            setCaptionNew();
        }
        reportSaveFailure(error);
        return false;
    }
    if (!storage::OpenShow(ui::fileSystemPath(path), storage::ALIAS_EDITOR, false, &why)) {
        // The show is on disk; only holding it open failed. The caption names no file, as
        // the editor holds none.
        setCaptionNew();
        EditorMessage(this, texts::kSavedNotReopened.arg(path, QString::fromStdString(why)),
                      ui::Icon::Warning, texts::kTitleWarning);
        return false;
    }
    fileIdentity_ = engine.currentIdentity();
    filePath_ = path;
    setCaptionFile(path);
    newShowPending_ = false;
    showShortenedTexts(shortened);
    setChanged(false);
    EditorMessage(this, texts::kSaved, ui::Icon::Information, texts::kTitleInfo);
    return true;
}

// The grid shows what the file now holds, and the user hears which texts were cut.
void EditorWindow::showShortenedTexts(const QList<ShortenedText>& shortened) {
    if (shortened.isEmpty()) {
        return;
    }
    QStringList lines;
    for (const ShortenedText& cut : shortened) {
        lines << texts::kShortenedLine.arg(cut.row).arg(
            grid_->horizontalHeaderItem(cut.column)->text(), cut.stored);
        grid_->setText(cut.row, cut.column, cut.stored);
    }
    EditorMessage(this, texts::kShortenedTexts + lines.join(QLatin1Char('\n')), ui::Icon::Warning,
                  texts::kTitleWarning);
}

void EditorWindow::reject() {
    close();
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (importing_ || !settleUnsavedChanges()) {
        event->ignore();
        return;
    }
    closeEditedFile();
    newShowPending_ = false;
    dropTarget_->setAcceptsFiles(false);
    event->accept();
}

}  // namespace ovax::editor
