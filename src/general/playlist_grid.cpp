/*
 * Keeps the playlist in a table widget whose horizontal header serves as grid row 0, so grid row r
 * is table row r - 1 throughout. Cursor commands edit the rows, and the model's change signals set
 * the unsaved mark and repaint the empty-list hint. Saving passes through toModel and loading
 * through fromModel, with settings_ carrying the grid-wide settings from one to the other. While
 * fromModel rebuilds the table, applyingFile_ stops its changes from counting as edits.
 */
#include "general/playlist_grid.h"

#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdlib>

#include "general/gridfile/grid_file.h"
#include "general/playlist_texts.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"

namespace ovax::general {
namespace {

// Sizes a file may give that still make a usable grid on screen.
constexpr int kMaxRowHeight = 400;
constexpr int kMaxColumnWidth = 2000;
// New rows and columns stay visible whatever default a file gives.
constexpr int kMinDefaultSize = 8;

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

// Cell formats are DrawText flags: bit 0 centres, bit 1 right-aligns.
std::int32_t formatOf(Qt::Alignment alignment) {
    // Centring is tested first, the same precedence alignmentOf uses. The vertical part is not
    // stored, and anything neither centred nor right-aligned becomes left.
    if (alignment & Qt::AlignHCenter) {
        return kFormatCentre;
    }
    if (alignment & Qt::AlignRight) {
        return kFormatLeft | 2;
    }
    return kFormatLeft;
}

// Only the two low bits are looked at, and a format with both set comes out centred. Vertical
// centring is always added, as the format is not asked for it.
Qt::Alignment alignmentOf(std::int32_t format) {
    if (format & 1) {
        return kCentre;
    }
    if (format & 2) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return kLeft;
}

bool isColour(std::int32_t bgr) {
    return bgr >= 0 && bgr <= kMaxColour;
}

// A cell font as the grid file keeps it, a Windows LOGFONTA: height (negative for the
// character height in pixels), width, two angles, weight, then the italic, underline and
// strike-out bytes, four more bytes, and the face name at byte 28.
QFont fontOf(const std::array<std::uint8_t, 60>& logFont, const QFont& base) {
    // Reads a little-endian 32-bit number byte by byte from the highest down, whatever the
    // alignment or the machine's byte order. The bytes F4 FF FF FF give -12.
    const auto i32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | logFont[at + std::size_t(i)];
        }
        return std::int32_t(v);
    };
    QFont font = base;
    // A face name that fills all 32 bytes has no terminator; find then returns npos and substr
    // takes the whole field.
    const std::string_view face(reinterpret_cast<const char*>(logFont.data()) + 28, 32);
    const std::string name = storage::fromStored(face.substr(0, face.find('\0')));
    if (!name.empty()) {
        font.setFamily(QString::fromStdString(name));
    }
    const std::int32_t height = i32(0);
    // The sign is dropped, so -16 and 16 both give 16 pixels. Zero, or a size of 200 or more,
    // leaves the base font's size alone.
    if (height != 0 && height > -200 && height < 200) {
        font.setPixelSize(std::abs(height));
    }
    const std::int32_t weight = i32(16);
    // Zero or less keeps the base weight; other values are brought into 100 to 900, so 50 becomes
    // 100.
    if (weight > 0) {
        font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    }
    font.setItalic(logFont[20] != 0);
    font.setUnderline(logFont[21] != 0);
    font.setStrikeOut(logFont[22] != 0);
    return font;
}

// Holds back painting, and the edit tracking, while a file's grid is put in place.
class BuildScope {
public:
    // The widget's update state is remembered before it is switched off, so a widget that already
    // had updates disabled stays that way afterwards.
    BuildScope(QWidget& widget, bool& applying)
        : widget_(widget), applying_(applying), updates_(widget.updatesEnabled()) {
        widget_.setUpdatesEnabled(false);
        applying_ = true;
    }
    ~BuildScope() {
        // The flag returns to false rather than to its earlier value, so two scopes on the same
        // flag must not be nested.
        applying_ = false;
        widget_.setUpdatesEnabled(updates_);
    }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    QWidget& widget_;
    bool& applying_;
    bool updates_;
};

