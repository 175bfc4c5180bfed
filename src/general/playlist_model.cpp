/*
 * Copies a decoded grid file into one flat array of cells and serves that array to Qt views.
 * Reading fills a ReadPlaylist and touches no PlaylistModel, so the result can be prepared
 * elsewhere and then moved in by replace() as a single reset. Grid row 0 is the header and view
 * row 0 is grid row 1, hence the shift by one wherever a signal or an index crosses over. Edits
 * keep the count of named rows in step with the name column and tell the views through the
 * matching Qt signals.
 */
#include "general/playlist_model.h"

#include <QBrush>
#include <QCoreApplication>
#include <algorithm>

#include "general/playlist_grid.h"
#include "ui/grid.h"

namespace ovax::general {
namespace {

// A value outside 0..kMaxColour means the cell has no colour of its own, and roleOf() then leaves
// the choice to the view.
bool isColour(std::int32_t bgr) {
    return bgr >= 0 && bgr <= kMaxColour;
}

}  // namespace

// Bit 0 is tested first, so a format with both bits set, such as 3, shows centred. Other bits are
// ignored and the text is vertically centred in each case.
Qt::Alignment alignmentOfFormat(std::int32_t format) {
    // DrawText flags: bit 0 centres, bit 1 right-aligns.
    if (format & 1) {
        return Qt::AlignCenter;
    }
    if (format & 2) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

// Only the horizontal flags count: whatever is neither centred nor right-aligned becomes
// kFormatLeft.
std::int32_t formatOfAlignment(Qt::Alignment alignment) {
    if (alignment & Qt::AlignHCenter) {
        return kFormatCentre;
    }
    if (alignment & Qt::AlignRight) {
        return kFormatLeft | 2;
    }
    return kFormatLeft;
}

// The result has at least the header row and minColumns columns, while the copying loops keep to
// the model's own size. A file of 10 rows and 3 columns read with minColumns 4 gives 40 cells, and
// column 3 keeps the default cells.
PlaylistContents playlistContentsOf(GridModel& model, int minColumns) {
    PlaylistContents contents;
    contents.rows = std::max(model.rowCount(), 1);
    contents.columns = std::max(model.columnCount(), minColumns);
    contents.cells.resize(std::size_t(contents.rows) * std::size_t(contents.columns));
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            GridCell& from = model.cell(r, c);
            PlaylistCell& to = contents.cell(r, c);
            to.text = QString::fromStdString(from.text);
            // Swapping with a temporary gives the text's memory back at once, which clear() need
            // not do, so a long list is not held twice during the copy.
            std::string().swap(from.text);
            // What the grid can show is what it saves again.
            to.format = formatOfAlignment(alignmentOfFormat(from.format));
            if (r > 0 && isColour(from.background)) {
                to.background = from.background;
            }
            if (r > 0 && isColour(from.textColour)) {
                to.textColour = from.textColour;
            }
        }
    }
    return contents;
}

// On failure the loader's problem is returned with read still false and the contents at zero rows,
// so callers must look at read before using them.
ReadPlaylist readPlaylistFile(const std::string& path, int minColumns) {
    ReadPlaylist out;
    GridModel model;
    if (!loadGridFile(path, model, &out.problem)) {
        return out;
    }
    out.contents = playlistContentsOf(model, minColumns);
    // The settings are taken before the tables are moved out. The local model is not read
    // afterwards, so moving them is enough.
    out.settings = model.settingsOnly();
    out.settings.rowHeights = std::move(model.rowHeights);
    out.settings.columnWidths = std::move(model.columnWidths);
    out.read = true;
    return out;
}

// At least one row is kept because rowCount() subtracts the header. 15 rows and 4 columns make 60
// cells and 14 view rows.
PlaylistModel::PlaylistModel(int rows, int columns, QObject* parent) : QAbstractTableModel(parent) {
    contents_.rows = std::max(rows, 1);
    contents_.columns = std::max(columns, 0);
    contents_.cells.resize(std::size_t(contents_.rows) * std::size_t(contents_.columns));
}

