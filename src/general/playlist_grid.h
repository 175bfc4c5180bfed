#pragma once
// 高级表格2: the general playlist, one song per data row. Row 0 is the header, column 0 the
// fixed number column; column 1 holds the path (hidden), 2 the file name, 3 the duration.
// Besides the rows, the grid keeps each cell's alignment (left or centred), which its file
// keeps as well. Rows are 0-based with the header counted, as in the grid file.

#include <QString>

#include "general/gridfile/grid_model.h"
#include "ui/grid.h"

class QMenu;

namespace ovax::general {

enum PlaylistColumn { kColumnNumber = 0, kColumnPath = 1, kColumnName = 2, kColumnDuration = 3 };

class PlaylistGrid : public ui::Grid {
    Q_OBJECT
public:
    static constexpr int kDesignedRows = 15;
    static constexpr int kColumns = 4;
    static constexpr int kRowHeight = 24;
    static constexpr int kColumnWidth = 54;

    explicit PlaylistGrid(QWidget* parent = nullptr);

    // The cursor row, or -1 when the grid has none.
    int cursorRow() const { return currentGridRow(); }
    void setCursor(int row, int column) { setCurrentGridCell(row, column); }
    void clearCursor();
    // The highest data row whose name column is not empty, or 0.
    int lastFilledRow() const;

    // The header texts and column widths (each time the tab is shown).
    void writeHeader();
    // Column 0 of every data row := its number.
    void renumber();

    // The right-click menu "右键" and the buttons.
    void insertRowAtCursor();  // 插入行
    void deleteCursorRow();    // 删除行
    void moveUp();             // 按钮1
    void moveDown();           // 按钮2
    void clearList();          // 清空列表按钮

    // Alignment of the cells of rows row1..row2 (row 0 included), columns column1..column2.
    void setAlignment(int row1, int column1, int row2, int column2, bool centred);
    bool isCentred(int row, int column) const;

    // The grid as its file keeps it, and back: the model replaces every row, column, cell
    // and alignment.
    GridModel toModel() const;
    void fromModel(const GridModel& model);
    // The playlist file: Save replaces the file; Load leaves the grid as it was when the
    // file is missing or not acceptable. Both report success.
    bool save(const QString& path) const;
    bool load(const QString& path);

    QMenu* contextMenu() const { return menu_; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QMenu* menu_;
};

}  // namespace ovax::general
