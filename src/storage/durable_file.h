#pragma once
// Files that stay as written when the power goes or a stick is pulled out: a write is done
// only once its bytes, and the folder entries that name it, are flushed to the disk.
//
// A file is replaced through a hidden file beside it, ".NAME.XXXXXXXX.saving", that takes
// its place in one rename. The hidden file is made new and locked (flock) by the process
// that writes it, for as long as it writes; one that nobody holds locked was left by a
// write that was killed, and the next write into that folder removes it.

#include <string>
#include <string_view>

namespace ovax::storage {

// fsync of a file or a folder. False, with errno set, when it cannot be opened or synced.
bool SyncPath(const std::string& path);

// Makes folder and every missing folder above it; each folder made is synced into the
// folder that holds it. False, with the errno in error, when one cannot be made or synced.
bool MakeFolders(const std::string& folder, int& error);

// The hidden file a write into target goes through, made and locked. Letting go of it
// (destruction, release) ends the lock and leaves the file where it is; remove() takes it
// away first.
class SavingFile {
public:
    // A new file in target's folder; an empty one, with the errno in error, when none can
    // be made.
    static SavingFile beside(const std::string& target, int& error);

    SavingFile() = default;
    SavingFile(SavingFile&& other) noexcept;
    SavingFile& operator=(SavingFile&& other) noexcept;
    SavingFile(const SavingFile&) = delete;
    SavingFile& operator=(const SavingFile&) = delete;
    ~SavingFile();

    explicit operator bool() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Open for reading and writing; the lock is on it.
    int fd() const { return fd_; }

    void release();
    void remove();

private:
    std::string path_;
    int fd_ = -1;
};

// Whether name is one of the hidden files of SavingFile (by its name alone).
bool IsSavingFileName(std::string_view name);

// Removes the hidden files in folder that killed writes left: regular files of this user
// named as SavingFile names them and locked by nobody. Nothing else is touched. The answer
// is how many went.
int RemoveStaleSavingFiles(const std::string& folder);

// Replaces the file at path by bytes, whole or not at all, synced to the disk with its
// folder entry; a file replaced keeps its permissions. Stale hidden files in the folder go
// first. False, with the errno in error, when anything failed; path is then as it was,
// unless only the last sync of the folder failed.
bool WriteFileWhole(const std::string& path, std::string_view bytes, int& error);

}  // namespace ovax::storage