// Packs red into the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023. A
// brush without a style means the cell was given no colour, which must stay distinct from black,
// whose value is 0.
std::int32_t bgrOf(const QBrush& brush) {
    if (brush.style() == Qt::NoBrush) {
        return kNoColour;
    }
    const QColor c = brush.color();
    return std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The number column is drawn like the header, as a fixed column of the grid; the colour is
// the grid's, not the cells'.
class FixedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The button colour goes down first so that the base class draws the text over it. A cell
        // with a background of its own is left to the base class entirely.
        if (!index.data(Qt::BackgroundRole).isValid()) {
            painter->fillRect(option.rect, option.palette.color(QPalette::Button));
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

}  // namespace

PlaylistGrid::PlaylistGrid(QWidget* parent) : ui::Grid(kColumns, parent) {
    setObjectName(QStringLiteral("高级表格2"));
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    // A file may give a row or the header a height of 0, which fromModel lets through; a larger
    // minimum would block it.
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setFixedHeight(kRowHeight);
    setItemDelegateForColumn(kColumnNumber, new FixedColumnDelegate(this));
    setGridRowCount(kDesignedRows);

    menu_ = new QMenu(this);
    menu_->setObjectName(texts::kMenu);
    menu_->setTitle(texts::kMenu);
    menu_->addAction(texts::kInsertRow, this, &PlaylistGrid::insertRowAtCursor);
    menu_->addAction(texts::kDeleteRow, this, &PlaylistGrid::deleteCursorRow);
    menu_->addSeparator();
    menu_->addAction(texts::kAddFiles, this, &PlaylistGrid::addFilesRequested);

    // A grid that has not loaded a file is saved from these settings, so they must match the
    // header defaults set above.
    settings_.defaultRowHeight = kRowHeight;
    settings_.defaultColumnWidth = kColumnWidth;
    // Taken before a file can change the colours; showSettings starts from this copy each time.
    designedPalette_ = palette();
    // Connected last, so that creating the designed rows above does not count as an unsaved edit.
    trackEdits();
}

PlaylistGrid::~PlaylistGrid() {
    // The table's model outlives this part of the grid and empties itself as it goes.
    disconnect(model(), nullptr, this, nullptr);
}

void PlaylistGrid::trackEdits() {
    // Header texts and widths are rewritten at every tab switch: they are no edit.
    const auto edited = [this] {
        if (!applyingFile_) {
            unsavedEdits_ = true;
        }
    };
    QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::dataChanged, this, edited);
    connect(m, &QAbstractItemModel::rowsInserted, this, edited);
    connect(m, &QAbstractItemModel::rowsRemoved, this, edited);
    connect(m, &QAbstractItemModel::columnsInserted, this, edited);
    connect(m, &QAbstractItemModel::columnsRemoved, this, edited);
    connect(m, &QAbstractItemModel::layoutChanged, this, edited);
    connect(m, &QAbstractItemModel::modelReset, this, edited);
    // The hint over an empty list lies across many cells: a change to one cell repaints
    // only that cell, so the first song written, or the last one removed, repaints it all.
    const auto hintMayChange = [this] {
        // Repaints only when the list turns from empty to filled or back, not at each changed
        // cell. Inserted rows need no connection below, since they arrive without a name and
        // cannot change the answer.
        const bool empty = lastFilledRow() == 0;
        if (empty != hintShown_) {
            hintShown_ = empty;
            viewport()->update();
        }
    };
    connect(m, &QAbstractItemModel::dataChanged, this, hintMayChange);
    connect(m, &QAbstractItemModel::rowsRemoved, this, hintMayChange);
    connect(m, &QAbstractItemModel::modelReset, this, hintMayChange);
}

void PlaylistGrid::clearCursor() {
    setCurrentIndex(QModelIndex());
}

int PlaylistGrid::lastFilledRow() const {
    // Searches from the bottom, so gaps higher up do not matter: names in rows 1, 2 and 5 give 5.
    // The result 0 doubles as the sign of an empty list, because the header row is not searched.
    for (int r = gridRowCount() - 1; r >= 1; --r) {
        if (!cellText(r, kColumnName).isEmpty()) {
            return r;
        }
    }
    return 0;
}

void PlaylistGrid::writeHeader() {
    setHeaderTexts(texts::kPlaylistHeader);
    setColumnWidths(texts::kPlaylistColumnWidths);
}

void PlaylistGrid::renumber() {
    for (int r = 1; r < gridRowCount(); ++r) {
        setCellText(r, kColumnNumber, QString::number(r));
    }
}

