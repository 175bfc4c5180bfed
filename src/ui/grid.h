#pragma once
// A text grid addressed the way the program talks about its grids: row 0 is the fixed header
// row, data rows are 1 to rowCount - 1, and column 0 may be a fixed (greyed) number column.
// Row counts include the header row. The grid's tooltip (toolTip()) shows anywhere over the
// cells; Qt's item views would otherwise only show per-item tooltips.

#include <QColor>
#include <QStringList>
#include <QTableWidget>

namespace ovax::ui {

// A colour in the 0x00BBGGRR form (red in the low byte).
QColor colourFromBgr(unsigned bgr);

class Grid : public QTableWidget {
    Q_OBJECT
public:
    explicit Grid(int columns, QWidget* parent = nullptr);

    // Header texts of row 0 and the column widths in pixels (0 hides a column).
    void setHeaderTexts(const QStringList& texts);
    void setColumnWidths(const QList<int>& widths);
    // Once the grid is wider than designWidth, the room it gains goes to these columns,
    // shared as their widths above are; up to designWidth each column has its own width.
    void setGrowingColumns(const QList<int>& columns, int designWidth);
    // Columns 0 .. n-1 are drawn like the header (the number column).
    void setFixedColumns(int n);
    QColor fixedCellColour() const;

    int gridRowCount() const { return rowCount() + 1; }
    void setGridRowCount(int rowsWithHeader);

    // row 0 addresses the header; an out-of-range cell reads as "" and ignores writes.
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);

    // The grid's current row (1-based data row) or -1 when there is no current cell.
    int currentGridRow() const;
    void setCurrentGridCell(int row, int column);

    // Applies to every existing data cell in the rectangle (rows >= 1).
    void setCellAlignment(int row1, int column1, int row2, int column2, Qt::Alignment alignment);
    // A cell given a background of its own gets the text colour that reads on it; an invalid
    // colour gives the cells back the palette's background and text.
    void setCellBackground(int row1, int column1, int row2, int column2, const QColor& colour);
    QColor cellBackground(int row, int column) const;
    QColor cellTextColour(int row, int column) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitGrowingColumns();
    QTableWidgetItem* itemAt(int row, int column, bool create);
    static void paint(QTableWidgetItem* item, const QColor& background);
    int fixedColumns_ = 0;
    QList<int> widths_;
    QList<int> growing_;
    int designWidth_ = 0;
};

}  // namespace ovax::ui
