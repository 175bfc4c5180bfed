/*
 * Keeps show rows in a Qt table that counts rows from 0 while callers count from 1, so the shift
 * by one happens here. A cell read from a show carries two values beside its text: the field's
 * bytes and the text they were shown as. Comparing the present text with that one tells whether
 * the bytes still stand for the cell. The cursor is kept out of column 0, and moving it withdraws
 * the editing by key press that a double-click on column 1 or 2 switches on. Double-clicks on the
 * later columns go out as a signal instead.
 */
#include "editor/editor_grid.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include "storage/show_document.h"

namespace ovax::editor {
namespace {

// These are lookup keys: the macro only marks them for translation, and layoutColumns must look
// them up in the same context, "Editor".
const char* const kHeaders[EditorGrid::kColumns] = {
    QT_TRANSLATE_NOOP("Editor", "序号"), QT_TRANSLATE_NOOP("Editor", "环节名称"), QT_TRANSLATE_NOOP("Editor", "播放提示"),
    QT_TRANSLATE_NOOP("Editor", "文件位置"), QT_TRANSLATE_NOOP("Editor", "时长"), QT_TRANSLATE_NOOP("Editor", "循环"),
    QT_TRANSLATE_NOOP("Editor", "起点"), QT_TRANSLATE_NOOP("Editor", "终点"), QT_TRANSLATE_NOOP("Editor", "淡入时间"),
    QT_TRANSLATE_NOOP("Editor", "淡出时间"), QT_TRANSLATE_NOOP("Editor", "主持音量"), QT_TRANSLATE_NOOP("Editor", "歌曲音量")};
// A cell read from a show keeps the field's bytes and the text they were shown as.
constexpr int kStoredBytesRole = Qt::UserRole + 1;
constexpr int kStoredTextRole = Qt::UserRole + 2;

// Column 3 is 0 because layoutColumns works it out. The others add up to 770, and 20 pixels more
// make kFixedWidths (790), so a width changed here must be changed there too.
constexpr int kWidths[EditorGrid::kColumns] = {40, 140, 140, 0, 50, 40, 60, 60, 60, 60, 60, 60};

// Column 1 is edited through a drop-down of the catalogue's names; typed text is kept too.
class SegmentNameDelegate : public QStyledItemDelegate {
public:
    SegmentNameDelegate(const EditorGrid& grid) : QStyledItemDelegate(nullptr), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        // A typed name goes into the cell without being added to the drop-down.
        box->setInsertPolicy(QComboBox::NoInsert);
        // Read each time an editor opens, so a list given to setSegmentNames shows from the next
        // edit on.
        box->addItems(grid_.segmentNames());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    const EditorGrid& grid_;
};

}  // namespace

EditorGrid::EditorGrid(QWidget* parent) : QTableWidget(0, kColumns, parent) {
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    auto* delegate = new SegmentNameDelegate(*this);
    // A view does not own the delegates set on it; as a child of the grid this one is deleted with
    // it.
    delegate->setParent(this);
    setItemDelegateForColumn(1, delegate);
    connect(this, &QTableWidget::cellDoubleClicked, this, &EditorGrid::onDoubleClicked);
    connect(this, &QTableWidget::currentCellChanged, this, &EditorGrid::onCurrentCellChanged);
    layoutColumns();
}

void EditorGrid::setDataRows(int n) {
    setRowCount(n < 0 ? 0 : n);
}

QString EditorGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row - 1, column);
    return it ? it->text() : QString();
}

// Creates the item on first use, as Qt has none for a cell never written. Row and column must be
// in range.
QTableWidgetItem* EditorGrid::cell(int row, int column) {
    QTableWidgetItem* it = item(row - 1, column);
    if (!it) {
        it = new QTableWidgetItem;
        it->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (column == 0) {
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
        }
        setItem(row - 1, column, it);  // the grid owns it
    }
    return it;
}

// Stored bytes stay on the cell. A different text only makes unchangedStoredBytes pass them over,
// and putting the old text back brings them into use again.
void EditorGrid::setText(int row, int column, const QString& text) {
    if (row < 1 || row > dataRows() || column < 0 || column >= kColumns) {
        return;
    }
    QTableWidgetItem* it = cell(row, column);
    if (it->text() != text) {
        it->setText(text);
    }
}

void EditorGrid::setStoredText(int row, int column, const QString& text,
                               const std::string& stored) {
    if (row < 1 || row > dataRows() || column < 0 || column >= kColumns) {
        return;
    }
    setText(row, column, text);
    QTableWidgetItem* it = cell(row, column);
    it->setData(kStoredBytesRole, QByteArray::fromStdString(stored));
    it->setData(kStoredTextRole, text);
}

// Empty for a cell without an item, one never read from a show, or one whose text has changed
// since. A field that was read as empty still counts, because a QVariant holding an empty byte
// array is valid.
std::optional<std::string> EditorGrid::unchangedStoredBytes(int row, int column) const {
    const QTableWidgetItem* it = item(row - 1, column);
    if (it == nullptr || !it->data(kStoredBytesRole).isValid() ||
        it->text() != it->data(kStoredTextRole).toString()) {
        return std::nullopt;
    }
    return it->data(kStoredBytesRole).toByteArray().toStdString();
}

int EditorGrid::cursorRow() const {
    const int r = currentRow();
    return r < 0 || currentColumn() < 0 ? -1 : r + 1;
}

int EditorGrid::cursorColumn() const {
    return cursorRow() < 0 ? -1 : currentColumn();
}

