#pragma once
// The single-instance lock: an flock on "<executable file name>.lock" in $XDG_RUNTIME_DIR
// (else a private folder of the user's in the temp folder). The kernel drops it when the
// process ends, however it ends.

#include <QString>
#include <memory>

namespace ovax::shell {

class InstanceLock {
public:
    enum class Result {
        Acquired,       // this process holds the lock now
        HeldElsewhere,  // another copy holds it
        Unavailable,    // no lock file could be made; the program runs unguarded
    };

    // Tries to take the lock; on Acquired, *lock holds it until destroyed.
    static Result acquire(const QString& folder, const QString& executableName,
                          std::unique_ptr<InstanceLock>* lock);
    static QString defaultFolder();
    // The file name of this process's executable, which names its lock; needs no toolkit.
    static QString executableName();
    // Whether another copy holds the lock now, without taking it or making its file.
    static bool heldElsewhere(const QString& folder, const QString& executableName);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const QString& path() const { return path_; }

private:
    struct Key {
        explicit Key() = default;
    };

public:
    InstanceLock(Key, int fd, QString path) : fd_(fd), path_(std::move(path)) {}

private:
    int fd_;
    QString path_;
};

}  // namespace ovax::shell