void PlaylistGrid::insertRowAtCursor() {
    const int row = cursorRow();
    if (row < 1) {
        // Without a cursor row the new row goes to the end; rowCount() counts data rows only, so
        // it is the index just past the last one.
        insertRow(rowCount());
        renumber();
        return;
    }
    const int column = currentColumn();
    // With the cursor on row 3 this inserts table row 2, which is the new grid row 3, and the old
    // song moves to row 4.
    insertRow(row - 1);
    // The cursor keeps its row number, so it stands on the new row.
    setCursor(row, column);
    setCellText(row, kColumnDuration, texts::kNoDuration);
    renumber();
}

void PlaylistGrid::deleteCursorRow() {
    const int row = cursorRow();
    if (row < 1) {
        return;
    }
    const int column = currentColumn();
    removeRow(row - 1);
    // The song below has moved up into this row number, so the cursor stays. After deleting row 4
    // of four data rows the grid count is 4, the test fails and the cursor goes to row 3; deleting
    // the only data row leaves no cursor.
    if (row < gridRowCount()) {
        setCursor(row, column);
    } else if (row - 1 >= 1) {
        setCursor(row - 1, column);
    } else {
        clearCursor();
    }
    renumber();
}

// Swaps the texts of path, name and duration with the row above. The number column is left out, so
// the numbering stays in order without renumber, and the cursor follows the song. On row 1 or
// without a cursor nothing happens.
void PlaylistGrid::moveUp() {
    const int row = cursorRow();
    if (row <= 1) {
        return;
    }
    QStringList moved, other;
    for (int c = kColumnPath; c <= kColumnDuration; ++c) {
        moved << cellText(row, c);
    }
    setCursor(row - 1, kColumnNumber);
    for (int c = kColumnPath; c <= kColumnDuration; ++c) {
        other << cellText(row - 1, c);
    }
    for (int c = kColumnPath; c <= kColumnDuration; ++c) {
        // The lists start at the path column, so columns 1 to 3 map to entries 0 to 2.
        setCellText(row, c, other[c - kColumnPath]);
        setCellText(row - 1, c, moved[c - kColumnPath]);
    }
}

void PlaylistGrid::moveDown() {
    const int row = cursorRow();
    // The last data row is gridRowCount() - 1, because the count includes the header: in a grid of
    // 15, row 14 cannot move down.
    if (row < 1 || row >= gridRowCount() - 1) {
        return;
    }
    QStringList moved, other;
    for (int c = kColumnPath; c <= kColumnDuration; ++c) {
        moved << cellText(row, c);
    }
    setCursor(row + 1, kColumnNumber);
    for (int c = kColumnPath; c <= kColumnDuration; ++c) {
        other << cellText(row + 1, c);
    }
    for (int c = kColumnPath; c <= kColumnDuration; ++c) {
        setCellText(row, c, other[c - kColumnPath]);
        setCellText(row + 1, c, moved[c - kColumnPath]);
    }
}

void PlaylistGrid::clearList() {
    // The texts are emptied before the shrink because data row 1 survives it. Column 0 is skipped
    // and keeps its number, and cells that were never written have no item.
    for (int r = 1; r < gridRowCount(); ++r) {
        for (int c = 1; c < columnCount(); ++c) {
            if (QTableWidgetItem* it = item(r - 1, c)) {
                it->setText(QString());
            }
        }
    }
    // Read before the shrink, since removing rows can move the table's current cell. A cursor that
    // stood below row 1 is cleared instead of landing on another row.
    const int row = cursorRow();
    setGridRowCount(2);
    if (row > 1 || gridRowCount() < 2) {
        clearCursor();
    }
}

void PlaylistGrid::setAlignment(int row1, int column1, int row2, int column2, bool centred) {
    const Qt::Alignment alignment = centred ? kCentre : kLeft;
    if (row1 <= 0 && row2 >= 0) {
        // The columns are cut to those the grid has, so a caller may pass a wider range.
        for (int c = std::max(0, column1); c <= std::min(column2, columnCount() - 1); ++c) {
            if (QTableWidgetItem* header = horizontalHeaderItem(c)) {
                // Left is the header's default look: the header view centres its texts.
                if (centred) {
                    header->setTextAlignment(alignment);
                } else {
                    header->setData(Qt::TextAlignmentRole, QVariant());
                }
            }
        }
    }
    setCellAlignment(row1, column1, row2, column2, alignment);
}

