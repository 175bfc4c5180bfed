#pragma once
// The editor grid 高级表格1: one row per show row under a fixed header, twelve columns.
// Rows and columns are counted the way the show counts them: row 0 is the header, so show
// row r is grid row r; column 0 is the number column, columns 1 to 11 are the show fields.
// A cursor row or column of -1 means the grid has no current cell.

#include <QStringList>
#include <QTableWidget>
#include <optional>
#include <string>

namespace ovax::editor {

class EditorGrid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 12;
    static constexpr int kFixedWidths = 790;  // every column but 3, plus 20 pixels
    // 文件位置 never narrower than this: in a narrow window the grid scrolls sideways.
    static constexpr int kMinPathWidth = 200;

    explicit EditorGrid(QWidget* parent = nullptr);

    // Data rows (the show's rows); the grid's own row count is one more.
    int dataRows() const { return QTableWidget::rowCount(); }
    // Sets the number of data rows; new rows are empty, rows past the new end are dropped.
    void setDataRows(int n);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // A cell read from a show: its text and the bytes the field held, which a save writes
    // back as they were while the cell still shows that text (bytes that are no character,
    // half a character at the end of a cut field, stay whole).
    void setStoredText(int row, int column, const QString& text, const std::string& stored);
    // The bytes the cell was read from, when its text is still the one read; else nothing.
    std::optional<std::string> unchangedStoredBytes(int row, int column) const;

    int cursorRow() const;
    int cursorColumn() const;
    void moveCursorTo(int row, int column);

    // Column 1's drop-down list.
    void setSegmentNames(const QStringList& names);
    const QStringList& segmentNames() const { return segmentNames_; }

    // Header texts, column widths (column 3 takes what the others leave) and the header's
    // alignment, for the grid's present width.
    void layoutColumns();

    // Columns 5 to 11 of a new row.
    void writeRowDefaults(int row);
    // Column 0 of every data row := its own number.
    void renumber();

    // Row commands; each does nothing when its condition does not hold.
    void insertRowAtCursor();
    void deleteCursorRow();
    void moveCursorRow(int step);  // -1 up, +1 down

    // Whether key presses may start editing the current cell (after a double-click on
    // column 1 or 2, until the cursor moves).
    bool inPlaceEditing() const { return editTriggers() != NoEditTriggers; }
    // Puts the text of a cell being edited in place into the grid and closes its editor.
    void commitInPlaceEdit();

signals:
    // A double-click on a column other than 1 and 2, for the row editor.
    void rowEditorRequested(int row);

protected:
    // Only columns 1 and 2 are ever edited in place; Tab from an open editor must not open
    // one in the columns the row editor looks after.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    void onDoubleClicked(int qtRow, int clickedColumn);
    void onCurrentCellChanged(int qtRow, int column, int oldRow, int oldColumn);
    QTableWidgetItem* cell(int row, int column);

    QStringList segmentNames_;
};

}  // namespace ovax::editor
