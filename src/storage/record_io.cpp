/*
 * Repeats pread and pwrite until a whole span is moved, and builds zero-filled regions on top of
 * that. writeRegion picks a buffer by length, and writeChunks zeroes it, has overlay copy in the
 * pieces and sends it out through writeAt, chunk by chunk. When a region fails part way, the
 * chunks before the failure are already in the file.
 */
#include "storage/record_io.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace ovax::storage {

namespace {
constexpr std::int64_t kStackRegion = 4096;
constexpr std::int64_t kChunk = 64 * 1024;

// Piece offsets count from the region's start, and each piece is clipped to the chunk. For a chunk
// covering 65536 to 131072, a 10-byte piece at 65530 gives from 65536 and to 65540: its last 4
// bytes land at the chunk's start. Where pieces overlap, the later one wins.
void overlay(std::span<std::uint8_t> chunk, std::int64_t chunkStart,
             std::span<const Piece> pieces) {
    const std::int64_t chunkEnd = chunkStart + static_cast<std::int64_t>(chunk.size());
    for (const Piece& piece : pieces) {
        const std::int64_t from = std::max(piece.offset, chunkStart);
        const std::int64_t to =
            std::min(piece.offset + static_cast<std::int64_t>(piece.bytes.size()), chunkEnd);
        if (from < to) {
            std::memcpy(chunk.data() + (from - chunkStart),
                        piece.bytes.data() + (from - piece.offset),
                        static_cast<std::size_t>(to - from));
        }
    }
}

bool writeChunks(int fd, std::span<std::uint8_t> chunk, std::int64_t position, std::int64_t length,
                 std::span<const Piece> pieces) {
    for (std::int64_t start = 0; start < length; start += static_cast<std::int64_t>(chunk.size())) {
        // The last chunk may be shorter: with 65536-byte chunks, a length of 150000 goes out as
        // 65536, 65536 and 18928.
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(chunk.size()), length - start));
        auto part = chunk.first(size);
        // The buffer still holds the previous chunk's bytes, which would otherwise show up in the
        // gaps between pieces.
        std::fill(part.begin(), part.end(), 0);
        overlay(part, start, pieces);
        if (!writeAt(fd, part, position + start)) {
            return false;
        }
    }
    return true;
}
}  // namespace

std::int64_t readAt(int fd, std::span<std::uint8_t> buffer, std::int64_t position) {
    std::size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::pread(fd, buffer.data() + done, buffer.size() - done,
                                  position + static_cast<std::int64_t>(done));
        if (n < 0) {
            // A signal came before anything was read, so the same position is tried again.
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // End of file is no error: the short count tells the caller how much of the buffer is
        // valid.
        if (n == 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool writeAt(int fd, std::span<const std::uint8_t> bytes, std::int64_t position) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done,
                                   position + static_cast<std::int64_t>(done));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // No progress would loop forever, and pwrite sets no errno for it, so one is supplied for
        // the caller.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeRegion(int fd, std::int64_t position, std::int64_t length,
                 std::span<const Piece> pieces) {
    // Small regions use the stack and avoid an allocation. The length must not be negative; zero
    // writes nothing and succeeds.
    if (length <= kStackRegion) {
        std::array<std::uint8_t, kStackRegion> buffer;
        return writeChunks(fd, std::span(buffer).first(static_cast<std::size_t>(length)), position,
                           length, pieces);
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(length, kChunk)));
    return writeChunks(fd, buffer, position, length, pieces);
}

std::int64_t fileSizeOf(int fd) {
    // Seeking to the end is the cheapest way to learn the size; every read and write of
    // the engine gives its position itself, so the file offset it moves is never used.
    return static_cast<std::int64_t>(::lseek(fd, 0, SEEK_END));
}

}  // namespace ovax::storage
