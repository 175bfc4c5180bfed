#pragma once
// The contents of a grid as its "EGRD" file keeps them: sizes, cell texts, alignment and
// colours per cell, and the few grid-wide settings. A plain value the playlist grid widget
// converts to and from; no toolkit types. Texts are UTF-8.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovax::general {

// Cell formats are DrawText flag sets: left-aligned, vertically centred, one line, no
// prefix processing; the centred form adds the horizontal centring bit.
constexpr std::int32_t kFormatLeft = 2084;     // 0x824
constexpr std::int32_t kFormatCentre = 2085;   // 0x825
constexpr std::int32_t kNoColour = -1;         // the grid's default colour
constexpr std::int32_t kMaxColour = 0xFFFFFF;  // 0x00BBGGRR

struct GridCell {
    std::string text;
    std::int32_t format = kFormatLeft;
    std::int32_t background = kNoColour;
    std::int32_t textColour = kNoColour;

    bool operator==(const GridCell&) const = default;
};

// A column with an editor of its own (drop-down lists and the like).
struct GridColumnType {
    std::int32_t column = 0;
    std::int32_t type = 101;  // 101 to 108
    std::string text8;        // fits 7 bytes once stored
    std::string text12;       // fits 11 bytes once stored
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::vector<std::string> listTexts;  // each fits 99 bytes once stored

    bool operator==(const GridColumnType&) const = default;
};

struct GridMergedRange {
    std::int32_t anchorRow = 0, anchorColumn = 0;
    std::int32_t firstRow = 0, firstColumn = 0;
    std::int32_t lastRow = 0, lastColumn = 0;

    bool operator==(const GridMergedRange&) const = default;
};

// A cell's own font, kept as the 60 bytes of the Windows LOGFONTA the file holds.
struct GridCellFont {
    std::int32_t row = 0;
    std::int32_t column = 0;
    std::array<std::uint8_t, 60> logFont{};

    bool operator==(const GridCellFont&) const = default;
};

struct GridModel {
    std::int32_t fixedRows = 1;
    std::int32_t fixedColumns = 1;
    std::int32_t defaultRowHeight = 24;
    std::int32_t defaultColumnWidth = 54;
    std::int32_t gridColour = 12632256;  // light grey
    std::int32_t backgroundColour = 16777215;
    std::int32_t textColour = 0;
    std::array<std::int32_t, 8> displaySettings{};
    std::int32_t alternateLines = 0;
    std::int32_t alternateByRows = 0;
    std::int32_t oddLineColour = 0;
    std::int32_t evenLineColour = 0;

    // One height per row and one width per column: their sizes are the row and column
    // counts. cells holds rowCount() x columnCount() cells, row by row.
    std::vector<std::int32_t> rowHeights;
    std::vector<std::int32_t> columnWidths;
    std::vector<GridCell> cells;
    std::vector<GridColumnType> columnTypes;
    std::vector<GridMergedRange> mergedRanges;
    std::vector<GridCellFont> fonts;

    int rowCount() const { return int(rowHeights.size()); }
    int columnCount() const { return int(columnWidths.size()); }
    bool contains(int row, int column) const {
        return row >= 0 && column >= 0 && row < rowCount() && column < columnCount();
    }
    bool isConsistent() const { return cells.size() == rowHeights.size() * columnWidths.size(); }

    // Changes the counts keeping every cell that stays; new rows and columns take the
    // default height and width.
    void resize(int rows, int columns);

    // A copy with everything but the rows, the columns and the cells.
    GridModel settingsOnly() const;

    // Cell access; outside the grid, text() is empty and setText() does nothing.
    GridCell& cell(int row, int column) { return cells[index(row, column)]; }
    const GridCell& cell(int row, int column) const { return cells[index(row, column)]; }
    const std::string& text(int row, int column) const;
    void setText(int row, int column, std::string text);

    bool operator==(const GridModel&) const = default;

private:
    std::size_t index(int row, int column) const {
        return std::size_t(row) * columnWidths.size() + std::size_t(column);
    }
};

}  // namespace ovax::general
