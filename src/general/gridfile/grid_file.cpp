/*
 * Turns a GridModel into the bytes of a binary grid file and back, and moves those bytes to and
 * from the disk. Loading checks size and header, reads the whole file and hands it to the parser,
 * which walks a 12-byte header, a settings block with the record counts, then the tables those
 * counts announce. Nothing in the file marks where a table begins, so reader and writer depend on
 * the same table order, record sizes and exact counts. Saving encodes everything in memory first
 * and touches the disk only when that succeeded. Failures come back as an empty result or false,
 * with the reason in an optional GridFileProblem.
 */
#include "general/gridfile/grid_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "storage/durable_file.h"
#include "storage/text_codec.h"

namespace ovax::general {

namespace {

constexpr char kSignature[4] = {'E', 'G', 'R', 'D'};
// Size of the settings block from version 5 on, and the size the encoder writes.
constexpr std::size_t kFullBlockBytes = 464;
constexpr std::size_t kFixedCellText = 256;  // cell texts of versions 1 to 5
constexpr std::size_t kListTextBytes = 100;  // list texts of a column type
constexpr std::size_t kLogFontBytes = 60;

// The block grew by one 4-byte count in each of versions 2, 3 and 4, which matches the three
// version checks in readBlock. The default branch also catches unknown versions, so the caller
// must reject those first.
std::size_t blockBytes(std::uint32_t version) {
    switch (version) {
        case 1:
            return 124;
        case 2:
            return 128;
        case 3:
            return 132;
        case 4:
            return 136;
        default:
            return kFullBlockBytes;
    }
}

// Bounds-checked little-endian reading; every read past the end fails and stays failed.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool ok() const { return ok_; }

    // The length is 64-bit so that callers can pass count times record size without wrapping. A
    // refused read leaves both the position and out untouched. The view points into the input and
    // copies nothing, so it lives only as long as those bytes.
    bool take(std::uint64_t n, std::string_view& out) {
        if (!ok_ || n > remaining()) {
            ok_ = false;
            return false;
        }
        out = bytes_.substr(pos_, std::size_t(n));
        pos_ += std::size_t(n);
        return true;
    }
    bool skip(std::uint64_t n) {
        std::string_view ignored;
        return take(n, ignored);
    }
    // The lowest byte comes first, so the loop starts at the last one: D0 01 00 00 gives 0x1D0,
    // which is 464. On failure v keeps its old value, so callers start their variables at a known
    // one.
    bool u32(std::uint32_t& v) {
        std::string_view b;
        if (!take(4, b)) {
            return false;
        }
        v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | std::uint8_t(b[std::size_t(i)]);
        }
        return true;
    }
    bool i32(std::int32_t& v) {
        std::uint32_t u = 0;
        if (!u32(u)) {
            return false;
        }
        // Keeps the bit pattern, so FF FF FF FF reads as -1.
        v = std::int32_t(u);
        return true;
    }
    // A count or length: a negative one is as bad as missing data.
    bool count(std::int32_t& v) {
        // A negative count makes the whole reader fail, not just this call, so a later ok() still
        // reports it even when the result here is ignored.
        if (i32(v) && v < 0) {
            ok_ = false;
        }
        return ok_;
    }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// Stored text up to its first NUL, as UTF-8.
std::string decodeText(std::string_view stored) {
    // Without a NUL, find returns npos and substr keeps the whole field, so a fixed field filled
    // to its last byte is read in full.
    const auto end = stored.find('\0');
    return storage::fromStored(stored.substr(0, end));
}

// The mirror of ByteReader::u32, lowest byte first whatever the byte order of the machine.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(char((v >> (8 * i)) & 0xFF));
    }
}
void putI32(std::string& out, std::int32_t v) {
    putU32(out, std::uint32_t(v));
}

