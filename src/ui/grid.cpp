/*
 * Puts a row shift over QTableWidget, so that callers address the header as row 0 and the data
 * from row 1. Texts, alignments and colours are read and written through itemAt(), which checks
 * the bounds, shifts the row and can create a missing cell. setColumnWidths() and
 * setGrowingColumns() may come in either order: each stores its list and ends in
 * fitGrowingColumns(), which a resize runs again. setFixedColumns() has to come before cells are
 * created, because a cell gets its fixed look only at that moment.
 */
#include "ui/grid.h"

#include <algorithm>

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

#include "ui/readable_colour.h"

namespace ovax::ui {

// 0xFF8000 gives red 0, green 128, blue 255; bits above the low 24 are dropped.
QColor colourFromBgr(unsigned bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

Grid::Grid(int columns, QWidget* parent) : QTableWidget(0, columns, parent) {
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    // itemAt() does not create header items, so without these a header text would be silently
    // ignored.
    for (int c = 0; c < columns; ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem());
    }
    keepSelectionReadable(this);  // the current cell of the playing row
}

void Grid::setHeaderTexts(const QStringList& texts) {
    for (int c = 0; c < columnCount() && c < texts.size(); ++c) {
        setCellText(0, c, texts[c]);
    }
}

void Grid::setColumnWidths(const QList<int>& widths) {
    widths_ = widths;
    for (int c = 0; c < columnCount() && c < widths.size(); ++c) {
        setColumnHidden(c, widths[c] <= 0);
        if (widths[c] > 0) {
            setColumnWidth(c, widths[c]);
        }
    }
    // The loop has just set the growing columns back to their own widths, so their share of the
    // extra room must be added again.
    fitGrowingColumns();
}

void Grid::setGrowingColumns(const QList<int>& columns, int designWidth) {
    growing_ = columns;
    designWidth_ = designWidth;
    fitGrowingColumns();
}

void Grid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    fitGrowingColumns();
}

// With designWidth_ 800, a grid 1000 wide and growing columns of 100 and 200, extra is 200 and
// shares 300: the first gets 200 * 100 / 300 = 66, the last the remaining 134, so they end at 166
// and 334.
void Grid::fitGrowingColumns() {
    int shares = 0;
    for (int c : growing_) {
        shares += c < widths_.size() ? std::max(widths_[c], 0) : 0;
    }
    // No widths given yet, or the growing columns are all hidden; going on would divide by zero.
    if (shares == 0) {
        return;
    }
    const int extra = std::max(width() - designWidth_, 0);
    int given = 0;
    for (int i = 0; i < growing_.size(); ++i) {
        const int c = growing_[i];
        if (c >= columnCount() || c >= widths_.size() || widths_[c] <= 0) {
            continue;
        }
        // The last one takes what rounding left, so the columns end where they should.
        const int share = i + 1 == growing_.size() ? extra - given : extra * widths_[c] / shares;
        given += share;
        setColumnWidth(c, widths_[c] + share);
    }
}

void Grid::setFixedColumns(int n) {
    fixedColumns_ = n;
}

// Cells copy this colour when they are created, so a later palette change does not reach those
// already there.
QColor Grid::fixedCellColour() const {
    return palette().color(QPalette::Button);
}

// 5 gives four data rows; 1 and 0 both give none, and the header stays.
void Grid::setGridRowCount(int rowsWithHeader) {
    setRowCount(std::max(0, rowsWithHeader - 1));
}

// Hides QTableWidget's own itemAt(), which takes a pixel position. Row rowCount() is valid here,
// being the last data row after the shift; callers must expect null for a cell out of range or,
// without create, one never written.
QTableWidgetItem* Grid::itemAt(int row, int column, bool create) {
    if (column < 0 || column >= columnCount() || row < 0 || row > rowCount()) {
        return nullptr;
    }
    if (row == 0) {
        return horizontalHeaderItem(column);
    }
    QTableWidgetItem* it = item(row - 1, column);
    if (!it && create) {
        it = new QTableWidgetItem();
        it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (column < fixedColumns_) {
            paint(it, fixedCellColour());
            it->setTextAlignment(Qt::AlignCenter);
        }
        // The table owns the item from here on.
        setItem(row - 1, column, it);
    }
    return it;
}

// The const_cast changes nothing in the grid, since create is false.
QString Grid::cellText(int row, int column) const {
    auto* self = const_cast<Grid*>(this);
    const QTableWidgetItem* it = self->itemAt(row, column, false);
    return it ? it->text() : QString();
}

void Grid::setCellText(int row, int column, const QString& text) {
    if (QTableWidgetItem* it = itemAt(row, column, true)) {
        it->setText(text);
    }
}

// Qt's -1 is kept apart, as adding 1 would turn "no current cell" into the header row.
int Grid::currentGridRow() const {
    return currentRow() < 0 ? -1 : currentRow() + 1;
}

void Grid::setCurrentGridCell(int row, int column) {
    if (row >= 1 && row <= rowCount() && column >= 0 && column < columnCount()) {
        setCurrentCell(row - 1, column);
    }
}

// The rectangle is cut to the data cells, so row 0 is left alone and a reversed range does
// nothing. Cells without an item get one.
void Grid::setCellAlignment(int row1, int column1, int row2, int column2, Qt::Alignment alignment) {
    for (int r = std::max(1, row1); r <= std::min(row2, rowCount()); ++r) {
        for (int c = std::max(0, column1); c <= std::min(column2, columnCount() - 1); ++c) {
            if (QTableWidgetItem* it = itemAt(r, c, true)) {
                it->setTextAlignment(alignment);
            }
        }
    }
}

void Grid::setCellBackground(int row1, int column1, int row2, int column2, const QColor& colour) {
    for (int r = std::max(1, row1); r <= std::min(row2, rowCount()); ++r) {
        for (int c = std::max(0, column1); c <= std::min(column2, columnCount() - 1); ++c) {
            if (QTableWidgetItem* it = itemAt(r, c, true)) {
                paint(it, colour);
            }
        }
    }
}

// A cell without a brush of its own reports the palette's colour, which is also how a cell reads
// after paint() has cleared it.
QColor Grid::cellBackground(int row, int column) const {
    auto* self = const_cast<Grid*>(this);
    const QTableWidgetItem* it = self->itemAt(row, column, false);
    if (!it || it->background().style() == Qt::NoBrush) {
        return palette().color(QPalette::Base);
    }
    return it->background().color();
}

QColor Grid::cellTextColour(int row, int column) const {
    auto* self = const_cast<Grid*>(this);
    const QTableWidgetItem* it = self->itemAt(row, column, false);
    if (!it || it->foreground().style() == Qt::NoBrush) {
        return palette().color(QPalette::Text);
    }
    return it->foreground().color();
}

// Background and text colour are set and cleared together: a text colour left from an old
// background could be unreadable on the palette's. Clearing a fixed cell takes its grey away too.
void Grid::paint(QTableWidgetItem* item, const QColor& background) {
    if (!background.isValid()) {
        item->setBackground(QBrush());
        item->setForeground(QBrush());
        return;
    }
    item->setBackground(background);
    item->setForeground(textColourOn(background));
}

bool Grid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTip(), viewport());
        // Returning true keeps the event from the item view, which would look for the single
        // item's tooltip instead.
        return true;
    }
    return QTableWidget::viewportEvent(event);
}

}  // namespace ovax::ui
