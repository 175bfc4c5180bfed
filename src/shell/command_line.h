#pragma once
// The command line: options, then an optional show file to open.
//
// The shell (or, for a double-click, the desktop launcher following the Exec line of our
// .desktop entry) has already split the line into arguments, honouring quotes and blanks,
// so a path with blanks arrives whole and without its quotes. What is left here: --help
// and --version, --audio-device and --lang; "--" ends the options, so a show named like an option can follow it; an
// argument made only of blanks or control characters is no argument; only the first show
// counts, a file: URL stands for its local path, and a relative path is made absolute
// against the current folder.

#include <QString>
#include <QStringList>
#include <optional>

namespace ovax::shell {

struct CommandLine {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    std::optional<QString> show;         // the first argument that is not an option, made absolute
    QString unknownOption;               // the first option this program does not know, if any
    std::optional<QString> audioDevice;  // --audio-device NAME: the output for this run
    std::optional<QString> language;     // --lang zh|en: the language of this run
};

// arguments: everything after the program's own name.
CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder);
// The show of parseCommandLine.
std::optional<QString> showArgument(const QStringList& arguments, const QString& currentFolder);

// The index of the first "--" in argv, or argc: the toolkit reads its own options from the
// arguments before it and must not see a show named like one of them after it.
int toolkitArgumentCount(int argc, const char* const* argv);

QString helpText();
// The version as the window title shows it.
QString versionText();

}  // namespace ovax::shell
