/*
 * Takes snapshots of a file's stat data for later comparison, and answers whether and where a file
 * can be rewritten and how a failed write is worded. The snapshots come from a path or an open
 * descriptor through one conversion, so the two kinds can be compared. The permission checks suit
 * a rewrite that renames a new file into place, which needs rights on the folder as well.
 */
#include "storage/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "storage/ui_text.h"

namespace ovax::storage {
namespace {

namespace fs = std::filesystem;

FileIdentity fromStat(const struct stat& info) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    // Widened to 64 bits before multiplying; 2 s and 5 ns become 2,000,000,005.
    identity.mtimeNs = std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    identity.ctimeNs = std::int64_t{info.st_ctim.tv_sec} * 1'000'000'000 + info.st_ctim.tv_nsec;
    return identity;
}

// A bare "list.lst" has an empty parent, which the system calls cannot take, so it becomes ".".
std::string folderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// A file system with less than this left is full for a show, whatever it says.
constexpr std::uint64_t kNearlyFullBytes = 64 * 1024;

}  // namespace

// Any stat failure, not just a missing file, gives exists = false, and such an identity compares
// as different even from another one like it.
FileIdentity IdentityOf(const std::string& path) {
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? fromStat(info) : FileIdentity{};
}

// This follows the open file even after a rename or unlink, so comparing it with IdentityOf shows
// whether the path still names that file.
FileIdentity IdentityOfDescriptor(int fd) {
    struct stat info = {};
    return ::fstat(fd, &info) == 0 ? fromStat(info) : FileIdentity{};
}

std::string RewriteTargetOf(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) {
        return path;
    }
    const fs::path resolved = fs::canonical(path, error);
    // A dangling link: the rewrite makes the file it names.
    if (error) {
        fs::path target = fs::read_symlink(path, error);
        if (error) {
            return path;
        }
        // A relative target counts from the link's folder: /a/list pointing to ../b/x gives
        // /a/../b/x.
        return target.is_absolute() ? target.string()
                                    : (fs::path(path).parent_path() / target).string();
    }
    return resolved.string();
}

bool MayWriteFile(const std::string& path) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) {
        return true;
    }
    return errno == ENOENT;
}

std::string WhyNotRewritable(const std::string& path) {
    // A rename needs no write permission on the old file, so its protection would go unnoticed
    // without this check.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
        if (errno == EROFS) {
            return FormatText(OVAX_STORAGE_TEXT("Storage", "%1 在只读的磁盘上，不能写入。"), {path});
        }
        return FormatText(OVAX_STORAGE_TEXT("Storage", "%1 是只读文件（你没有写入它的权限），不能写入。"), {path});
    }
    const std::string folder = folderOf(path);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        if (errno == EROFS) {
            return FormatText(OVAX_STORAGE_TEXT("Storage", "%1 在只读的磁盘上，不能写入。"), {folder});
        }
        return FormatText(OVAX_STORAGE_TEXT("Storage", "你没有在文件夹 %1 中写入的权限。"), {folder});
    }
    return {};
}

std::string DescribeWriteError(int err, const std::string& folder) {
    if (err == EIO || err == ENOSPC || err == EDQUOT || err == EFBIG) {
        struct statvfs space = {};
        // ENOSPC and EDQUOT count as full at once; EIO and EFBIG only when little space is left.
        // With 4096-byte units, 15 free ones (61,440 bytes) are under the limit and 16 (65,536)
        // are not.
        if (err == ENOSPC || err == EDQUOT ||
            (::statvfs(folder.c_str(), &space) == 0 &&
             std::uint64_t{space.f_bavail} * space.f_frsize < kNearlyFullBytes)) {
            return FormatText(OVAX_STORAGE_TEXT("Storage", "%1（%2 所在的磁盘已满）"), {std::strerror(ENOSPC), folder});
        }
    }
    return std::strerror(err);
}

}  // namespace ovax::storage
