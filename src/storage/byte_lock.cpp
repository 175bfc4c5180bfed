/*
 * Takes and drops byte-range locks with fcntl calls that do not block, and waits by repeating them
 * against a steady-clock deadline. A descriptor of 0 or more in fd_ marks a held lock: acquire
 * sets it only on success, a move leaves -1 behind, and release resets it. The descriptor is
 * borrowed and not closed here, so it must stay open until the release.
 */
#include "storage/byte_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "storage/errors.h"

namespace ovax::storage {

namespace {
bool setLock(int fd, short type, std::int64_t start, std::int64_t length) {
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    lock.l_pid = 0;  // required for open-file-description locks
    return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

std::int64_t tickMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int lockRetrySleepMs() {
    return 20 + static_cast<int>(tickMs() % 20);
}

ByteLock ByteLock::acquire(int fd, std::int64_t start, std::int64_t length, int timeoutMs,
                           bool shared) {
    ByteLock lock;
    // Full clock resolution, so the wait is never shorter than the time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (setLock(fd, shared ? F_RDLCK : F_WRLCK, start, length)) {
            lock.fd_ = fd;
            lock.start_ = start;
            lock.length_ = length;
            return lock;
        }
        const int err = errno;
        // An interrupted call says nothing about the range, so it is repeated without a sleep.
        if (err == EINTR) {
            continue;
        }
        // EAGAIN and EACCES mean that the range is held elsewhere; other errors will not pass by
        // waiting and end the attempt.
        if (err != EAGAIN && err != EACCES) {
            lock.error_ = codeFromErrno(err, ERR_LOCK);
            return lock;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            lock.error_ = ERR_LOCK;
            return lock;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lockRetrySleepMs()));
    }
}

ByteLock::ByteLock(ByteLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      start_(other.start_),
      length_(other.length_),
      error_(other.error_) {}

ByteLock& ByteLock::operator=(ByteLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far must go before its descriptor and range are overwritten, or nothing
        // could unlock it.
        release();
        fd_ = std::exchange(other.fd_, -1);
        start_ = other.start_;
        length_ = other.length_;
        error_ = other.error_;
    }
    return *this;
}

ByteLock::~ByteLock() {
    release();
}

void ByteLock::release() {
    if (fd_ >= 0) {
        setLock(fd_, F_UNLCK, start_, length_);
        fd_ = -1;
    }
}

}  // namespace ovax::storage
