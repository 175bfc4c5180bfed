#pragma once
// The command line: an optional first argument, the show file to open.
//
// The shell (or, for a double-click, the desktop launcher following the Exec line of our
// .desktop entry) has already split the line into arguments, honouring quotes and blanks,
// so a path with blanks arrives whole and without its quotes. What is left here: an
// argument made only of blanks or control characters is no argument, only the first one
// counts, a file: URL stands for its local path, and a relative path is made absolute
// against the current folder.

#include <QString>
#include <QStringList>
#include <optional>

namespace ovax::shell {

// arguments: everything after the program's own name.
std::optional<QString> showArgument(const QStringList& arguments, const QString& currentFolder);

}  // namespace ovax::shell
