#include "shell/instance_lock.h"
#include "ui/file_path.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace ovax::shell {

QString InstanceLock::defaultFolder() {
    // $XDG_RUNTIME_DIR; without it Qt makes a private folder of this user's in the temp
    // folder, so two users never share (or block each other with) one lock file.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString InstanceLock::executableName() {
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).fileName();
}

namespace {

QString lockPath(const QString& folder, const QString& executableName) {
    return QDir(folder).filePath(executableName + QStringLiteral(".lock"));
}

}  // namespace

bool InstanceLock::heldElsewhere(const QString& folder, const QString& executableName) {
    const int fd =
        ::open(ui::fileSystemPath(lockPath(folder, executableName)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;  // no copy ever ran here, or the file cannot be read: acquire will say
    }
    bool held = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK;
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return held;
}

InstanceLock::Result InstanceLock::acquire(const QString& folder, const QString& executableName,
                                           std::unique_ptr<InstanceLock>* lock) {
    const QString path = lockPath(folder, executableName);
    // Close-on-exec: a helper program started later must not inherit (and keep) the lock.
    const int fd = ::open(ui::fileSystemPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unavailable;
    }
    *lock = std::make_unique<InstanceLock>(Key{}, fd, path);
    return Result::Acquired;
}

InstanceLock::~InstanceLock() {
    ::close(fd_);
}

}  // namespace ovax::shell