// A row out of range clears the cursor. A column below 1 becomes 1, so the -1 that cursorColumn
// gives without a cursor may be passed in.
void EditorGrid::moveCursorTo(int row, int column) {
    if (row < 1 || row > dataRows()) {
        setCurrentCell(-1, -1);
        return;
    }
    setCurrentCell(row - 1, column < 1 ? 1 : column);
}

void EditorGrid::setSegmentNames(const QStringList& names) {
    segmentNames_ = names;
}

void EditorGrid::layoutColumns() {
    for (int c = 0; c < kColumns; ++c) {
        auto* header = horizontalHeaderItem(c);
        if (!header) {
            header = new QTableWidgetItem;
            setHorizontalHeaderItem(c, header);
        }
        header->setText(QCoreApplication::translate("Editor", kHeaders[c]));
        header->setTextAlignment(Qt::AlignCenter);
        // At a width of 1200 column 3 gets 1200 - 790 = 410 pixels; at 900 only 110 would be left,
        // so it takes the minimum of 200.
        setColumnWidth(c, c == 3 ? std::max(kMinPathWidth, width() - kFixedWidths) : kWidths[c]);
    }
}

void EditorGrid::writeRowDefaults(int row) {
    for (int c = 5; c <= 11; ++c) {
        setText(row, c, QString::fromStdString(storage::ShowRowDefaults[c - 5]));
    }
}

void EditorGrid::renumber() {
    for (int r = 1; r <= dataRows(); ++r) {
        setText(r, 0, QString::number(r));
    }
}

void EditorGrid::insertRowAtCursor() {
    const int r = cursorRow();
    if (r < 0) {
        insertRow(dataRows());
    } else {
        // Taken before the insertion, because Qt's current cell moves down with the row it was in.
        // With the cursor on row 3, insertRow(2) makes the new row 3 and the old one becomes row
        // 4; the cursor is then put back on row 3.
        const int column = cursorColumn();
        insertRow(r - 1);
        moveCursorTo(r, column);
        writeRowDefaults(r);
    }
    renumber();
}

void EditorGrid::deleteCursorRow() {
    const int r = cursorRow();
    if (r < 0) {
        return;
    }
    const int column = cursorColumn();
    removeRow(r - 1);
    if (dataRows() == 0) {
        moveCursorTo(-1, -1);
    } else {
        // The cursor stays at the same number, now the row that followed, or goes to the new last
        // row: deleting row 5 of 5 gives min(5, 4) = 4.
        moveCursorTo(std::min(r, dataRows()), column);
    }
    renumber();
}

// Swaps the contents of two rows rather than moving the rows themselves. Column 0 is left out, so
// the numbers stay right without renumber. Without a cursor, or past the first or last row,
// nothing happens.
void EditorGrid::moveCursorRow(int step) {
    const int r = cursorRow();
    const int other = r + step;
    if (r < 1 || other < 1 || other > dataRows()) {
        return;
    }
    // A row's cells move with the bytes they were read from.
    struct Content {
        QString text;
        QVariant bytes;
        QVariant shown;
    };
    const auto contentOf = [this](int row, int column) {
        const QTableWidgetItem* it = item(row - 1, column);
        return it ? Content{it->text(), it->data(kStoredBytesRole), it->data(kStoredTextRole)}
                  : Content{};
    };
    // Content from a cell that held no bytes brings invalid variants. Writing these clears what
    // the target cell had, so one row's bytes are not left behind on another row's text.
    const auto put = [this](int row, int column, const Content& content) {
        setText(row, column, content.text);
        QTableWidgetItem* it = cell(row, column);
        it->setData(kStoredBytesRole, content.bytes);
        it->setData(kStoredTextRole, content.shown);
    };
    moveCursorTo(other, 1);
    for (int c = 1; c <= 11; ++c) {
        const Content mine = contentOf(r, c);
        put(r, c, contentOf(other, c));
        put(other, c, mine);
    }
}

// For callers about to read the grid: text still in an open editor is not in the cell yet.
// commitData must come before closeEditor, since NoHint closes the editor without submitting
// anything.
void EditorGrid::commitInPlaceEdit() {
    if (state() != EditingState) {
        return;
    }
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// The edit triggers apply to the whole grid, so the limit to columns 1 and 2 is kept here, where
// Qt's own ways of opening an editor pass through.
bool EditorGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (index.isValid() && index.column() != 1 && index.column() != 2) {
        return false;
    }
    return QTableWidget::edit(index, trigger, event);
}

void EditorGrid::onDoubleClicked(int, int clickedColumn) {
    const int row = cursorRow();
    const int column = cursorColumn();
    // The clicked column is tested, not the cursor's: a click on column 0 has already sent the
    // cursor to column 1, which would otherwise open the name editor.
    if (row < 0 || clickedColumn == 0) {
        return;
    }
    if (column == 1 || column == 2) {
        setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
        editItem(cell(row, column));
    } else {
        emit rowEditorRequested(row);
    }
}

void EditorGrid::onCurrentCellChanged(int qtRow, int column, int oldRow, int oldColumn) {
    if (qtRow == oldRow && column == oldColumn) {
        return;
    }
    setEditTriggers(NoEditTriggers);
    // The call below enters this slot again with column 1, where this test fails and the recursion
    // ends.
    if (qtRow >= 0 && column == 0) {
        // The number column is never the cursor's.
        setCurrentCell(qtRow, 1);
    }
}

}  // namespace ovax::editor
