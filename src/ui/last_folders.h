#pragma once
// Each kind of file dialog starts in the folder of the file last chosen in a dialog of the
// same kind, in this run or an earlier one, so a host who keeps the songs on a USB stick
// does not walk there again for every row. A folder that has gone since (a stick taken
// out) gives way to the dialog's usual folder.

#include <QString>

namespace ovax::ui {

enum class FileKind { Shows, Songs };

// The folder a dialog for files of this kind opens in: the one last used while it still
// exists, else fallback.
QString startFolder(FileKind kind, const QString& fallback);
// Keeps the folder of chosenPath (a file) for the next dialog of this kind; an empty path
// (a cancelled dialog) keeps what was there.
void rememberFolderOf(FileKind kind, const QString& chosenPath);

}  // namespace ovax::ui