bool PlaylistGrid::isCentred(int row, int column) const {
    const QTableWidgetItem* it = row == 0 ? horizontalHeaderItem(column) : item(row - 1, column);
    return it && (Qt::Alignment(it->textAlignment()) & Qt::AlignHCenter);
}

GridModel PlaylistGrid::toModel() const {
    // Starting from the stored settings carries those the grid cannot show into the next save;
    // sizes and cells are then filled in from the table.
    GridModel model = settings_;
    const int rows = gridRowCount();
    const int columns = columnCount();
    model.resize(rows, columns);
    model.rowHeights[0] = horizontalHeader()->height();
    for (int r = 1; r < rows; ++r) {
        model.rowHeights[std::size_t(r)] = rowHeight(r - 1);
    }
    for (int c = 0; c < columns; ++c) {
        // A hidden column is stored as width 0, which fromModel turns back into a hidden column.
        model.columnWidths[std::size_t(c)] = isColumnHidden(c) ? 0 : columnWidth(c);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTableWidgetItem* it = r == 0 ? horizontalHeaderItem(c) : item(r - 1, c);
            if (!it) {
                continue;
            }
            GridCell& cell = model.cell(r, c);
            cell.text = it->text().toStdString();
            cell.format = formatOf(Qt::Alignment(it->textAlignment()));
            // Colours are taken from data cells only, matching fromModel, which does not apply any
            // to the header.
            if (r > 0) {
                cell.background = bgrOf(it->background());
                cell.textColour = bgrOf(it->foreground());
            }
        }
    }
    return model;
}

void PlaylistGrid::fromModel(const GridModel& model) {
    // One pass over the columns, the rows and the cells, with painting held back: a header
    // that relays itself out at every width or hidden column would cost the square of the
    // column count.
    BuildScope scope(*this, applyingFile_);
    settings_ = model.settingsOnly();

    clearContents();
    clearCursor();
    // Dropping all rows and columns also discards the old sections with their sizes and hidden
    // states, so nothing of the previous list shows through in the new one.
    setRowCount(0);
    setColumnCount(0);
    // The playlist needs its four columns whatever another writer left out.
    const int columns = std::max(model.columnCount(), kColumns);
    setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        // Each column gets a header item up front, because the alignment and font steps below look
        // it up.
        setHorizontalHeaderItem(c, new QTableWidgetItem());
    }
    verticalHeader()->setDefaultSectionSize(
        std::clamp(model.defaultRowHeight, kMinDefaultSize, kMaxRowHeight));
    horizontalHeader()->setDefaultSectionSize(
        std::clamp(model.defaultColumnWidth, kMinDefaultSize, kMaxColumnWidth));
    // The count includes the header, so an empty model still yields 1, a grid without data rows.
    setGridRowCount(std::max(model.rowCount(), 1));
    if (model.rowCount() > 0) {
        horizontalHeader()->setFixedHeight(std::clamp(model.rowHeights[0], 0, kMaxRowHeight));
    }
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    for (int r = 1; r < model.rowCount(); ++r) {
        const int height = std::clamp(model.rowHeights[std::size_t(r)], 0, kMaxRowHeight);
        // The sections already have the default size, so only rows that differ are resized.
        if (height != defaultHeight) {
            setRowHeight(r - 1, height);
        }
    }
    const int defaultWidth = horizontalHeader()->defaultSectionSize();
    for (int c = 0; c < columns; ++c) {
        // Columns added to reach the required four have no stored width and take the model's
        // default. A width of 0 or less hides the column, and 5000 is cut to 2000.
        const int width =
            c < model.columnCount() ? model.columnWidths[std::size_t(c)] : model.defaultColumnWidth;
        if (width <= 0) {
            setColumnHidden(c, true);
        } else if (width != defaultWidth) {
            setColumnWidth(c, std::min(width, kMaxColumnWidth));
        }
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const GridCell& cell = model.cell(r, c);
            const bool plain = cell.format == kFormatLeft && cell.background == kNoColour &&
                               cell.textColour == kNoColour;
            // Skipped cells get no item, which keeps a large, mostly empty grid cheap; toModel
            // leaves such cells at the model's defaults.
            if (cell.text.empty() && plain) {
                continue;
            }
            // The text is written before the item is fetched, since after the reset a data cell
            // has no item until something is put into it.
            setCellText(r, c, QString::fromStdString(cell.text));
            QTableWidgetItem* it = r == 0 ? horizontalHeaderItem(c) : item(r - 1, c);
            // Left goes through setAlignment because on the header it has to clear the alignment
            // role instead of storing a value.
            if (cell.format == kFormatLeft) {
                setAlignment(r, c, r, c, false);
            } else {
                it->setTextAlignment(alignmentOf(cell.format));
            }
            if (r > 0 && isColour(cell.background)) {
                it->setBackground(ui::colourFromBgr(unsigned(cell.background)));
            }
            if (r > 0 && isColour(cell.textColour)) {
                it->setForeground(ui::colourFromBgr(unsigned(cell.textColour)));
            }
        }
    }
    applyFonts(model);
    showSettings();
}

