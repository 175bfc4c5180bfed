/*
 * Keeps one folder per kind of file in the program settings: written after a file was chosen, and
 * checked against the disk before the next dialog uses it.
 */
#include "ui/last_folders.h"

#include <QDir>
#include <QFileInfo>

#include "ui/program_settings.h"

namespace ovax::ui {
namespace {

QString keyOf(FileKind kind) {
    switch (kind) {
        case FileKind::Shows:
            return QStringLiteral("folders/shows");
        case FileKind::Songs:
            break;
    }
    return QStringLiteral("folders/songs");
}

}  // namespace

QString startFolder(FileKind kind, const QString& fallback) {
    const QString kept = programSettings().value(keyOf(kind)).toString();
    if (!kept.isEmpty() && QFileInfo(kept).isDir()) {
        return kept;
    }
    // A usual folder the user has not made (~/Music): the nearest folder above it.
    QString folder = fallback;
    // With ~/Music missing this stops at the home folder. The root is its own absolutePath, so the
    // comparison below ends the climb there; an empty fallback comes back empty.
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder) {
            break;
        }
        folder = above;
    }
    return folder;
}

void rememberFolderOf(FileKind kind, const QString& chosenPath) {
    if (chosenPath.isEmpty()) {
        return;
    }
    programSettings().setValue(keyOf(kind), QFileInfo(chosenPath).absolutePath());
}

}  // namespace ovax::ui