// GB18030 bytes cut to at most limit bytes without splitting a character.
std::string_view cutStored(std::string_view s, std::size_t limit) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t len = 1;
        // A byte from 0x80 up starts a longer character. A digit as second byte marks the
        // four-byte form, anything else the two-byte form. With a limit of 7, four two-byte
        // characters are cut to 6 bytes, since the fourth would end at byte 8.
        if (std::uint8_t(s[i]) >= 0x80) {
            const bool four = i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9';
            len = four ? 4 : 2;
        }
        if (i + len > limit) {
            break;
        }
        i += len;
    }
    // When the input itself ends inside a character, i has stepped past the end, and min brings it
    // back to the real size.
    return s.substr(0, std::min(i, s.size()));
}

// A NUL-padded field of size bytes that always keeps at least one NUL.
void putFixedText(std::string& out, const std::string& utf8, std::size_t size) {
    const std::string stored = storage::toStored(utf8);
    // One byte is held back for the NUL: an 8-byte field takes at most 7 bytes of text. Longer
    // text is shortened silently here, unlike cell text, which makes encodeGridFile give up.
    const std::string_view text = cutStored(stored, size - 1);
    out.append(text);
    out.append(size - text.size(), '\0');
}

// How many records each table after the row heights and column widths holds. Counts a version does
// not have stay 0, so skipping their tables moves over no bytes.
struct Counts {
    std::int32_t columnTypes = 0, merged = 0, cells = 0, fonts = 0, backgrounds = 0,
                 textColours = 0, formats = 0, attr8 = 0, attr9 = 0, flags10 = 0, states = 0,
                 records12 = 0, records13 = 0;
};

// Reads only from the block's own view, so a short block cannot run on into the tables. Single
// results are ignored because a failed read stays failed; the one ok() at the end covers them all.
// The order of the lists is the order in the file.
bool readBlock(std::string_view block, std::uint32_t version, GridModel& grid, std::int32_t& rows,
               std::int32_t& columns, Counts& n) {
    ByteReader in(block);
    in.count(rows);
    in.count(columns);
    for (std::int32_t* v :
         {&grid.fixedRows, &grid.fixedColumns, &grid.defaultRowHeight, &grid.defaultColumnWidth,
          &grid.gridColour, &grid.backgroundColour, &grid.textColour}) {
        in.i32(*v);
    }
    for (std::int32_t& v : grid.displaySettings) {
        in.i32(v);
    }
    for (std::int32_t* v :
         {&grid.alternateLines, &grid.alternateByRows, &grid.oddLineColour, &grid.evenLineColour}) {
        in.i32(*v);
    }
    for (std::int32_t* v : {&n.columnTypes, &n.merged, &n.cells, &n.fonts, &n.backgrounds,
                            &n.textColours, &n.formats, &n.attr8, &n.attr9, &n.flags10}) {
        in.count(*v);
    }
    if (version >= 2) {
        in.count(n.states);
    }
    if (version >= 3) {
        in.count(n.records12);
    }
    if (version >= 4) {
        in.count(n.records13);
    }
    // The texts and integers from offset 136 on (versions 5 and 6) are not kept.
    return in.ok();
}

// Reads 40 fixed bytes and then listCount texts of 100 bytes each.
bool readColumnType(ByteReader& in, GridColumnType& t) {
    std::string_view text8, text12, list;
    std::int32_t listCount = 0;
    if (!(in.i32(t.column) && in.i32(t.type) && in.take(8, text8) && in.take(12, text12) &&
          in.i32(t.value1) && in.i32(t.value2) && in.count(listCount))) {
        return false;
    }
    t.text8 = decodeText(text8);
    t.text12 = decodeText(text12);
    // Tested before reserve, so a made-up count cannot claim memory the input does not back: 3
    // texts need 300 bytes still unread.
    if (std::uint64_t(listCount) * kListTextBytes > in.remaining()) {
        return false;
    }
    t.listTexts.reserve(std::size_t(listCount));
    for (std::int32_t i = 0; i < listCount; ++i) {
        if (!in.take(kListTextBytes, list)) {
            return false;
        }
        t.listTexts.push_back(decodeText(list));
    }
    return true;
}

