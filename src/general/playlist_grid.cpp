#include "general/playlist_grid.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "general/gridfile/grid_file.h"
#include "general/playlist_texts.h"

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
    if (alignment & Qt::AlignHCenter) {
        return kFormatCentre;
    }
    if (alignment & Qt::AlignRight) {
        return kFormatLeft | 2;
    }
    return kFormatLeft;
}

Qt::Alignment alignmentOf(std::int32_t format) {
    if (format & 1) {
        return kCentre;
    }
    if (format & 2) {
        return Qt::AlignRight | Qt::AlignVCenter;
    }
    return kLeft;
}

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
}

void PlaylistGrid::clearCursor() {
    setCurrentIndex(QModelIndex());
}

int PlaylistGrid::lastFilledRow() const {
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
        insertRow(rowCount());
        renumber();
        return;
    }
    const int column = currentColumn();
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
    if (row < gridRowCount()) {
        setCursor(row, column);
    } else if (row - 1 >= 1) {
        setCursor(row - 1, column);
    } else {
        clearCursor();
    }
    renumber();
}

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
        setCellText(row, c, other[c - kColumnPath]);
        setCellText(row - 1, c, moved[c - kColumnPath]);
    }
}

void PlaylistGrid::moveDown() {
    const int row = cursorRow();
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
    for (int r = 1; r < gridRowCount(); ++r) {
        for (int c = 1; c < columnCount(); ++c) {
            if (QTableWidgetItem* it = item(r - 1, c)) {
                it->setText(QString());
            }
        }
    }
    const int row = cursorRow();
    setGridRowCount(2);
    if (row > 1 || gridRowCount() < 2) {
        clearCursor();
    }
}

void PlaylistGrid::setAlignment(int row1, int column1, int row2, int column2, bool centred) {
    const Qt::Alignment alignment = centred ? kCentre : kLeft;
    if (row1 <= 0 && row2 >= 0) {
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
    GridModel model;
    model.defaultRowHeight = kRowHeight;
    model.defaultColumnWidth = kColumnWidth;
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
            const QTableWidgetItem* it = r == 0 ? horizontalHeaderItem(c) : item(r - 1, c);
            if (!it) {
                continue;
            }
            GridCell& cell = model.cell(r, c);
            cell.text = it->text().toStdString();
            cell.format = formatOf(Qt::Alignment(it->textAlignment()));
            if (r > 0) {
                cell.background = bgrOf(it->background());
                cell.textColour = bgrOf(it->foreground());
            }
        }
    }
    return model;
}

void PlaylistGrid::fromModel(const GridModel& model) {
    clearContents();
    clearCursor();
    // The playlist needs its four columns whatever another writer left out.
    const int columns = std::max(model.columnCount(), kColumns);
    setColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
        auto* header = new QTableWidgetItem();
        setHorizontalHeaderItem(c, header);
    }
    verticalHeader()->setDefaultSectionSize(
        std::clamp(model.defaultRowHeight, kMinDefaultSize, kMaxRowHeight));
    horizontalHeader()->setDefaultSectionSize(
        std::clamp(model.defaultColumnWidth, kMinDefaultSize, kMaxColumnWidth));
    // Fresh rows, all of the default height; the file's own heights follow.
    setRowCount(0);
    setGridRowCount(std::max(model.rowCount(), 1));
    if (model.rowCount() > 0) {
        horizontalHeader()->setFixedHeight(std::clamp(model.rowHeights[0], 0, kMaxRowHeight));
    }
    const int defaultHeight = verticalHeader()->defaultSectionSize();
    for (int r = 1; r < model.rowCount(); ++r) {
        const int height = std::clamp(model.rowHeights[std::size_t(r)], 0, kMaxRowHeight);
        if (height != defaultHeight) {
            setRowHeight(r - 1, height);
        }
    }
    for (int c = 0; c < columns; ++c) {
        const int width =
            c < model.columnCount() ? model.columnWidths[std::size_t(c)] : model.defaultColumnWidth;
        setColumnHidden(c, width <= 0);
        setColumnWidth(c, std::clamp(width, 0, kMaxColumnWidth));
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const GridCell& cell = model.cell(r, c);
            const bool plain = cell.format == kFormatLeft && cell.background == kNoColour &&
                               cell.textColour == kNoColour;
            if (cell.text.empty() && plain) {
                continue;
            }
            setCellText(r, c, QString::fromStdString(cell.text));
            QTableWidgetItem* it = r == 0 ? horizontalHeaderItem(c) : item(r - 1, c);
            if (cell.format == kFormatLeft) {
                setAlignment(r, c, r, c, false);
            } else {
                it->setTextAlignment(alignmentOf(cell.format));
            }
            if (r > 0 && cell.background >= 0 && cell.background <= kMaxColour) {
                it->setBackground(ui::colourFromBgr(unsigned(cell.background)));
            }
            if (r > 0 && cell.textColour >= 0 && cell.textColour <= kMaxColour) {
                it->setForeground(ui::colourFromBgr(unsigned(cell.textColour)));
            }
        }
    }
}

bool PlaylistGrid::save(const QString& path) const {
    return saveGridFile(toModel(), QFile::encodeName(path).toStdString());
}

bool PlaylistGrid::load(const QString& path) {
    GridModel model;
    if (!loadGridFile(QFile::encodeName(path).toStdString(), model)) {
        return false;
    }
    fromModel(model);
    return true;
}

void PlaylistGrid::mouseReleaseEvent(QMouseEvent* event) {
    ui::Grid::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) {
        menu_->popup(event->globalPosition().toPoint());
    }
}

}  // namespace ovax::general
