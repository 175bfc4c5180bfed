// ovx pack SHOW.ovx DIR [--force]: a copy of the show with every song it names, in one
// folder that can travel: the show at the top, the songs in a subfolder, the copy's paths
// pointing at the copied songs. The original show and songs are only read. Pack is done
// only once every file and folder it wrote is on the disk: a stick pulled out or a power
// cut right after it loses nothing.
#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "commands.h"
#include "ovx_common.h"
#include "storage/durable_file.h"
#include "storage/file_identity.h"
#include "storage/file_names.h"
#include "storage/moved_songs.h"

namespace ovax::ovx {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kName = "pack";
constexpr std::string_view kUsage = "usage: ovx pack SHOW.ovx DIR [--force]";
constexpr const char* kSongsFolder = "歌曲";

class Packer {
public:
    Packer(fs::path songs, std::set<fs::path> sources)
        : songs_(std::move(songs)), sources_(std::move(sources)) {}

    // Where source goes in the songs folder: its own name, or "name (2).ext" and so on when
    // another song of the show took the name or a file there is one of the show's songs.
    fs::path destinationFor(const fs::path& source) {
        const auto known = placed_.find(source);
        if (known != placed_.end()) {
            return known->second;
        }
        const fs::path name = source.filename();
        for (int k = 1;; ++k) {
            const fs::path candidate =
                songs_ / (k == 1 ? name
                                 : fs::path(name.stem().string() + " (" + std::to_string(k) + ")" +
                                            name.extension().string()));
            std::error_code error;
            const fs::path canonical = fs::weakly_canonical(candidate, error);
            if (taken_.contains(candidate) ||
                (sources_.contains(canonical) && canonical != source)) {
                continue;
            }
            taken_.insert(candidate);
            placed_.emplace(source, candidate);
            return candidate;
        }
    }

private:
    fs::path songs_;
    std::set<fs::path> sources_;  // canonical paths of every song the show names
    std::set<fs::path> taken_;
    std::map<fs::path, fs::path> placed_;
};

// Why a file or folder written is not on the disk (a sync failed).
std::string notOnDisk(int err, const std::string& folder) {
    return "could not be written to the disk: " + storage::DescribeWriteError(err, folder);
}

// Copies through a hidden file that is synced and then renamed, so a song in DIR is whole
// or absent, also after a power cut once its folder is synced. A destination that is the
// source itself is left alone.
bool copySong(const fs::path& source, const fs::path& destination, std::string& error,
              bool& replaced) {
    std::error_code fsError;
    replaced = false;
    if (fs::exists(destination, fsError) && fs::equivalent(source, destination, fsError)) {
        return true;
    }
    const bool existed = fs::exists(fs::symlink_status(destination, fsError));
    const std::string folder = destination.parent_path().string();
    int made = 0;
    storage::SavingFile copying = storage::SavingFile::beside(destination.string(), made);
    if (!copying) {
        error = destination.string() + ": " + storage::DescribeWriteError(made, folder);
        return false;
    }
    // Into the hidden file made for it, so that its lock stays on the copy.
    if (!fs::copy_file(source, copying.path(), fs::copy_options::overwrite_existing, fsError)) {
        error = source.string() + ": " + storage::DescribeWriteError(fsError.value(), folder);
        copying.remove();
        return false;
    }
    if (!storage::SyncPath(copying.path())) {
        error = destination.string() + ": " + notOnDisk(errno, folder);
        copying.remove();
        return false;
    }
    fs::rename(copying.path(), destination, fsError);
    if (fsError) {
        error = destination.string() + ": " + fsError.message();
        copying.remove();
        return false;
    }
    replaced = existed;
    return true;
}

bool isEmptyFolder(const fs::path& folder) {
    std::error_code error;
    return fs::is_empty(folder, error) && !error;
}

}  // namespace

