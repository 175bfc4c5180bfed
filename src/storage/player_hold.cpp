/*
 * Marks a show as open with a shared flock on a lock file whose path is worked out from the show's
 * identity, so the holder and the asker meet without talking to each other. PlayerHold::take opens
 * and locks that file, the object carries the descriptor, and release gives both up.
 * IsOpenInPlayer finds the same path and tries for an exclusive lock, which is refused while a
 * shared one stands.
 */
#include "storage/player_hold.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace ovax::storage {
namespace {

std::string runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return runtime;
    }
    // The temp folder is shared: the user id keeps two users' locks apart.
    const char* temp = std::getenv("TMPDIR");
    return std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/ovax-" +
           std::to_string(::getuid());
}

}  // namespace

std::string PlayerHoldPath(const FileIdentity& show) {
    // Without an identity there is no name to build; take then returns an empty hold and
    // IsOpenInPlayer answers false.
    if (!show.exists) {
        return {};
    }
    char name[96];
    // Both numbers go in as hex: device 2049 and inode 255 give "/ovax-show-801-ff.lock".
    std::snprintf(name, sizeof name, "/ovax-show-%llx-%llx.lock",
                  static_cast<unsigned long long>(show.device),
                  static_cast<unsigned long long>(show.inode));
    return runtimeFolder() + name;
}

PlayerHold PlayerHold::take(const FileIdentity& show) {
    PlayerHold hold;
    const std::string path = PlayerHoldPath(show);
    if (path.empty()) {
        return hold;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    ::mkdir(folder.c_str(), 0700);  // exists already in the usual case
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return hold;
    }
    // Shared, so several players can hold one show; LOCK_NB makes a refusal return at once instead
    // of stalling playback.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return hold;
    }
    hold.fd_ = fd;
    hold.lockPath_ = path;
    return hold;
}

// The moved-from object is left with -1, so its destructor releases nothing.
PlayerHold::PlayerHold(PlayerHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), lockPath_(std::move(other.lockPath_)) {}

PlayerHold& PlayerHold::operator=(PlayerHold&& other) noexcept {
    if (this != &other) {
        // The lock held so far must go first, or its descriptor would leak and its show would stay
        // marked as open.
        release();
        fd_ = std::exchange(other.fd_, -1);
        lockPath_ = std::move(other.lockPath_);
    }
    return *this;
}

PlayerHold::~PlayerHold() {
    release();
}

void PlayerHold::release() {
    if (fd_ < 0) {
        return;
    }
    // The file goes only when no one else holds it; a reader that opened it meanwhile
    // finds it unlocked, which is the truth.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(lockPath_.c_str());
    }
    ::close(fd_);
    // With -1 here a second release, such as the destructor's, returns at once.
    fd_ = -1;
    lockPath_.clear();
}

bool IsOpenInPlayer(const std::string& path) {
    const std::string lockPath = PlayerHoldPath(IdentityOf(path));
    if (lockPath.empty()) {
        return false;
    }
    // Opened without O_CREAT: asking leaves no lock file behind, and a missing one counts as not
    // held.
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // Only EWOULDBLOCK means someone holds the lock; another flock error reads as not held. An
    // exclusive lock won here ends with the close.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

}  // namespace ovax::storage
