/*
 * Replaces a file so that its path names either the old bytes or the new ones. WriteFileWhole
 * sweeps the folder, gets a locked hidden file from SavingFile::beside, writes and fsyncs it,
 * renames it over the target and last fsyncs the folder. SavingFile owns the descriptor and with
 * it the flock, by which RemoveStaleSavingFiles tells a live write from an abandoned one.
 */
#include "storage/durable_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace ovax::storage {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".saving";
constexpr int kHexDigits = 8;
constexpr int kTries = 16;

std::string folderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The lock is ours only while the path still names the file we hold: a sweep of another
// process may have taken an unlocked file away between its making and our lock.
bool lockIfStillThere(int fd, const std::string& path) {
    // LOCK_NB makes a lock held elsewhere fail at once. When a later check fails, the lock stays
    // on fd until the caller closes it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(held, named);
}

// write() may take only a part: of 10 bytes it may accept 4, and the next round offers the other
// 6. On false, errno still holds the reason for the caller.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

}  // namespace

bool SyncPath(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // close() may change errno, so the one from fsync is kept across it.
    const int syncError = errno;
    ::close(fd);
    errno = syncError;
    return synced;
}

bool MakeFolders(const std::string& folder, int& error) {
    std::vector<fs::path> missing;
    // Climbs from the deepest folder to the first that exists. The root is its own parent and ends
    // the climb; a relative path ends at the empty one.
    for (fs::path at = fs::path(folder).lexically_normal(); !at.empty(); at = at.parent_path()) {
        std::error_code ignored;
        if (fs::exists(at, ignored) || at == at.parent_path()) {
            break;
        }
        missing.push_back(at);
    }
    // Parents come first: with only /data there, /data/x/y collects /data/x/y and /data/x, and
    // /data/x is made before /data/x/y. EEXIST passes, since another process may have made the
    // folder meanwhile.
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if (::mkdir(made->c_str(), 0777) != 0 && errno != EEXIST) {
            error = errno;
            return false;
        }
        if (!SyncPath(folderOf(made->string()))) {
            error = errno;
            return false;
        }
    }
    return true;
}

SavingFile SavingFile::beside(const std::string& target, int& error) {
    static std::mt19937 generator{std::random_device{}()};
    const fs::path targetPath(target);
    // This stays the answer when all 16 tries end in a taken name or a lost lock.
    error = EEXIST;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(generator()));
        SavingFile file;
        file.path_ = (targetPath.parent_path() /
                      ("." + targetPath.filename().string() + "." + digits + std::string(kSuffix)))
                         .string();
        // O_EXCL refuses a name that exists, even as a link, so no other file is opened here. Of
        // the open errors, only EEXIST leads to another name.
        file.fd_ = ::open(file.path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd_ < 0) {
            if (errno != EEXIST) {
                error = errno;
                return {};
            }
            continue;
        }
        if (lockIfStillThere(file.fd_, file.path_)) {
            error = 0;
            return file;
        }
        file.release();  // another process's sweep has it: its name is not ours any more
    }
    return {};
}

SavingFile::SavingFile(SavingFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    // Only one object may own the descriptor, or the second destructor would close a number that
    // may have been reused since.
    other.fd_ = -1;
}

SavingFile& SavingFile::operator=(SavingFile&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

SavingFile::~SavingFile() {
    release();
}

// Closing the descriptor drops the flock, and the -1 makes a second call do nothing.
void SavingFile::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void SavingFile::remove() {
    if (fd_ >= 0) {
        ::unlink(path_.c_str());  // while the lock holds, so no sweep takes another file
    }
    release();
}

bool IsSavingFileName(std::string_view name) {
    // "." NAME "." 8 hex digits ".saving", NAME not empty.
    const std::size_t tail = 1 + kHexDigits + kSuffix.size();
    // tail is 1 + 8 + 7 = 16, so the shortest match has 18 characters, as in ".a.0123abcd.saving".
    // The size test comes first because front() and the substr below rely on it.
    if (name.size() < 1 + 1 + tail || name.front() != '.' || !name.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view marks = name.substr(name.size() - tail, 1 + kHexDigits);
    if (marks.front() != '.') {
        return false;
    }
    for (const char c : marks.substr(1)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

int RemoveStaleSavingFiles(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) {
        return 0;
    }
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(listing)) {
        if (IsSavingFileName(entry->d_name)) {
            candidates.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    int removed = 0;
    for (const std::string& name : candidates) {
        const std::string path = (fs::path(folder) / name).string();
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid()) {
            continue;
        }
        // The path may change after lstat: O_NOFOLLOW refuses a link put there, and O_NONBLOCK
        // keeps a FIFO from blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Locked: a live write. Taken: the write that made it is gone, and while we hold
        // the lock no new write can take this name's file.
        if (lockIfStillThere(fd, path) && ::unlink(path.c_str()) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    return removed;
}

bool WriteFileWhole(const std::string& path, std::string_view bytes, int& error) {
    const std::string folder = folderOf(path);
    RemoveStaleSavingFiles(folder);
    SavingFile file = SavingFile::beside(path, error);
    if (!file) {
        return false;
    }
    const auto abandon = [&] {
        error = errno;
        file.remove();
        return false;
    };
    struct stat old {};
    // The mode is set before the rename, so the new file does not appear at path with other
    // permissions. Without an old regular file, the mode from creation (0666 less the umask)
    // stays.
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(file.fd(), old.st_mode & 07777) != 0) {
        return abandon();
    }
    // The bytes must be on disk before the rename, or a power cut could leave path naming an
    // incomplete file.
    if (!writeAll(file.fd(), bytes) || ::fsync(file.fd()) != 0) {
        return abandon();
    }
    if (::rename(file.path().c_str(), path.c_str()) != 0) {
        return abandon();
    }
    // The rename used up the hidden name, so this only closes; remove() would unlink whatever
    // bears that name by now.
    file.release();
    if (!SyncPath(folder)) {
        error = errno;
        return false;
    }
    error = 0;
    return true;
}

}  // namespace ovax::storage
