#pragma once
// The grid's own file, "EGRD": written as version 6, read from version 1 to 6.
//
// Layout (little-endian; i32 signed, u16/u32 unsigned):
//   header, 12 bytes: "EGRD", version (u32), 0 (u16), 0 (u16)
//   settings block: 124 bytes in version 1, 128 in 2, 132 in 3, 136 in 4, 464 in 5 and 6
//   row heights (R x i32), column widths (C x i32)
//   column types (40 bytes each, then their 100-byte list texts), merged ranges (24 bytes)
//   cells, row by row: row, column, text (i32 length + NUL-ended bytes in version 6, a
//     256-byte field before), check value, picture length and bytes
//   attribute tables: fonts (68 bytes), background and text colours, text formats, two
//     further attributes and a flag (12 bytes each), cell states (version 2 on), two kinds
//     of 16-byte records (versions 3 and 4 on)
// Texts are stored as GB18030 (GBK for every GBK character).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "general/gridfile/grid_model.h"

namespace ovax::general {

constexpr std::uint32_t kGridFileVersion = 6;
// Shorter files are not grid files: nothing is read from them.
constexpr std::size_t kMinGridFileBytes = 540;
// Bounds against hostile files, far above any playlist: the file's size and the number of
// cells (rows x columns) it may announce.
constexpr std::size_t kMaxGridFileBytes = 64u << 20;
constexpr std::int64_t kMaxGridCells = 1 << 20;

// The grid in a file's bytes, or nothing when the bytes are not an acceptable grid file
// (too short, another signature or version, counts beyond the data or the bounds).
std::optional<GridModel> parseGridFile(std::string_view bytes);

// The bytes of a version 6 file; empty when the grid is not consistent (cells not rows x
// columns). Unknown settings are written as zeros; the file is padded to the shortest
// length a reader accepts.
std::string encodeGridFile(const GridModel& grid);

// Writes the file, replacing an existing one only once the new one is complete.
bool saveGridFile(const GridModel& grid, const std::string& path);

// Reads the file into grid; on any failure grid stays as it was.
bool loadGridFile(const std::string& path, GridModel& grid);

}  // namespace ovax::general
