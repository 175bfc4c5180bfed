/*
 * Keeps a copy of the editor's unsaved rows in a JSON file, so that they can be offered again at a
 * later start. A change reported by the watched window starts a delay, after which writeOrRemove
 * either writes the copy or, with nothing unsaved, deletes it. Work the user chooses to restore is
 * held until watch is given a window and hands it over. Two flags hold writing back: discarded_
 * until the next change, and frozen_ from keepForTheNextStart on.
 */
#include "editor/editor_recovery.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <cstring>

#include "editor/editor_grid.h"
#include "editor/editor_texts.h"
#include "editor/editor_window.h"
#include "storage/durable_file.h"
#include "ui/file_path.h"
#include "ui/prompts.h"

namespace ovax::editor {
namespace {

constexpr int kDelayMs = 3000;
constexpr int kFormat = 1;
// Columns 1 to 11 of the grid; the row number follows from the position and is not kept.
// ReadRecoveredWork refuses rows of another length, so a new count makes older files unreadable.
constexpr int kFields = 11;

EditorRecovery* activeRecovery = nullptr;

RecoveredWork workOf(EditorWindow& window) {
    // Text still being typed in an open cell editor counts as work, so it is put into the grid
    // before the rows are read.
    window.grid().commitInPlaceEdit();
    RecoveredWork work;
    work.showPath = window.newShowPending() ? QString() : window.filePath();
    work.keptAt = QDateTime::currentDateTime();
    const EditorGrid& grid = window.grid();
    for (int r = 1; r <= grid.dataRows(); ++r) {
        QStringList row;
        for (int c = 1; c <= kFields; ++c) {
            row << grid.text(r, c);
        }
        work.rows << row;
    }
    return work;
}

}  // namespace

bool WriteRecoveredWork(const QString& path, const RecoveredWork& work, QString* why) {
    QJsonArray rows;
    for (const QStringList& row : work.rows) {
        rows.append(QJsonArray::fromStringList(row));
    }
    const QJsonObject object{{QStringLiteral("format"), kFormat},
                             {QStringLiteral("show"), work.showPath},
                             {QStringLiteral("keptAt"), work.keptAt.toString(Qt::ISODateWithMs)},
                             {QStringLiteral("rows"), rows}};
    // Synced with its folder (and the folders made for it): a power cut right after the
    // write leaves this copy, not the one before.
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    int error = 0;
    // The folders come first, as the file is written inside them; if making them fails the write
    // is not tried, and error holds the reason of the step that failed.
    if (!storage::MakeFolders(ui::fileSystemPath(QFileInfo(path).absolutePath()), error) ||
        !storage::WriteFileWhole(ui::fileSystemPath(path),
                                 std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                 error)) {
        if (why) {
            *why = QString::fromLocal8Bit(std::strerror(error));
        }
        return false;
    }
    return true;
}

// All or nothing: a missing file, broken JSON, another format number or a single row without
// exactly 11 cells gives no work at all. Broken JSON needs no test of its own, because it yields
// an empty object whose format reads as 0.
std::optional<RecoveredWork> ReadRecoveredWork(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toInt() != kFormat ||
        !object.value(QStringLiteral("rows")).isArray()) {
        return std::nullopt;
    }
    RecoveredWork work;
    work.showPath = object.value(QStringLiteral("show")).toString();
    work.keptAt =
        QDateTime::fromString(object.value(QStringLiteral("keptAt")).toString(), Qt::ISODateWithMs);
    for (const QJsonValue& value : object.value(QStringLiteral("rows")).toArray()) {
        const QJsonArray cells = value.toArray();
        if (cells.size() != kFields) {
            return std::nullopt;
        }
        QStringList row;
        for (const QJsonValue& cell : cells) {
            row << cell.toString();
        }
        work.rows << row;
    }
    return work;
}

EditorRecovery::EditorRecovery(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)) {
    delay_.setSingleShot(true);
    delay_.setInterval(kDelayMs);
    connect(&delay_, &QTimer::timeout, this, &EditorRecovery::writeOrRemove);
    // The first instance stays the active one; a later one works on its own path but is not
    // returned by active().
    if (!activeRecovery) {
        activeRecovery = this;
    }
}

