#pragma once
// What the program knows about a file on disk, so that it notices when the file at a path
// is no longer the one it read: replaced (another inode), changed (size or time), gone.

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace ovax::storage {

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::int64_t ctimeNs = 0;  // any change to the file or its mode (the system's counter)

    // The same file (device and inode), whatever was written into it.
    bool sameFileAs(const FileIdentity& other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    // The same file with the same size and modification time.
    bool unchangedFrom(const FileIdentity& other) const {
        return sameFileAs(other) && size == other.size && mtimeNs == other.mtimeNs;
    }
    // ... and nothing else changed either: not its mode, not a write that kept the size and
    // the modification time (a copy that sets the time back, a coarse clock).
    bool untouchedSince(const FileIdentity& other) const {
        return unchangedFrom(other) && ctimeNs == other.ctimeNs;
    }
};

// The file at path (a link is followed); exists is false when there is none.
FileIdentity IdentityOf(const std::string& path);
// The file an open descriptor holds.
FileIdentity IdentityOfDescriptor(int fd);

// The file a rewrite of path must replace: the file a link points to (links followed to
// the end), else path itself.
std::string RewriteTargetOf(const std::string& path);

// True when the user may write into the file itself (its mode, its owner, a read-only
// file system), not only into its folder. A file that does not exist answers true.
bool MayWriteFile(const std::string& path);

// The reason, in UTF-8, why path cannot be rewritten by this user, or empty when it can:
// the file is write-protected, or the folder does not let a new file take its place.
std::string WhyNotRewritable(const std::string& path);

// A system error as the user should read it. A write that failed with an input/output error
// on a file system that has no room left is reported as the full disk it is.
std::string DescribeWriteError(int err, const std::string& folder);

}  // namespace ovax::storage
