#include "general/playlist_grid.h"

#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <optional>
#include <system_error>

#include "general/gridfile/grid_file.h"
#include "general/playlist_model.h"
#include "general/playlist_texts.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/readable_colour.h"

namespace ovax::general {
namespace {

// Sizes a file may give that still make a usable grid on screen.
constexpr int kMaxRowHeight = 400;
constexpr int kMaxColumnWidth = 2000;
// New rows and columns stay visible whatever default a file gives.
constexpr int kMinDefaultSize = 8;

// How often a load that lets events run looks whether the file has been read.
constexpr std::chrono::milliseconds kReadSlice{5};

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

// The number column is drawn like the header, as a fixed column of the grid; the colour is
// the grid's, not the cells', and so is its text's: the button text of the palette, which
// reads on the button colour where the file's text colour may not.
class FixedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem fixed(option);
        if (!index.data(Qt::BackgroundRole).isValid()) {
            painter->fillRect(option.rect, option.palette.color(QPalette::Button));
            fixed.palette.setColor(QPalette::Text, option.palette.color(QPalette::ButtonText));
        }
        QStyledItemDelegate::paint(painter, fixed, index);
    }
};

}  // namespace

PlaylistGrid::PlaylistGrid(QWidget* parent)
    : QTableView(parent),
      model_(std::make_unique<PlaylistModel>(kDesignedRows, kColumns, nullptr)) {
    setObjectName(QStringLiteral("高级表格2"));
    setModel(model_.get());
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setFixedHeight(kRowHeight);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setItemDelegateForColumn(kColumnNumber, new FixedColumnDelegate(this));
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        emit cellDoubleClicked(index.row(), index.column());
    });

    menu_ = new QMenu(this);
    menu_->setObjectName(texts::kMenu);
    menu_->setTitle(texts::kMenu);
    menu_->addAction(texts::kInsertRow, this, &PlaylistGrid::insertRowAtCursor);
    menu_->addAction(texts::kDeleteRow, this, &PlaylistGrid::deleteCursorRow);
    menu_->addSeparator();
    menu_->addAction(texts::kAddFiles, this, &PlaylistGrid::addFilesRequested);

    settings_.defaultRowHeight = kRowHeight;
    settings_.defaultColumnWidth = kColumnWidth;
    ui::keepSelectionReadable(this);
    designedPalette_ = palette();
    trackEdits();
}

PlaylistGrid::~PlaylistGrid() {
    // The model goes before the view's bases: nothing of this part may hear it go.
    disconnect(model_.get(), nullptr, this, nullptr);
    setModel(nullptr);
}

void PlaylistGrid::trackEdits() {
    // Header texts and widths are rewritten at every tab switch: they are no edit.
    const auto edited = [this] {
        if (!applyingFile_) {
            unsavedEdits_ = true;
        }
    };
    PlaylistModel* m = model_.get();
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
        const bool empty = model_->namedRows() == 0;
        if (empty != hintShown_) {
            hintShown_ = empty;
            viewport()->update();
        }
    };
    connect(m, &QAbstractItemModel::dataChanged, this, hintMayChange);
    connect(m, &QAbstractItemModel::rowsRemoved, this, hintMayChange);
    connect(m, &QAbstractItemModel::modelReset, this, hintMayChange);
}

int PlaylistGrid::gridRowCount() const {
    return model_->gridRows();
}

void PlaylistGrid::setGridRowCount(int rowsWithHeader) {
    model_->setGridRows(rowsWithHeader);
}

int PlaylistGrid::columnCount() const {
    return model_->gridColumns();
}

QString PlaylistGrid::cellText(int row, int column) const {
    return model_->text(row, column);
}

void PlaylistGrid::setCellText(int row, int column, const QString& text) {
    model_->setText(row, column, text);
}

QColor PlaylistGrid::cellBackground(int row, int column) const {
    const PlaylistCell* cell = row > 0 ? model_->cellAt(row, column) : nullptr;
    if (!cell || !isColour(cell->background)) {
        return palette().color(QPalette::Base);
    }
    return ui::colourFromBgr(unsigned(cell->background));
}

int PlaylistGrid::cursorRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

int PlaylistGrid::currentColumn() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : -1;
}

void PlaylistGrid::setCursor(int row, int column) {
    if (row >= 1 && row < gridRowCount() && column >= 0 && column < columnCount()) {
        setCurrentIndex(model_->index(row - 1, column));
    }
}

void PlaylistGrid::clearCursor() {
    setCurrentIndex(QModelIndex());
}

int PlaylistGrid::lastFilledRow() const {
    for (int r = gridRowCount() - 1; r >= 1; --r) {
        if (!model_->cellAt(r, kColumnName)->text.isEmpty()) {
            return r;
        }
    }
    return 0;
}

void PlaylistGrid::writeHeader() {
    for (int c = 0; c < columnCount() && c < texts::kPlaylistHeader.size(); ++c) {
        setCellText(0, c, texts::kPlaylistHeader[c]);
    }
    for (int c = 0; c < columnCount() && c < texts::kPlaylistColumnWidths.size(); ++c) {
        const int width = texts::kPlaylistColumnWidths[c];
        setColumnHidden(c, width <= 0);
        if (width > 0) {
            setColumnWidth(c, width);
        }
    }
}

void PlaylistGrid::renumber() {
    for (int r = 1; r < gridRowCount(); ++r) {
        setCellText(r, kColumnNumber, QString::number(r));
    }
}

void PlaylistGrid::insertRowAtCursor() {
    const int row = cursorRow();
    if (row < 1) {
        model_->insertGridRow(gridRowCount());
        renumber();
        return;
    }
    const int column = currentColumn();
    model_->insertGridRow(row);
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
    model_->removeGridRow(row);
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
    model_->clearTexts();
    const int row = cursorRow();
    setGridRowCount(2);
    if (row > 1 || gridRowCount() < 2) {
        clearCursor();
    }
}

