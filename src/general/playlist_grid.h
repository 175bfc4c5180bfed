#pragma once
// 高级表格2: the general playlist, one song per data row. Row 0 is the header, column 0 the
// fixed number column; column 1 holds the path (hidden), 2 the file name, 3 the duration.
// Besides the rows, the grid keeps each cell's alignment (left or centred), which its file
// keeps as well. Rows are 0-based with the header counted, as in the grid file.

#include <QPalette>
#include <QString>
#include <QTableView>
#include <functional>
#include <memory>

#include "general/gridfile/grid_file.h"
#include "general/gridfile/grid_model.h"

class QMenu;

namespace ovax::general {

enum PlaylistColumn { kColumnNumber = 0, kColumnPath = 1, kColumnName = 2, kColumnDuration = 3 };

class PlaylistModel;
struct ReadPlaylist;

// A table view over the playlist's own model: its cells are values, not widget items, so a
// list as long as its file allows costs little memory and is put in place at once.
class PlaylistGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kDesignedRows = 15;
    static constexpr int kColumns = 4;
    static constexpr int kRowHeight = 24;
    static constexpr int kColumnWidth = 54;

    explicit PlaylistGrid(QWidget* parent = nullptr);
    ~PlaylistGrid() override;

    // Rows counted with the header row; row 0 addresses the header. An out-of-range cell
    // reads as "" and ignores writes.
    int gridRowCount() const;
    void setGridRowCount(int rowsWithHeader);
    int columnCount() const;
    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString& text);
    // A data cell's own background, or the grid's.
    QColor cellBackground(int row, int column) const;

    // The cursor row, or -1 when the grid has none; its column.
    int cursorRow() const;
    int currentColumn() const;
    void setCursor(int row, int column);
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
    // Given whileReading, Load reads and decodes the file on a thread of its own and calls
    // whileReading every few milliseconds meanwhile (to let the window's events run); only
    // putting the read list in place is done here.
    bool save(const QString& path, GridFileProblem* problem = nullptr, int* writeError = nullptr);
    bool load(const QString& path, GridFileProblem* problem = nullptr,
              const std::function<void()>& whileReading = {});

    // True once the list has been changed (rows, cells, alignment) since the last
    // successful save or load.
    bool hasUnsavedEdits() const { return unsavedEdits_; }

    QMenu* contextMenu() const { return menu_; }

signals:
    // "添加文件…" chosen in the menu.
    void addFilesRequested();
    // A double click on a data cell, in the view's rows (data row 1 is 0).
    void cellDoubleClicked(int row, int column);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void trackEdits();
    void showSettings();
    void apply(ReadPlaylist read);

    std::unique_ptr<PlaylistModel> model_;
    QMenu* menu_;
    // The grid-wide settings and tables of the last file read, without its rows and cells.
    GridModel settings_;
    QPalette designedPalette_;
    bool unsavedEdits_ = false;
    bool applyingFile_ = false;
    bool hintShown_ = true;  // the list was empty at the last look
};

}  // namespace ovax::general
