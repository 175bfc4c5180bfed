/*
 * Implements the parts of GridModel that change or copy a whole grid, plus text access that checks
 * its bounds. Cells lie in one flat vector, row by row, so a cell's place depends on the column
 * count, which is the size of columnWidths. Any change to that size therefore has to go together
 * with a rebuilt cells vector, as resize() does.
 */
#include "general/gridfile/grid_model.h"

#include <algorithm>

namespace ovax::general {

// Negative counts become 0. The kept cells are the top-left part common to both sizes; cells
// beyond it are dropped and new ones start with GridCell's defaults.
void GridModel::resize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    std::vector<GridCell> resized(std::size_t(rows) * std::size_t(columns));
    const int keepRows = std::min(rows, rowCount());
    const int keepColumns = std::min(columns, columnCount());
    for (int r = 0; r < keepRows; ++r) {
        for (int c = 0; c < keepColumns; ++c) {
            // The target uses the new column count, while cell() still uses the old one, so the
            // widths must not be resized before this loop. Going from 3 columns to 2, cell (1, 1)
            // moves from index 4 to index 3.
            resized[std::size_t(r) * columns + c] = std::move(cell(r, c));
        }
    }
    cells = std::move(resized);
    rowHeights.resize(std::size_t(rows), defaultRowHeight);
    columnWidths.resize(std::size_t(columns), defaultColumnWidth);
}

// Copied field by field, so a setting added to GridModel keeps its default here until it is listed
// too. The result has no rows, yet column types, merged ranges and fonts keep the positions they
// name.
GridModel GridModel::settingsOnly() const {
    GridModel settings;
    settings.fixedRows = fixedRows;
    settings.fixedColumns = fixedColumns;
    settings.defaultRowHeight = defaultRowHeight;
    settings.defaultColumnWidth = defaultColumnWidth;
    settings.gridColour = gridColour;
    settings.backgroundColour = backgroundColour;
    settings.textColour = textColour;
    settings.displaySettings = displaySettings;
    settings.alternateLines = alternateLines;
    settings.alternateByRows = alternateByRows;
    settings.oddLineColour = oddLineColour;
    settings.evenLineColour = evenLineColour;
    settings.columnTypes = columnTypes;
    settings.mergedRanges = mergedRanges;
    settings.fonts = fonts;
    return settings;
}

// Returns a reference, so the empty text has to be static to outlive the call.
const std::string& GridModel::text(int row, int column) const {
    static const std::string kEmpty;
    return contains(row, column) ? cell(row, column).text : kEmpty;
}

void GridModel::setText(int row, int column, std::string text) {
    if (contains(row, column)) {
        cell(row, column).text = std::move(text);
    }
}

}  // namespace ovax::general