// Consumes the whole record even when the cell lies outside the grid, because the next record
// starts right behind it. Such a cell is dropped without an error, and of two records for the same
// cell the later one wins.
bool readCell(ByteReader& in, std::uint32_t version, GridModel& grid) {
    std::int32_t row = 0, column = 0, check = 0, pictureBytes = 0;
    std::string_view text;
    if (!(in.i32(row) && in.i32(column))) {
        return false;
    }
    // From version 6 a text carries its own length; before that it fills a fixed field of 256
    // bytes.
    if (version >= 6) {
        std::int32_t length = 0;
        if (!(in.count(length) && in.take(std::uint64_t(length), text))) {
            return false;
        }
    } else if (!in.take(kFixedCellText, text)) {
        return false;
    }
    // The check value and the picture belong to kinds of cell this grid does not have.
    if (!(in.i32(check) && in.count(pictureBytes) && in.skip(std::uint64_t(pictureBytes)))) {
        return false;
    }
    if (grid.contains(row, column)) {
        // Cut at the NUL before the length limit is applied, so leftover bytes behind the text are
        // never scanned as characters.
        text = text.substr(0, text.find('\0'));
        grid.cell(row, column).text = decodeText(cutStored(text, kMaxCellTextBytes));
    }
    return true;
}

// Records of row, column and one value, applied to the cells inside the grid.
template <typename Apply>
bool readCellValues(ByteReader& in, std::int32_t count, GridModel& grid, Apply apply) {
    // Each record is three 4-byte integers. With the total checked here, the reads in the loop
    // cannot run out of data.
    if (std::uint64_t(count) * 12 > in.remaining()) {
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t row = 0, column = 0, value = 0;
        in.i32(row);
        in.i32(column);
        in.i32(value);
        if (grid.contains(row, column)) {
            apply(grid.cell(row, column), value);
        }
    }
    return in.ok();
}

}  // namespace

// The arguments are 64-bit and each axis is tested before the product, so the multiplication only
// ever sees small values and cannot overflow.
bool gridWithinLimits(std::int64_t rows, std::int64_t columns) {
    return rows >= 0 && columns >= 0 && rows <= kMaxGridRows && columns <= kMaxGridColumns &&
           rows * columns <= kMaxGridCells;
}