int runPack(const Args& args) {
    using namespace storage;
    const std::optional<ForceArgs> split = splitForce(args);
    if (!split || split->names.size() != 2) {
        return usageError(kName, kUsage);
    }
    const bool force = split->force;
    const std::vector<std::string> names = {absolutePath(split->names[0]),
                                            absolutePath(split->names[1])};
    const fs::path show = names[0];
    const fs::path folder = names[1];
    std::vector<std::string> paths;
    std::string error;
    if (!ReadSongPaths(show, paths, error)) {
        return fail(kName, show.string() + ": " + error);
    }
    std::error_code fsError;
    const bool folderExists = fs::exists(folder, fsError);
    if (fsError) {
        return fail(kName, folder.string() + ": " + fsError.message());
    }
    if (folderExists && !fs::is_directory(folder, fsError)) {
        return fail(kName, folder.string() + " is not a folder");
    }
    if (folderExists && !isEmptyFolder(folder) && !force) {
        return fail(kName, folder.string() + " is not empty; --force packs into it anyway");
    }
    const fs::path packedShow = folder / show.filename();
    if (fs::exists(packedShow, fsError) && fs::equivalent(show, packedShow, fsError)) {
        return fail(kName, "the packed show would replace " + show.string());
    }
    if (!mayRewriteShowOfPlayer(kName, packedShow.string(), force)) {
        return 1;
    }
    // Every folder made is synced into the one that holds it.
    const fs::path songsFolder = folder / kSongsFolder;
    int made = 0;
    if (!MakeFolders(songsFolder.string(), made)) {
        return fail(kName, songsFolder.string() + ": " + std::strerror(made));
    }
    RemoveStaleSavingFiles(songsFolder.string());

    // A path as the show holds it is text; the file it names may have other bytes (GBK from
    // a Windows archive, a damaged name): the songs are found and copied by those bytes.
    std::set<fs::path> sources;
    for (const std::string& path : paths) {
        const fs::path onDisk = fileNameBytes(path);
        if (!path.empty() && fs::is_regular_file(onDisk, fsError)) {
            sources.insert(fs::weakly_canonical(onDisk, fsError));
        }
    }
    Packer packer(songsFolder, sources);
    std::set<fs::path> copiedSources;
    std::vector<MovedSong> placed;
    int copied = 0;
    int missing = 0;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const int row = static_cast<int>(i) + 1;
        if (path.empty()) {
            continue;
        }
        const fs::path onDisk = fileNameBytes(path);
        if (!fs::is_regular_file(onDisk, fsError)) {
            std::cout << "missing: row " << row << ": " << path << '\n';
            ++missing;
            continue;
        }
        const fs::path source = fs::weakly_canonical(onDisk, fsError);
        const fs::path destination = packer.destinationFor(source);
        bool replaced = false;
        if (copiedSources.insert(source).second &&
            !copySong(source, destination, error, replaced)) {
            return fail(kName, "copying row " + std::to_string(row) + ": " + error +
                                   "; no show was written");
        }
        std::cout << "copied: row " << row << ": " << path << " -> " << destination.string()
                  << '\n';
        if (replaced) {
            std::cout << "replaced: " << destination.string() << '\n';
        }
        ++copied;
        const std::string placedText = fileNameText(destination.string());
        MovedSong song{row, path, placedText, !FitsFileField(placedText), {}};
        if (song.tooLong) {
            warn(kName, "row " + std::to_string(row) + ": " + destination.string() +
                            " is longer than 200 bytes; the packed show keeps the old path");
        }
        placed.push_back(std::move(song));
    }
    const bool showExisted = fs::exists(fs::symlink_status(packedShow, fsError));
    if (!WriteSongPaths(packedShow.string(), placed, error, show.string())) {
        return fail(kName, packedShow.string() + ": " + error +
                               (showExisted ? "; the file there was not changed"
                                            : "; no show was written"));
    }
    if (showExisted) {
        std::cout << "replaced: " << packedShow.string() << '\n';
    }
    // The songs' names in their folder, and the show's in DIR, reach the disk only with
    // their folders.
    for (const fs::path& changed : {songsFolder, folder}) {
        if (!SyncPath(changed.string())) {
            return fail(kName, changed.string() + ": " + notOnDisk(errno, changed.string()) +
                                   "; the pack is not complete on the disk");
        }
    }
    std::cout << "packed " << show.string() << " into " << packedShow.string() << ": " << copied
              << " copied, " << missing << " missing\n";
    std::cout << QCoreApplication::translate("ovx", "%1 中的节目和歌曲都已写入磁盘。")
                     .arg(QString::fromStdString(folder.string()))
                     .toStdString()
              << '\n';
    return 0;
}

}  // namespace ovax::ovx
