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
// Bounds against hostile or damaged files, far above any playlist (four columns and at
// most a few thousand rows): each axis on its own, the cells of both together, and the
// file's size. The writer keeps to them as well, so whatever is saved reads back.
constexpr std::int32_t kMaxGridRows = 100'000;
constexpr std::int32_t kMaxGridColumns = 64;
constexpr std::int64_t kMaxGridCells = 400'000;
constexpr std::size_t kMaxGridFileBytes = 64u << 20;
// A cell holds a path (at most 4096 bytes on this system), a song name or a time. A longer
// stored text is read as its first kMaxCellTextBytes bytes (whole characters), so a file of
// huge texts loads at once; the writer refuses a grid that holds one.
constexpr std::size_t kMaxCellTextBytes = 4096;

// Why a file was not read or written.
enum class GridFileProblem {
    None,
    Missing,       // no such file, or it cannot be opened
    NotReadable,   // not a grid file, another version, or damaged
    BeyondLimits,  // larger than the bounds above
    WriteFailed,   // the folder or the disk refused the file
};

// True when a grid of these counts stays within the bounds.
bool gridWithinLimits(std::int64_t rows, std::int64_t columns);

// The grid in a file's bytes, or nothing when the bytes are not an acceptable grid file
// (too short, another signature or version, counts beyond the data or the bounds); problem,
// when given, tells which.
std::optional<GridModel> parseGridFile(std::string_view bytes, GridFileProblem* problem = nullptr);

// The bytes of a version 6 file; empty when the grid is not consistent (cells not rows x
// columns) or the file would be beyond the bounds, so it could not be read back. Unknown
// settings are written as zeros; the file is padded to the shortest length a reader accepts.
std::string encodeGridFile(const GridModel& grid);

// Writes the file, replacing an existing one only once the new one is complete and synced
// to the disk with its folder entry. A WriteFailed says why in writeError (an errno).
bool saveGridFile(const GridModel& grid, const std::string& path,
                  GridFileProblem* problem = nullptr, int* writeError = nullptr);

// Reads the file into grid; on any failure grid stays as it was. A file beyond the bounds
// is refused before its tables are read.
bool loadGridFile(const std::string& path, GridModel& grid, GridFileProblem* problem = nullptr);

}  // namespace ovax::general
