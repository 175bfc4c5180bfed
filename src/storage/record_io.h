#pragma once
// Whole reads and writes at a file position, and a zero-padded region written in pieces.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ovax::storage {

// Reads buffer.size() bytes at position; the number read (short at the end of the file),
// or -1 with errno set.
std::int64_t readAt(int fd, std::span<std::uint8_t> buffer, std::int64_t position);
// Writes all of bytes at position; false with errno set when it could not.
bool writeAt(int fd, std::span<const std::uint8_t> bytes, std::int64_t position);

// Bytes placed at an offset inside a region that is otherwise zero.
struct Piece {
    std::int64_t offset;
    std::span<const std::uint8_t> bytes;
};
// Writes [position, position + length) as zeros overlaid with the pieces; a large region
// goes out in bounded chunks, so its length never becomes an allocation.
bool writeRegion(int fd, std::int64_t position, std::int64_t length, std::span<const Piece> pieces);

// Size of the file, or -1.
std::int64_t fileSizeOf(int fd);

}  // namespace ovax::storage