std::optional<GridModel> parseGridFile(std::string_view bytes, GridFileProblem* problem) {
    GridFileProblem ignored;
    GridFileProblem& why = problem ? *problem : ignored;
    // Set up front, so each plain early return below reports NotReadable; only the limit checks
    // and the final success replace it.
    why = GridFileProblem::NotReadable;
    if (bytes.size() < kMinGridFileBytes || std::memcmp(bytes.data(), kSignature, 4) != 0) {
        return std::nullopt;
    }
    if (bytes.size() > kMaxGridFileBytes) {
        why = GridFileProblem::BeyondLimits;
        return std::nullopt;
    }
    ByteReader in(bytes);
    std::uint32_t version = 0;
    std::string_view block;
    in.skip(4);
    in.u32(version);
    in.skip(4);
    // The version is tested before blockBytes is asked for a size. Had the version itself not been
    // readable, it would still be 0 and be refused here too.
    if (version < 1 || version > kGridFileVersion || !in.take(blockBytes(version), block)) {
        return std::nullopt;
    }

    GridModel grid;
    std::int32_t rows = 0, columns = 0;
    Counts n;
    if (!readBlock(block, version, grid, rows, columns, n)) {
        return std::nullopt;
    }
    // Each axis is bounded on its own: a count of 0 on one must not let the other grow.
    if (!gridWithinLimits(rows, columns) || n.merged > kMaxGridCells || n.fonts > kMaxGridCells) {
        why = GridFileProblem::BeyondLimits;
        return std::nullopt;
    }
    // Heights and widths take 4 bytes each, so 3 rows and 2 columns need 20 bytes. Checking this
    // before the resizes keeps a short file from causing large allocations.
    if ((std::uint64_t(rows) + std::uint64_t(columns)) * 4 > in.remaining()) {
        return std::nullopt;
    }
    grid.rowHeights.resize(std::size_t(rows));
    grid.columnWidths.resize(std::size_t(columns));
    grid.cells.resize(std::size_t(rows) * std::size_t(columns));
    for (std::int32_t& h : grid.rowHeights) {
        in.i32(h);
    }
    for (std::int32_t& w : grid.columnWidths) {
        in.i32(w);
    }

    // This count has no limit of its own, but each record uses up at least 40 bytes, so the
    // input's length bounds the loop.
    for (std::int32_t i = 0; i < n.columnTypes; ++i) {
        GridColumnType type;
        if (!readColumnType(in, type)) {
            return std::nullopt;
        }
        grid.columnTypes.push_back(std::move(type));
    }
    // A merged range is six 4-byte integers, 24 bytes.
    if (std::uint64_t(n.merged) * 24 > in.remaining()) {
        return std::nullopt;
    }
    for (std::int32_t i = 0; i < n.merged; ++i) {
        GridMergedRange m;
        for (std::int32_t* v : {&m.anchorRow, &m.anchorColumn, &m.firstRow, &m.firstColumn,
                                &m.lastRow, &m.lastColumn}) {
            in.i32(*v);
        }
        grid.mergedRanges.push_back(m);
    }
    for (std::int32_t i = 0; i < n.cells; ++i) {
        if (!readCell(in, version, grid)) {
            return std::nullopt;
        }
    }

    if (std::uint64_t(n.fonts) * (8 + kLogFontBytes) > in.remaining()) {
        return std::nullopt;
    }
    for (std::int32_t i = 0; i < n.fonts; ++i) {
        GridCellFont font;
        std::string_view logFont;
        in.i32(font.row);
        in.i32(font.column);
        in.take(kLogFontBytes, logFont);
        // A font for a cell outside the grid is read past and dropped, so the fonts kept can be
        // fewer than the file announced.
        if (in.ok() && grid.contains(font.row, font.column)) {
            std::memcpy(font.logFont.data(), logFont.data(), kLogFontBytes);
            grid.fonts.push_back(font);
        }
    }
    // The chain follows the table order of the file and stops at the first failure. Tables the
    // grid does not keep must still be skipped at their right size, 12 or 16 bytes a record. Bytes
    // after the last table are not looked at, which lets the encoder pad short files.
    const bool attributesRead =
        readCellValues(in, n.backgrounds, grid,
                       [](GridCell& c, std::int32_t v) { c.background = v; }) &&
        readCellValues(in, n.textColours, grid,
                       [](GridCell& c, std::int32_t v) { c.textColour = v; }) &&
        readCellValues(in, n.formats, grid, [](GridCell& c, std::int32_t v) { c.format = v; }) &&
        // Two further attributes, a flag and the cell states: the grid keeps none of them.
        in.skip(std::uint64_t(n.attr8) * 12) && in.skip(std::uint64_t(n.attr9) * 12) &&
        in.skip(std::uint64_t(n.flags10) * 12) && in.skip(std::uint64_t(n.states) * 12) &&
        in.skip(std::uint64_t(n.records12) * 16) && in.skip(std::uint64_t(n.records13) * 16);
    if (!attributesRead) {
        return std::nullopt;
    }
    why = GridFileProblem::None;
    return grid;
}

