#pragma once
// The player's word that it has a show open. While it plays a show the player holds a
// shared lock (flock) on a small lock file named after the show's device and inode, in the
// user's runtime folder; programs that would rewrite a show ask whether that lock is held.
// The show file itself is not locked: flock on a network share becomes a byte-range lock
// and would block the table engine's own writes.

#include <string>

#include "storage/file_identity.h"

namespace ovax::storage {

class PlayerHold {
public:
    PlayerHold() = default;
    PlayerHold(const PlayerHold&) = delete;
    PlayerHold& operator=(const PlayerHold&) = delete;
    PlayerHold(PlayerHold&& other) noexcept;
    PlayerHold& operator=(PlayerHold&& other) noexcept;
    ~PlayerHold();

    // Holds the lock for the show file with this identity (the file as the engine opened
    // it). Empty when the lock file cannot be made; the show plays all the same.
    static PlayerHold take(const FileIdentity& show);

    explicit operator bool() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
    std::string lockPath_;
};

// True when a player holds the show at path (a link is followed) open.
bool IsOpenInPlayer(const std::string& path);

// The lock file's path for a show; empty when the show does not exist.
std::string PlayerHoldPath(const FileIdentity& show);

}  // namespace ovax::storage
