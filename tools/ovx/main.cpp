// ovx: look into and make show files without the player.
#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>

#include "commands.h"
#include "shell/about.h"
#include "storage/ui_text.h"

namespace {
using ovax::ovx::Command;

// The language of messages as gettext takes it: LANGUAGE, LC_ALL, LC_MESSAGES, then LANG.
bool chineseLocale() {
    // The first variable that is set and not empty decides, and later ones are not asked:
    // LANGUAGE=en with LANG=zh_CN.UTF-8 gives English. Only the first two characters count, so
    // "zh_TW" is Chinese and the list "en:zh" is not. With none set the answer is false, which
    // means English.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return std::string_view(value).substr(0, 2) == "zh";
        }
    }
    return false;
}

// A plain function, so that it can be handed to SetTextTranslator below. Where no translation is
// found, Qt returns the source text itself, so the result is still a usable message.
std::string translated(const char* context, const char* source) {
    return QCoreApplication::translate(context, source).toStdString();
}

// Messages in English unless the locale is Chinese, the program's own language. What is
// meant for other programs (--json) stays as it always is.
std::unique_ptr<QCoreApplication> speakEnglishUnlessChinese(int& argc, char** argv) {
    // --json counts wherever it stands, and the test comes before the locale is asked. A null
    // result means that no application object and no translator exist, so messages keep their
    // source text.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--json") {
            return nullptr;
        }
    }
    if (chineseLocale()) {
        return nullptr;
    }
    // QCoreApplication keeps a reference to argc for as long as it lives, which is why argc is
    // passed in by reference: a copy local to this function would be gone after the return.
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    // Has to follow the constructor, which on Unix takes over the locale of the environment. Under
    // a German one strtod would expect a decimal comma and stop at the point in --gap 1.5, so the
    // value would be refused.
    std::setlocale(LC_NUMERIC, "C");  // numbers on the command line are read the C way
    // The application is the parent and deletes the translator along with itself. It also has to
    // exist already for applicationDirPath: a program in /usr/bin looks in
    // /usr/share/ovax-player/translations.
    auto* translator = new QTranslator(app.get());
    if (translator->load(QStringLiteral("ovax_en"),
                         QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                         QStringLiteral("/../share/ovax-player/translations")))) {
        // Installed only when the file was loaded; otherwise the command still runs, with its
        // messages in the source language.
        QCoreApplication::installTranslator(translator);
    }
    ovax::storage::SetTextTranslator(translated);
    return app;
}