// The pointer leads into the cell vector: fetch it again after rows are added or removed or the
// contents replaced.
const PlaylistCell* PlaylistModel::cellAt(int row, int column) const {
    return contains(row, column) ? &contents_.cell(row, column) : nullptr;
}

QString PlaylistModel::text(int row, int column) const {
    const PlaylistCell* cell = cellAt(row, column);
    return cell ? cell->text : QString();
}

// The header has no model index, so its changes go out as a header signal. Grid row 5 is announced
// as view row 4.
void PlaylistModel::announce(int row, int column1, int column2) {
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column1, column2);
    } else {
        emit dataChanged(index(row - 1, column1), index(row - 1, column2));
    }
}

void PlaylistModel::setText(int row, int column, const QString& text) {
    if (!contains(row, column)) {
        return;
    }
    PlaylistCell& cell = contents_.cell(row, column);
    // The count moves by the difference between new and old state, so this must run before the
    // text is overwritten: "" to "a" adds 1, "a" to "b" adds 0, "a" to "" takes 1 away.
    if (row > 0 && column == kColumnName) {
        namedRows_ += int(!text.isEmpty()) - int(!cell.text.isEmpty());
    }
    cell.text = text;
    announce(row, column, column);
}

void PlaylistModel::setFormat(int row1, int column1, int row2, int column2, std::int32_t format) {
    const int firstColumn = std::max(0, column1);
    const int lastColumn = std::min(column2, contents_.columns - 1);
    const int lastRow = std::min(row2, contents_.rows - 1);
    if (firstColumn > lastColumn) {
        return;
    }
    for (int r = std::max(0, row1); r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            contents_.cell(r, c).format = format;
        }
    }
    if (row1 <= 0 && lastRow >= 0) {
        announce(0, firstColumn, lastColumn);
    }
    if (std::max(1, row1) <= lastRow) {
        emit dataChanged(index(std::max(1, row1) - 1, firstColumn), index(lastRow - 1, lastColumn),
                         {Qt::TextAlignmentRole});
    }
}

void PlaylistModel::setFont(int row, int column, const QFont& font) {
    if (!contains(row, column)) {
        return;
    }
    PlaylistCell& cell = contents_.cell(row, column);
    // A cell's first font gets a new slot, whose index is the size before the push: with two fonts
    // stored it is 2. Later fonts overwrite that slot.
    if (cell.font < 0) {
        cell.font = int(contents_.fonts.size());
        contents_.fonts.push_back(font);
    } else {
        contents_.fonts[std::size_t(cell.font)] = font;
    }
    announce(row, column, column);
}

void PlaylistModel::setGridRows(int rows) {
    rows = std::max(rows, 1);
    if (rows == contents_.rows) {
        return;
    }
    const std::size_t columns = std::size_t(contents_.columns);
    if (rows > contents_.rows) {
        // Growing from 15 to 20 rows inserts view rows 14..18. The cells lie row by row, so
        // resizing the end moves no existing cell to another position, and empty rows leave the
        // name count as it is.
        beginInsertRows({}, contents_.rows - 1, rows - 2);
        contents_.cells.resize(std::size_t(rows) * columns);
        contents_.rows = rows;
        endInsertRows();
        return;
    }
    beginRemoveRows({}, rows - 1, contents_.rows - 2);
    contents_.cells.resize(std::size_t(rows) * columns);
    contents_.rows = rows;
    // Counted after the new row number is set, as the loop runs up to it, and before
    // endRemoveRows(), so that listeners to the removal find the right count.
    countNames();
    endRemoveRows();
}

void PlaylistModel::insertGridRow(int row) {
    // Nothing can go above the header, and a row past the end appends: with 5 rows, asking for 9
    // inserts grid row 5, view row 4.
    row = std::clamp(row, 1, contents_.rows);
    const std::size_t columns = std::size_t(contents_.columns);
    beginInsertRows({}, row - 1, row - 1);
    contents_.cells.insert(contents_.cells.begin() + std::ptrdiff_t(std::size_t(row) * columns),
                           columns, PlaylistCell{});
    ++contents_.rows;
    endInsertRows();
}