// An empty string means the grid cannot be stored. It cannot be mistaken for a result, since a
// finished file is padded to the minimum size.
std::string encodeGridFile(const GridModel& grid) {
    if (!grid.isConsistent() || !gridWithinLimits(grid.rowCount(), grid.columnCount()) ||
        std::int64_t(grid.mergedRanges.size()) > kMaxGridCells ||
        std::int64_t(grid.fonts.size()) > kMaxGridCells) {
        return {};
    }
    const int rows = grid.rowCount();
    const int columns = grid.columnCount();
    // This test and the two below it decide both the counts in the block and the records written
    // later. Using one and the same test for both keeps them equal; a difference of one record
    // would shift every table behind it. A colour that is out of range or equal to the grid's own
    // gets no record.
    const auto background = [&](const GridCell& c) {
        return c.background >= 0 && c.background <= kMaxColour &&
               c.background != grid.backgroundColour;
    };
    const auto textColour = [&](const GridCell& c) {
        return c.textColour >= 0 && c.textColour <= kMaxColour && c.textColour != grid.textColour;
    };
    const auto formatted = [](const GridCell& c) { return c.format != kFormatLeft; };
    const auto countCells = [&](auto pred) {
        return std::int32_t(std::count_if(grid.cells.begin(), grid.cells.end(), pred));
    };
    // Must count by the same rule as the loop that writes the fonts, as those outside the grid are
    // left out there.
    std::int32_t fonts = 0;
    for (const GridCellFont& f : grid.fonts) {
        fonts += grid.contains(f.row, f.column) ? 1 : 0;
    }

    std::string out(kSignature, 4);
    putU32(out, kGridFileVersion);
    out.append(4, '\0');

    const std::size_t blockStart = out.size();
    for (std::int32_t v :
         {rows, columns, grid.fixedRows, grid.fixedColumns, grid.defaultRowHeight,
          grid.defaultColumnWidth, grid.gridColour, grid.backgroundColour, grid.textColour}) {
        putI32(out, v);
    }
    for (std::int32_t v : grid.displaySettings) {
        putI32(out, v);
    }
    for (std::int32_t v :
         {grid.alternateLines, grid.alternateByRows, grid.oddLineColour, grid.evenLineColour,
          std::int32_t(grid.columnTypes.size()), std::int32_t(grid.mergedRanges.size()),
          countCells([](const GridCell& c) { return !c.text.empty(); }), fonts,
          countCells(background), countCells(textColour), countCells(formatted)}) {
        putI32(out, v);
    }
    // N8 to N13 and the settings from offset 136 on: none, zeros and empty texts.
    out.resize(blockStart + kFullBlockBytes, '\0');

    for (std::int32_t h : grid.rowHeights) {
        putI32(out, h);
    }
    for (std::int32_t w : grid.columnWidths) {
        putI32(out, w);
    }
    for (const GridColumnType& t : grid.columnTypes) {
        putI32(out, t.column);
        putI32(out, t.type);
        putFixedText(out, t.text8, 8);
        putFixedText(out, t.text12, 12);
        putI32(out, t.value1);
        putI32(out, t.value2);
        putI32(out, std::int32_t(t.listTexts.size()));
        for (const std::string& item : t.listTexts) {
            putFixedText(out, item, kListTextBytes);
        }
    }
    for (const GridMergedRange& m : grid.mergedRanges) {
        for (std::int32_t v :
             {m.anchorRow, m.anchorColumn, m.firstRow, m.firstColumn, m.lastRow, m.lastColumn}) {
            putI32(out, v);
        }
    }
    // Skips empty texts exactly as the count in the block does. The stored length includes the
    // closing NUL: a text of two bytes is written with length 3, and its record takes 23 bytes in
    // all.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::string& text = grid.cell(r, c).text;
            if (text.empty()) {
                continue;
            }
            const std::string stored = storage::toStored(text);
            if (stored.size() > kMaxCellTextBytes) {
                return {};  // it would not read back whole
            }
            putI32(out, r);
            putI32(out, c);
            putI32(out, std::int32_t(stored.size() + 1));
            out.append(stored);
            out.push_back('\0');
            putI32(out, 0);  // check value of a text cell
            putI32(out, 0);  // no picture
        }
    }
    for (const GridCellFont& f : grid.fonts) {
        if (grid.contains(f.row, f.column)) {
            putI32(out, f.row);
            putI32(out, f.column);
            out.append(reinterpret_cast<const char*>(f.logFont.data()), f.logFont.size());
        }
    }
    // Writes one table of row, column and value for the cells that pass pred. The three calls
    // below must keep this order, which is the one parseGridFile reads.
    const auto putCellValues = [&](auto pred, auto value) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const GridCell& cell = grid.cell(r, c);
                if (pred(cell)) {
                    putI32(out, r);
                    putI32(out, c);
                    putI32(out, value(cell));
                }
            }
        }
    };
    putCellValues(background, [](const GridCell& c) { return c.background; });
    putCellValues(textColour, [](const GridCell& c) { return c.textColour; });
    putCellValues(formatted, [](const GridCell& c) { return c.format; });

    // A tiny grid still makes a file that reads back; readers ignore what follows the tables.
    if (out.size() < kMinGridFileBytes) {
        out.resize(kMinGridFileBytes, '\0');
    }
    // Long texts can make a file that no reader takes: better none.
    if (out.size() > kMaxGridFileBytes) {
        return {};
    }
    return out;
}

