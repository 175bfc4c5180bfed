#pragma once
// The cells of the playlist grid, held as plain values in one array (row 0, the header, first)
// and shown through a table model: a list of a hundred thousand songs costs a few tens of
// bytes a cell, not a widget item each. The rows the model reports are the data rows; row 0
// is its horizontal header.

#include <QAbstractTableModel>
#include <QFont>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "general/gridfile/grid_file.h"
#include "general/gridfile/grid_model.h"

namespace ovax::general {

struct PlaylistCell {
    QString text;
    std::int32_t format = kFormatLeft;    // kFormatLeft, kFormatCentre or right-aligned
    std::int32_t background = kNoColour;  // data rows only
    std::int32_t textColour = kNoColour;  // data rows only
    std::int32_t font = -1;               // index into PlaylistContents::fonts, or none
};

// A grid's rows, columns and cells as the playlist shows them.
struct PlaylistContents {
    int rows = 0;  // the header row included
    int columns = 0;
    std::vector<PlaylistCell> cells;  // rows x columns, row by row
    std::vector<QFont> fonts;

    PlaylistCell& cell(int row, int column) {
        return cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }
    const PlaylistCell& cell(int row, int column) const {
        return cells[std::size_t(row) * std::size_t(columns) + std::size_t(column)];
    }
};

// The cells of a file's grid as the playlist shows them: at least minColumns columns, the
// formats the grid can show (left, centred, right), the colours of data rows that are real
// colours. Fonts are left to the UI thread. The model's texts are emptied as they are taken.
PlaylistContents playlistContentsOf(GridModel& model, int minColumns);

// A playlist file read and made ready to show; runs on any thread.
struct ReadPlaylist {
    GridModel settings;  // the file's grid without its rows and cells, heights and widths kept
    PlaylistContents contents;
    GridFileProblem problem = GridFileProblem::None;
    bool read = false;
};
ReadPlaylist readPlaylistFile(const std::string& path, int minColumns);

class PlaylistModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PlaylistModel(int rows, int columns, QObject* parent);

    // Rows with the header; out-of-range cells read as "" and ignore writes.
    int gridRows() const { return contents_.rows; }
    int gridColumns() const { return contents_.columns; }
    bool contains(int row, int column) const {
        return row >= 0 && column >= 0 && row < contents_.rows && column < contents_.columns;
    }
    const PlaylistCell* cellAt(int row, int column) const;
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // Formats of the cells of rows row1..row2, columns column1..column2 that exist.
    void setFormat(int row1, int column1, int row2, int column2, std::int32_t format);
    void setFont(int row, int column, const QFont& font);
    // Rows with the header; new rows are empty and left-aligned.
    void setGridRows(int rows);
    // An empty row before data row `row` (rows + 1... appends); removes data row `row`.
    void insertGridRow(int row);
    void removeGridRow(int row);
    // Empties the texts of the cells of data rows 1.. and columns 1.. .
    void clearTexts();
    // The number of data rows with a song name: 0 when the list shows no song.
    int namedRows() const { return namedRows_; }

    // Everything at once, as one reset.
    void replace(PlaylistContents contents);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant roleOf(const PlaylistCell& cell, int row, int role) const;
    void announce(int row, int column1, int column2);
    void countNames();

    PlaylistContents contents_;
    int namedRows_ = 0;
};

// The alignment a cell format shows, and the format of an alignment.
Qt::Alignment alignmentOfFormat(std::int32_t format);
std::int32_t formatOfAlignment(Qt::Alignment alignment);

}  // namespace ovax::general