// One line per subcommand; a new subcommand adds its file and its line here.
constexpr Command kCommands[] = {
    {"new", "SHOW.ovx [AUDIO...] [--force]",
     "write an empty show and add one row per audio file; an existing SHOW.ovx is refused\n"
     "      unless --force",
     ovax::ovx::runNew},
    {"dump", "FILE", "print any table file: field names, then one line per record, tab-separated",
     ovax::ovx::runDump},
    {"check", "FILE | --deep SHOW.ovx [--json] [--target LUFS]",
     "open FILE as the player does (validating and repairing it) and print its record count;\n"
     "      with --deep read every row's song to its end: decode errors, a cut-off song, points\n"
     "      and fades outside the song, loudness (LUFS, LRA, dBTP) and a song volume for the\n"
     "      target (-18 LUFS); exit 1 when a row will not play",
     ovax::ovx::runCheck},
    {"catalogue", "",
     "make sure the segment catalogue exists in the data folder and print its names",
     ovax::ovx::runCatalogue},
    {"durations", "AUDIO...", "print the 时长 text of each audio file, a tab, then its path",
     ovax::ovx::runDurations},
    {"play", "FILE [--from mm:ss] [--seconds N] [--device NAME]",
     "play an audio file through the sound device (or the output NAME of ovx devices),\n"
     "      printing the position once a second",
     ovax::ovx::runPlay},
    {"devices", "", "list the sound outputs by name, one a line", ovax::ovx::runDevices},
    {"pack", "SHOW.ovx DIR [--force]",
     "copy the show and its songs into DIR (songs in DIR/歌曲), the copy naming the copied\n"
     "      songs; prints what was copied and what was missing. The original is only read;\n"
     "      a DIR that is not empty is refused unless --force",
     ovax::ovx::runPack},
    {"relink", "SHOW.ovx [FOLDER...] [--dry-run] [--force]",
     "find songs that are not where the show says by their file name, in the show's folder\n"
     "      and its subfolders, the FOLDERs and the folders of the show's other songs, as the\n"
     "      player does on opening; print each change and write it (not with --dry-run).\n"
     "      A show open in the player is refused unless --force",
     ovax::ovx::runRelink},
    {"render", "SHOW.ovx DIR [--rows LIST] [--format flac|wav|mp3|ogg] [--mix FILE --gap SECONDS] [--force]",
     "render each row (or the rows of LIST, such as 1,3-5) as the player plays it when started\n"
     "      and left to run: start and end point, every pass with its fades, the fade-in and\n"
     "      the final fade-out, at its song volume; one file a row in DIR (\"03 新郎入场.flac\",\n"
     "      tagged with the segment name, the cue text and the song), with --mix also one file\n"
     "      of the rows in order and SECONDS of silence between them. Missing and refused songs\n"
     "      are named and skipped; exit 1 unless every row was rendered. A DIR that is not\n"
     "      empty (or a FILE that is there) is refused unless --force",
     ovax::ovx::runRender},
};

// The caller picks the stream: stdout when help was asked for, stderr when the command is missing.
void printHelp(std::ostream& out) {
    out << "Usage: ovx COMMAND [ARGUMENTS]\n"
           "Looks into and makes Ovax Media Player show files (.ovx) and other table files.\n"
           "Texts are printed as UTF-8; errors go to stderr with the table engine's code.\n\n"
           "Commands:\n";
    // The list comes from the same table that main dispatches from, so a new entry shows up here
    // by itself. Only the first line of a summary is indented here; further lines carry their six
    // spaces in the table.
    for (const Command& command : kCommands) {
        out << "  ovx " << command.name;
        if (!command.usage.empty()) {
            out << ' ' << command.usage;
        }
        out << "\n      " << command.summary << '\n';
    }
    out << "  ovx --help\n      show this help\n"
           "  ovx --version\n      print the version of ovx and of the player it belongs to\n";
}
}  // namespace

int main(int argc, char** argv) {
    // Must live until main returns, although nothing reads it: destroying it would take the
    // translator away while a command is still printing. It also comes before argc and argv are
    // looked at, because Qt may remove its own options from them.
    const std::unique_ptr<QCoreApplication> english = speakEnglishUnlessChinese(argc, argv);
    // Guards argv[1] here and argv + 2 further down.
    if (argc < 2) {
        printHelp(std::cerr);
        return 2;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(std::cout);
        return 0;
    }
    if (name == "--version") {
        std::cout << "ovx (Ovax Media Player) " << ovax::about::kVersion << '\n';
        return 0;
    }
    // "ovx new --help" must print help, not write a show named "--help".
    for (int i = 2; i < argc; ++i) {
        // Help wins at any position after the command, before the command's name is even looked
        // up, so an argument that is exactly "-h" cannot reach a command as a file name.
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            printHelp(std::cout);
            return 0;
        }
    }
    for (const Command& command : kCommands) {
        if (command.name == name) {
            // The program and command names are left out: "ovx render a.ovx out" passes {"a.ovx",
            // "out"}. What the command returns becomes the exit status.
            return command.run(ovax::ovx::Args(argv + 2, argv + argc));
        }
    }
    // Status 2, as for wrong usage within a command, so a script can tell it from a command that
    // ran and failed with 1.
    std::cerr << "ovx: unknown command \"" << name << "\"; see ovx --help\n";
    return 2;
}
