/*
 * Turns the arguments into a CommandLine in one pass from left to right and supplies the texts for
 * --help and --version. Parsing prints nothing and reports problems only through the returned
 * fields, so runApplication can call it twice: before the toolkit starts, for the request alone,
 * and again once Qt has removed its own options. The "--" that ends the options here is also where
 * toolkitArgumentCount cuts argv for Qt.
 */
#include "shell/command_line.h"

#include <QDir>
#include <QUrl>
#include <cstring>

#include "ui/texts.h"

namespace ovax::shell {
namespace {

const QString kEndOfOptions = QStringLiteral("--");
const QString kAudioDevice = QStringLiteral("--audio-device");
const QString kLanguage = QStringLiteral("--lang");

// Everything up to U+0020 counts as a separator, so an empty text passes too and an argument of ""
// is skipped.
bool onlySeparators(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= u'!') {
            return false;
        }
    }
    return true;
}

// From /home/a, "../b.ovx" becomes /home/b.ovx. A file: text that QUrl does not take as local
// stays as typed and is treated as a path.
QString absoluteShowPath(const QString& argument, const QString& currentFolder) {
    QString path = argument;
    if (path.startsWith(QStringLiteral("file:"))) {
        const QUrl url(path);
        if (url.isLocalFile()) {
            path = url.toLocalFile();
        }
    }
    return QDir::cleanPath(QDir(currentFolder).absoluteFilePath(path));
}

}  // namespace

// An option that takes a value keeps its last one, while the show and the unknown option keep
// their first.
CommandLine parseCommandLine(const QStringList& arguments, const QString& currentFolder) {
    CommandLine line;
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only the first "--" is special; a second one is taken as a show name.
        if (options && argument == kEndOfOptions) {
            options = false;
            continue;
        }
        if (onlySeparators(argument)) {
            continue;
        }
        // A lone "-" is a file name, as for most programs.
        if (options && argument.size() > 1 && argument.startsWith(u'-')) {
            // Help and version return at once, so nothing after them is read.
            if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
                line.request = CommandLine::Request::Help;
                return line;
            }
            if (argument == QStringLiteral("--version")) {
                line.request = CommandLine::Request::Version;
                return line;
            }
            // The next argument is taken whatever it looks like, even blank. With none left, the
            // option falls through and is reported as unknown.
            if (argument == kAudioDevice && i + 1 < arguments.size()) {
                line.audioDevice = arguments[++i];
                continue;
            }
            if (argument.startsWith(kAudioDevice + u'=')) {
                line.audioDevice = argument.mid(kAudioDevice.size() + 1);
                continue;
            }
            if (argument == kLanguage && i + 1 < arguments.size()) {
                line.language = arguments[++i];
                continue;
            }
            // "--lang=zh" is cut after 6 + 1 characters and gives "zh"; "--lang=" gives an empty
            // but set value.
            if (argument.startsWith(kLanguage + u'=')) {
                line.language = argument.mid(kLanguage.size() + 1);
                continue;
            }
            // Parsing goes on after an unknown option, so a later --help still wins, and Qt's own
            // options do no harm in the first pass.
            if (line.unknownOption.isEmpty()) {
                line.unknownOption = argument;
            }
            continue;
        }
        if (!line.show) {
            line.show = absoluteShowPath(argument, currentFolder);
        }
    }
    return line;
}

std::optional<QString> showArgument(const QStringList& arguments, const QString& currentFolder) {
    return parseCommandLine(arguments, currentFolder).show;
}

// For "ovax-player -style x -- -a.ovx" this gives 3, and the caller adds back its arguments from
// index 2, the "--" included.
int toolkitArgumentCount(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            return i;
        }
    }
    return argc;
}

QString helpText() {
    return QStringLiteral(
        "Usage: ovax-player [OPTION...] [SHOW.ovx]\n"
        "Plays prepared shows of background music for weddings, ceremonies and staged events.\n"
        "\n"
        "  SHOW.ovx     the show to open at start: a path or a file: URL\n"
        "  -h, --help   print this help and exit\n"
        "  --version    print the version and exit\n"
        "  --audio-device NAME\n"
        "               play the show on the sound output NAME for this run (see ovx devices)\n"
        "  --lang zh|en speak Chinese or English for this run (otherwise the language=\n"
        "               setting, then the desktop's language: Chinese for zh, else English)\n"
        "  --           end of the options: a show whose name begins with \"-\" may follow\n"
        "\n"
        "Qt's own options (-platform, -style, ...) are taken as well. Only one copy runs at a\n"
        "time: a show named while one runs is opened by that copy. See ovax-player(1), and\n"
        "ovx(1) for show files on the command line.\n");
}

// The line end is added here because the caller prints with fputs, which adds none.
QString versionText() {
    return ui::ProgramTitle().trimmed() + u'\n';
}

}  // namespace ovax::shell