void PlaylistGrid::setAlignment(int row1, int column1, int row2, int column2, bool centred) {
    model_->setFormat(row1, column1, row2, column2, centred ? kFormatCentre : kFormatLeft);
}

bool PlaylistGrid::isCentred(int row, int column) const {
    const PlaylistCell* cell = model_->cellAt(row, column);
    return cell && (alignmentOfFormat(cell->format) & Qt::AlignHCenter);
}

GridModel PlaylistGrid::toModel() const {
    GridModel model = settings_;
    const int rows = gridRowCount();
    const int columns = columnCount();
    model.resize(rows, columns);
    model.rowHeights[0] = horizontalHeader()->height();
    for (int r = 1; r < rows; ++r) {
        model.rowHeights[std::size_t(r)] = rowHeight(r - 1);
    }
    for (int c = 0; c < columns; ++c) {
        model.columnWidths[std::size_t(c)] = isColumnHidden(c) ? 0 : columnWidth(c);
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const PlaylistCell& from = *model_->cellAt(r, c);
            GridCell& cell = model.cell(r, c);
            cell.text = from.text.toStdString();
            cell.format = from.format;
            if (r > 0) {
                cell.background = from.background;
                cell.textColour = from.textColour;
            }
        }
    }
    return model;
}

void PlaylistGrid::fromModel(const GridModel& model) {
    ReadPlaylist read;
    GridModel copy = model;
    read.contents = playlistContentsOf(copy, kColumns);
    read.settings = copy.settingsOnly();
    read.settings.rowHeights = std::move(copy.rowHeights);
    read.settings.columnWidths = std::move(copy.columnWidths);
    read.read = true;
    apply(std::move(read));
}

void PlaylistGrid::apply(ReadPlaylist read) {
    // With painting held back, and the rows' and columns' sizes set on an empty grid first:
    // sizes given to many rows one by one would relay the view out at each.
    BuildScope scope(*this, applyingFile_);
    const GridModel& file = read.settings;
    settings_ = file.settingsOnly();

    clearCursor();
    model_->replace(PlaylistContents{1,
                                     read.contents.columns,
                                     std::vector<PlaylistCell>(std::size_t(read.contents.columns)),
                                     {}});
    verticalHeader()->setDefaultSectionSize(
        std::clamp(file.defaultRowHeight, kMinDefaultSize, kMaxRowHeight));
    horizontalHeader()->setDefaultSectionSize(
        std::clamp(file.defaultColumnWidth, kMinDefaultSize, kMaxColumnWidth));
    const int columns = read.contents.columns;
    model_->replace(std::move(read.contents));
    if (file.rowCount() > 0) {
        horizontalHeader()->setFixedHeight(std::clamp(file.rowHeights[0], 0, kMaxRowHeight));
    }
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    for (int r = 1; r < file.rowCount(); ++r) {
        const int height = std::clamp(file.rowHeights[std::size_t(r)], 0, kMaxRowHeight);
        if (height != defaultHeight) {
            setRowHeight(r - 1, height);
        }
    }
    const int defaultWidth = horizontalHeader()->defaultSectionSize();
    for (int c = 0; c < columns; ++c) {
        const int width =
            c < file.columnCount() ? file.columnWidths[std::size_t(c)] : file.defaultColumnWidth;
        setColumnHidden(c, width <= 0);
        if (width > 0 && width != defaultWidth) {
            setColumnWidth(c, std::min(width, kMaxColumnWidth));
        }
    }
    for (const GridCellFont& f : settings_.fonts) {
        if (file.contains(f.row, f.column)) {
            model_->setFont(f.row, f.column, fontOf(f.logFont, font()));
        }
    }
    showSettings();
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

bool PlaylistGrid::save(const QString& path, GridFileProblem* problem, int* writeError) {
    if (!saveGridFile(toModel(), ui::fileSystemPath(path), problem, writeError)) {
        return false;
    }
    unsavedEdits_ = false;
    return true;
}

bool PlaylistGrid::load(const QString& path, GridFileProblem* problem,
                        const std::function<void()>& whileReading) {
    const std::string file = ui::fileSystemPath(path);
    const auto read = [file] { return readPlaylistFile(file, kColumns); };
    std::optional<ReadPlaylist> done;
    if (whileReading) {
        try {
            std::future<ReadPlaylist> reading = std::async(std::launch::async, read);
            while (reading.wait_for(kReadSlice) != std::future_status::ready) {
                whileReading();
            }
            done = reading.get();
        } catch (const std::system_error&) {
            // No thread to be had: read here.
        }
    }
    if (!done) {
        done = read();
    }
    if (problem) {
        *problem = done->problem;
    }
    if (!done->read) {
        return false;
    }
    apply(std::move(*done));
    unsavedEdits_ = false;
    return true;
}

void PlaylistGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (model_->namedRows() != 0) {
        return;
    }
    // Over the empty rows, on a plate of its own so that cell lines and a selected row do
    // not run through it: how a list is filled.
    QPainter painter(viewport());
    const QRect bounds = painter.fontMetrics().boundingRect(
        viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, texts::kEmptyHint);
    const QRect plate = bounds.adjusted(-8, -6, 8, 6);
    painter.fillRect(plate, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(plate.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextWordWrap, texts::kEmptyHint);
}

void PlaylistGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        menu_->popup(event->globalPosition().toPoint());
    }
}

bool PlaylistGrid::viewportEvent(QEvent* event) {
    // The grid's tooltip shows anywhere over the cells, not only over cells of their own.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTip(), viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

}  // namespace ovax::general
