#pragma once
// A file dialog's answer as the path of the file the user chose. The dialog reads names
// as UTF-8, so a name that is not (GBK bytes from a Windows archive, a damaged name) comes
// back with replacement characters where its bytes were; each such part of the path is
// matched back to the one folder entry that reads the same, whose bytes then stand
// (ui/file_path.h). A part that matches no entry, or several, is left as it came: a new
// file to be saved gets its name as typed.

#include <QString>

namespace ovax::ui {

QString mendDialogPath(const QString& chosen);

}  // namespace ovax::ui