// The optional writeError is set only when the write itself fails; for a grid that cannot be
// encoded it keeps its old value.
bool saveGridFile(const GridModel& grid, const std::string& path, GridFileProblem* problem,
                  int* writeError) {
    GridFileProblem ignored;
    GridFileProblem& why = problem ? *problem : ignored;
    const std::string bytes = encodeGridFile(grid);
    if (bytes.empty()) {
        // The encoder gives no reason for an empty result, so it is worked out here: a consistent
        // grid can only have failed on a size, be it cells, ranges, fonts, a cell text or the
        // whole file.
        why = grid.isConsistent() ? GridFileProblem::BeyondLimits : GridFileProblem::NotReadable;
        return false;
    }
    why = GridFileProblem::WriteFailed;
    int error = 0;
    if (!storage::WriteFileWhole(path, bytes, error)) {
        if (writeError) {
            *writeError = error;
        }
        return false;
    }
    why = GridFileProblem::None;
    return true;
}

// The caller's grid is replaced only after the whole file has parsed; on any failure it stays as
// it was.
bool loadGridFile(const std::string& path, GridModel& grid, GridFileProblem* problem) {
    GridFileProblem ignored;
    GridFileProblem& why = problem ? *problem : ignored;
    why = GridFileProblem::Missing;
    // Opened at its end so that tellg gives the size; that is why each read below first seeks to a
    // position.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    const std::streamoff size = in.tellg();
    why = GridFileProblem::NotReadable;
    // A failed tellg returns -1 and is caught here as well. Both size checks come before the
    // buffer is allocated.
    if (size < std::streamoff(kMinGridFileBytes)) {
        return false;
    }
    if (size > std::streamoff(kMaxGridFileBytes)) {
        why = GridFileProblem::BeyondLimits;
        return false;
    }
    // The counts come first: a file that announces a grid beyond the bounds is refused
    // before the rest of it is read.
    char head[20];
    in.seekg(0);
    if (!in.read(head, sizeof head)) {
        return false;
    }
    // Reads the header by the same low-byte-first rule as ByteReader. Rows and columns sit at 12
    // and 16, right behind the signature, the version and 4 bytes that are not checked.
    const auto i32At = [&head](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | std::uint8_t(head[at + std::size_t(i)]);
        }
        return std::int32_t(v);
    };
    const auto version = std::uint32_t(i32At(4));
    const std::int32_t rows = i32At(12);
    const std::int32_t columns = i32At(16);
    // Only a header that is otherwise valid is reported as BeyondLimits. A wrong signature, an
    // unknown version or a negative count passes through to parseGridFile, which answers
    // NotReadable.
    if (std::memcmp(head, kSignature, 4) == 0 && version >= 1 && version <= kGridFileVersion &&
        rows >= 0 && columns >= 0 && !gridWithinLimits(rows, columns)) {
        why = GridFileProblem::BeyondLimits;
        return false;
    }
    std::string bytes(std::size_t(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        return false;
    }
    // The parser repeats the header checks on the full bytes and overwrites why, ending with None
    // on success.
    std::optional<GridModel> read = parseGridFile(bytes, &why);
    if (!read) {
        return false;
    }
    grid = std::move(*read);
    return true;
}

}  // namespace ovax::general
