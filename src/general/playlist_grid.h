#pragma once
// 高级表格2: the general playlist, one song per data row. Row 0 is the header, column 0 the
// fixed number column; column 1 holds the path (hidden), 2 the file name, 3 the duration.
// Besides the rows, the grid keeps each cell's alignment (left or centred), which its file
// keeps as well. Rows are 0-based with the header counted, as in the grid file.

#include <QPalette>
#include <QString>

#include "general/gridfile/grid_file.h"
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
    ~PlaylistGrid() override;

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
    // and alignment. Of the grid-wide settings the grid shows the default colours, the
    // alternate line colouring and the cells' fonts; it keeps the rest (column types,
    // merged ranges, grid colour, display settings) as they came, for the next Save.
    GridModel toModel() const;
    void fromModel(const GridModel& model);
    // The playlist file: Save replaces the file; Load leaves the grid as it was when the
    // file is missing or not acceptable. Both report success, and problem says why not.
    bool save(const QString& path, GridFileProblem* problem = nullptr);
    bool load(const QString& path, GridFileProblem* problem = nullptr);

    // True once the list has been changed (rows, cells, alignment) since the last
    // successful save or load.
    bool hasUnsavedEdits() const { return unsavedEdits_; }

    QMenu* contextMenu() const { return menu_; }

signals:
    // "添加文件…" chosen in the menu.
    void addFilesRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void trackEdits();
    void showSettings();
    void applyFonts(const GridModel& model);

    QMenu* menu_;
    // The grid-wide settings and tables of the last file read, without its rows and cells.
    GridModel settings_;
    QPalette designedPalette_;
    bool unsavedEdits_ = false;
    bool applyingFile_ = false;
    bool hintShown_ = true;  // the list was empty at the last look
};

}  // namespace ovax::general
