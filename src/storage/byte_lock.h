#pragma once
// Byte-range locks on a table file, held through open-file-description locks so that two
// tables of one process on the same file exclude each other just as two processes do.

#include <cstdint>

namespace ovax::storage {

// Bytes 0 to 0x7FFFFFFE: the whole table, held while a file is validated and while emptied.
constexpr std::int64_t WHOLE_TABLE_LENGTH = 0x7FFFFFFF;
// Offset of the record count; its first byte is the count lock.
constexpr std::int64_t COUNT_LOCK_OFFSET = 16;
// Record count and Go to wait this long for the count lock; every other lock does not wait.
constexpr int COUNT_LOCK_TIMEOUT_MS = 2000;

// One held lock; released when it goes out of scope. Empty when acquire failed.
class ByteLock {
public:
    ByteLock() = default;
    ByteLock(const ByteLock&) = delete;
    ByteLock& operator=(const ByteLock&) = delete;
    ByteLock(ByteLock&& other) noexcept;
    ByteLock& operator=(ByteLock&& other) noexcept;
    ~ByteLock();

    // Tries to lock [start, start + length) of fd. A range held by another open file
    // description is tried again, 20 to 39 ms apart, until timeoutMs has passed (0: once).
    // Exclusive unless the file was opened read-only. On failure the result is empty and
    // errorCode() tells why (ERR_LOCK, or a file error).
    static ByteLock acquire(int fd, std::int64_t start, std::int64_t length, int timeoutMs,
                            bool shared = false);

    explicit operator bool() const { return fd_ >= 0; }
    int errorCode() const { return error_; }
    void release();

private:
    int fd_ = -1;
    std::int64_t start_ = 0;
    std::int64_t length_ = 0;
    int error_ = 0;
};

// Milliseconds to sleep between two attempts: 20 plus the tick count modulo 20.
int lockRetrySleepMs();

}  // namespace ovax::storage
