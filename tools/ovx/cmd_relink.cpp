// ovx relink SHOW.ovx [FOLDER...] [--dry-run]: finds the songs of a show that are not where
// it says, as the player does when it opens the show, and writes where they are now.
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "ovx_common.h"
#include "storage/moved_songs.h"

namespace ovax::ovx {

namespace {
constexpr std::string_view kName = "relink";
constexpr std::string_view kUsage = "usage: ovx relink SHOW.ovx [FOLDER...] [--dry-run] [--force]";
}  // namespace

// Checks everything it can before it touches the show. The status is 2 for a wrong call, 1 for a
// refusal or a failed read or write, and 0 otherwise, even when songs stay missing.
int runRelink(const Args& args) {
    using namespace storage;
    std::string show;
    std::vector<std::string> folders;
    bool dryRun = false;
    bool force = false;
    for (const std::string& arg : args) {
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg == "--force") {
            force = true;
        } else if (arg.starts_with("--")) {
            // A mistyped option such as --dryrun ends here with status 2 instead of being taken
            // for a path.
            return usageError(kName, kUsage);
        } else if (show.empty()) {
            // The first plain word is the show and later ones are folders, wherever the options
            // stand among them.
            show = absolutePath(arg);
        } else {
            folders.push_back(absolutePath(arg));
        }
    }
    if (show.empty()) {
        return usageError(kName, kUsage);
    }
    for (const std::string& folder : folders) {
        std::error_code fsError;
        // With the error_code overload a path that cannot be examined gives false instead of
        // throwing, so it is refused like a missing one.
        if (!std::filesystem::is_directory(folder, fsError)) {
            return fail(kName, folder + ": no such folder; nothing was searched or written");
        }
    }
    // A dry run returns before the write, so it may look at a show that the player has open. The
    // reason for a refusal is already printed by the helper.
    if (!dryRun && !mayRewriteShowOfPlayer(kName, show, force)) {
        return 1;
    }
    std::vector<std::string> paths;
    std::string error;
    if (!ReadSongPaths(show, paths, error)) {
        return fail(kName, show + ": " + error);
    }
    const MovedSongs songs = FindMovedSongs(show, paths, folders);
    for (const MovedSong& song : songs.missing) {
        std::cout << "row " << song.row << ": " << song.stored;
        if (song.found.empty()) {
            std::cout << ": not found\n";
        } else if (song.tooLong) {
            std::cout << ": found " << song.found << ", longer than 200 bytes, kept\n";
        } else {
            std::cout << " -> " << song.found << '\n';
            for (const std::string& other : song.others) {
                std::cout << "    also " << other << " (same name, not chosen)\n";
            }
        }
    }
    if (songs.cutShort) {
        warn(kName, "the search stopped after " + std::to_string(songs.entriesSeen) +
                        " folder entries; name the folders that hold the songs");
    }
    std::cout << songs.missingCount() << " missing, " << songs.foundCount() << " found";
    // The summary line is still open here. With 3 missing and 0 found it ends as "3 missing, 0
    // found", and the show is not rewritten.
    if (dryRun || songs.foundCount() == 0) {
        std::cout << (dryRun ? " (dry run: nothing written)" : "") << '\n';
        return 0;
    }
    std::vector<MovedSong> notWritten;
    if (!WriteSongPaths(show, songs.missing, error, {}, &notWritten)) {
        // Ends the open summary line on stdout before the error goes to stderr.
        std::cout << '\n';
        return fail(kName, show + ": " + error + "; the show was not changed");
    }
    std::cout << ", written to " << show << '\n';
    // Rows left out only cause warnings; the status stays 0.
    for (const MovedSong& song : notWritten) {
        warn(kName, "row " + std::to_string(song.row) + " no longer holds " + song.stored +
                        " (the show changed meanwhile); not written");
    }
    return 0;
}

}  // namespace ovax::ovx