void PlaylistModel::removeGridRow(int row) {
    if (row < 1 || row >= contents_.rows) {
        return;
    }
    const std::size_t columns = std::size_t(contents_.columns);
    beginRemoveRows({}, row - 1, row - 1);
    const auto first = contents_.cells.begin() + std::ptrdiff_t(std::size_t(row) * columns);
    // The name has to be read before the erase. The column check keeps the access inside this row
    // when the grid has no name column.
    if (columns > std::size_t(kColumnName) && !first[kColumnName].text.isEmpty()) {
        --namedRows_;
    }
    contents_.cells.erase(first, first + std::ptrdiff_t(columns));
    --contents_.rows;
    endRemoveRows();
}

// Column 0 and the cells' formats, colours and fonts stay.
void PlaylistModel::clearTexts() {
    for (int r = 1; r < contents_.rows; ++r) {
        for (int c = 1; c < contents_.columns; ++c) {
            contents_.cell(r, c).text.clear();
        }
    }
    namedRows_ = 0;
    if (contents_.rows > 1 && contents_.columns > 1) {
        emit dataChanged(index(0, 1), index(contents_.rows - 2, contents_.columns - 1),
                         {Qt::DisplayRole});
    }
}

// A full pass, for when many rows go or change at once; single edits adjust the count themselves.
void PlaylistModel::countNames() {
    namedRows_ = 0;
    if (contents_.columns <= kColumnName) {
        return;
    }
    for (int r = 1; r < contents_.rows; ++r) {
        namedRows_ += contents_.cell(r, kColumnName).text.isEmpty() ? 0 : 1;
    }
}

// The contents must include the header row, or rowCount() would turn negative. Counting inside the
// reset lets the views find the new count when it ends.
void PlaylistModel::replace(PlaylistContents contents) {
    beginResetModel();
    contents_ = std::move(contents);
    countNames();
    endResetModel();
}

// A valid parent is a cell, and cells of a table have no children.
int PlaylistModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : contents_.rows - 1;
}

int PlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : contents_.columns;
}

QVariant PlaylistModel::roleOf(const PlaylistCell& cell, int row, int role) const {
    switch (role) {
        case Qt::DisplayRole:
            // The header row keeps its stored text; it is shown in the program's language.
            return row == 0 ? QCoreApplication::translate("General", cell.text.toUtf8().constData())
                            : cell.text;
        // The stored text untranslated, for the header too.
        case Qt::EditRole:
            return cell.text;
        case Qt::TextAlignmentRole:
            // Left is the header's default look: the header view centres its texts.
            if (row == 0 && cell.format == kFormatLeft) {
                return {};
            }
            return int(alignmentOfFormat(cell.format));
        case Qt::BackgroundRole:
            return isColour(cell.background)
                       ? QVariant(QBrush(ui::colourFromBgr(unsigned(cell.background))))
                       : QVariant();
        case Qt::ForegroundRole:
            return isColour(cell.textColour)
                       ? QVariant(QBrush(ui::colourFromBgr(unsigned(cell.textColour))))
                       : QVariant();
        case Qt::FontRole:
            return cell.font >= 0 ? QVariant(contents_.fonts[std::size_t(cell.font)]) : QVariant();
        default:
            return {};
    }
}

// View row 0 reads grid row 1; the header is reached through headerData() only.
QVariant PlaylistModel::data(const QModelIndex& index, int role) const {
    const PlaylistCell* cell = index.isValid() ? cellAt(index.row() + 1, index.column()) : nullptr;
    return cell ? roleOf(*cell, index.row() + 1, role) : QVariant();
}

QVariant PlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    const PlaylistCell* cell = cellAt(0, section);
    return cell ? roleOf(*cell, 0, role) : QVariant();
}

// Without the editable flag the view opens no editor on a cell.
Qt::ItemFlags PlaylistModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

}  // namespace ovax::general