void PlaylistGrid::applyFonts(const GridModel& model) {
    for (const GridCellFont& f : model.fonts) {
        // Font entries can name cells outside the model's rows and columns; these are passed over.
        if (!model.contains(f.row, f.column)) {
            continue;
        }
        QTableWidgetItem* it =
            f.row == 0 ? horizontalHeaderItem(f.column) : item(f.row - 1, f.column);
        if (!it) {
            // The loop over the cells creates no item for an empty plain cell, so an empty text is
            // written to get one that can hold the font.
            setCellText(f.row, f.column, QString());
            it = f.row == 0 ? horizontalHeaderItem(f.column) : item(f.row - 1, f.column);
        }
        if (it) {
            it->setFont(fontOf(f.logFont, font()));
        }
    }
}

void PlaylistGrid::showSettings() {
    // The default cell colours and the colouring of alternate rows; colouring by columns
    // and the grid line colour have no place in this grid and are only kept.
    QPalette p = designedPalette_;
    if (isColour(settings_.backgroundColour)) {
        p.setColor(QPalette::Base, ui::colourFromBgr(unsigned(settings_.backgroundColour)));
    }
    if (isColour(settings_.textColour)) {
        p.setColor(QPalette::Text, ui::colourFromBgr(unsigned(settings_.textColour)));
    }
    const bool alternate = settings_.alternateLines != 0 && settings_.alternateByRows != 0;
    if (alternate) {
        // Data row 1 is the first odd line.
        if (isColour(settings_.oddLineColour)) {
            // Replaces the Base colour set from the background above, as Qt paints the first table
            // row with Base and the next with AlternateBase.
            p.setColor(QPalette::Base, ui::colourFromBgr(unsigned(settings_.oddLineColour)));
        }
        if (isColour(settings_.evenLineColour)) {
            p.setColor(QPalette::AlternateBase,
                       ui::colourFromBgr(unsigned(settings_.evenLineColour)));
        }
    }
    setPalette(p);
    setAlternatingRowColors(alternate);
}

bool PlaylistGrid::save(const QString& path, GridFileProblem* problem) {
    if (!saveGridFile(toModel(), ui::fileSystemPath(path), problem)) {
        return false;
    }
    // Cleared only after the file was written, so a failed save leaves the list marked as changed.
    unsavedEdits_ = false;
    return true;
}

bool PlaylistGrid::load(const QString& path, GridFileProblem* problem) {
    // The file is read into a local model, so a failure returns before the grid is touched.
    GridModel model;
    if (!loadGridFile(ui::fileSystemPath(path), model, problem)) {
        return false;
    }
    fromModel(model);
    unsavedEdits_ = false;
    return true;
}

void PlaylistGrid::paintEvent(QPaintEvent* event) {
    ui::Grid::paintEvent(event);
    if (lastFilledRow() != 0) {
        return;
    }
    // Over the empty rows, on a plate of its own so that cell lines and a selected row do
    // not run through it: how a list is filled.
    QPainter painter(viewport());
    const QRect bounds = painter.fontMetrics().boundingRect(
        viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, texts::kEmptyHint);
    // Text measuring 100 by 40 pixels gets a plate of 116 by 52. The frame below is drawn one
    // pixel smaller because drawRect's outline reaches one pixel past the rectangle's width and
    // height.
    const QRect plate = bounds.adjusted(-8, -6, 8, 6);
    painter.fillRect(plate, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(plate.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextWordWrap, texts::kEmptyHint);
}

void PlaylistGrid::mouseReleaseEvent(QMouseEvent* event) {
    ui::Grid::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        // popup returns at once, so the chosen action runs later and reads the cursor row at that
        // moment.
        menu_->popup(event->globalPosition().toPoint());
    }
}

}  // namespace ovax::general