EditorRecovery::~EditorRecovery() {
    if (activeRecovery == this) {
        activeRecovery = nullptr;
    }
}

EditorRecovery* EditorRecovery::active() {
    return activeRecovery;
}

QString EditorRecovery::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/editor-recovery.json");
}

void EditorRecovery::watch(EditorWindow& window) {
    window_ = &window;
    watched_ = &window;
    connect(&window, &EditorWindow::unsavedWorkChanged, this, &EditorRecovery::workChanged);
    // A window that goes without being made to end has had its work saved or given up.
    connect(&window, &QObject::destroyed, this, [this](QObject* gone) {
        // By the time destroyed is emitted the EditorWindow part is gone, so only the address is
        // compared. If another window has been watched since, the end of the earlier one leaves
        // the copy alone.
        if (gone != watched_) {
            return;
        }
        watched_ = nullptr;
        delay_.stop();
        if (!frozen_) {
            remove();
        }
    });
    // Emptied before the handover, so a later window does not receive the same work again. The
    // connections above already stand, so a change signal sent during restoreWork is noticed.
    if (toRestore_) {
        const RecoveredWork work = std::move(*toRestore_);
        toRestore_.reset();
        window.restoreWork(work.showPath, work.rows);
    }
}

// A running delay is not restarted, so steady typing cannot put off the write: changes at 0, 1 and
// 2 seconds lead to one write at 3 seconds. A new change also ends an earlier discard, as there is
// fresh work to keep.
void EditorRecovery::workChanged() {
    discarded_ = false;
    if (!frozen_ && !delay_.isActive()) {
        delay_.start();
    }
}

void EditorRecovery::writeOrRemove() {
    if (frozen_ || discarded_) {
        return;
    }
    if (!window_ || !window_->hasUnsavedChanges()) {
        remove();
        return;
    }
    // The copy lives in the program's folder; a show kept there by hand is not written over.
    if (!window_->filePath().isEmpty() && QFileInfo(window_->filePath()) == QFileInfo(path_)) {
        return;
    }
    WriteRecoveredWork(path_, workOf(*window_));
}

void EditorRecovery::remove() {
    QFile::remove(path_);
}

// Writes at once instead of waiting out the delay. With nothing unsaved, or after a discard, the
// file on disk is left as it is.
void EditorRecovery::keepNow() {
    delay_.stop();
    if (window_ && window_->hasUnsavedChanges() && !discarded_) {
        writeOrRemove();
    }
}

void EditorRecovery::keepForTheNextStart() {
    // Must come before the flag is set, because writeOrRemove does nothing once frozen. From then
    // on the copy also survives the window's destruction.
    keepNow();
    frozen_ = true;
}

// False means that the user did not settle the question, so the session should not end yet. The
// copy is written before asking, which keeps the work on disk while the question is open.
bool EditorRecovery::settleAtLogout(bool mayAsk) {
    keepNow();
    if (!mayAsk || !window_ || !window_->hasUnsavedChanges()) {
        return true;
    }
    if (!window_->settleUnsavedChanges()) {
        return false;
    }
    if (window_->hasUnsavedChanges()) {  // discarded: the session may end without it
        delay_.stop();
        // The window still reports unsaved changes after a discard, so without this flag the next
        // keepNow would write the copy again.
        discarded_ = true;
        remove();
    }
    return true;
}

// True only when the user chose to restore. Discarding deletes the copy, while any other answer,
// such as closing the box, leaves it to be offered again.
bool EditorRecovery::offerKeptWork(QWidget* parent) {
    const std::optional<RecoveredWork> work = kept();
    if (!work) {
        return false;
    }
    const QString show =
        work->showPath.isEmpty() ? texts::kRecoveryNewShow.arg(work->rows.size()) : work->showPath;
    // Both values go in through one arg call, so a "%2" inside a show's path is not taken for the
    // place of the date.
    const QString text = texts::kRecoveryQuestion.arg(
        show, work->keptAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const int answer = ui::prompts().choose(parent, text, texts::kRecoveryTitle, ui::Icon::Question,
                                            {texts::kRecoveryRestore, texts::kRecoveryDiscard});
    if (answer == 0) {
        restoreInNextEditor(*work);
        return true;
    }
    if (answer == 1) {
        remove();
    }
    return false;
}

}  // namespace ovax::editor
