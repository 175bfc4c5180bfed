/*
 * Recovers a path whose names were shown with replacement characters by looking for the real
 * entries on disk. The path is rebuilt from the left, because each folder must be mended before it
 * can be searched for the next part. A part with no single match stays as it was.
 */
#include "ui/dialog_path.h"

#include <QFile>
#include <QStringList>
#include <filesystem>

#include "ui/file_path.h"

namespace ovax::ui {
namespace {

// The entry of folder whose name the dialog would show as shown, when there is one only.
QString entryReadAs(const QString& folder, const QString& shown) {
    namespace fs = std::filesystem;
    QString match;
    int matches = 0;
    std::error_code error;
    fs::directory_iterator it(fileSystemPath(folder.isEmpty() ? QStringLiteral("/") : folder),
                              error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const QByteArray name = QByteArray::fromStdString(it->path().filename().string());
        if (QFile::decodeName(name) == shown) {
            match = pathFromFileSystem(name);
            ++matches;
        }
    }
    // Two entries can look alike once decoded; choosing either would be a guess.
    return matches == 1 ? match : QString();
}

}  // namespace

QString mendDialogPath(const QString& chosen) {
    // A name may really contain the replacement character, so a path that exists is left alone.
    if (!chosen.contains(QChar::ReplacementCharacter) || pathExists(chosen)) {
        return chosen;
    }
    const QStringList parts = chosen.split(QLatin1Char('/'));
    QString mended = parts.front();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString part = parts[i];
        if (part.contains(QChar::ReplacementCharacter)) {
            if (const QString entry = entryReadAs(mended, part); !entry.isEmpty()) {
                part = entry;
            }
        }
        mended += QLatin1Char('/') + part;
    }
    return mended;
}

}  // namespace ovax::ui
