/*
 * Carries show rows between a storage table and the editor grid, and saves the grid as a show
 * file. FillGridFromTable gives each cell both its display text and the bytes it was read from;
 * WriteShowRows later asks the grid for those bytes, so unedited fields survive a round trip
 * unaltered. Saving takes two calls in order: WriteShowFileBeside builds a complete new file and
 * returns its path, then ReplaceShowFile puts it in the target's place. Reading and writing rows
 * both switch the shared engine's current table.
 */
#include "editor/show_io.h"

#include <QFile>
#include <array>

#include "editor/editor_grid.h"
#include "storage/show_document.h"
#include "storage/show_rewrite.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"
#include "ui/tr_text.h"

namespace ovax::editor {
namespace {

// Grid columns 1 to 11 hold show fields and column 0 the row number. Column c belongs to entry c -
// 1 of SHOW_FIELDS and SHOW_FIELD_WIDTHS.
constexpr int kShowColumns = 11;
constexpr int kFileColumn = 3;  // 文件位置: a path, whose bytes are kept whatever they are

QString engineError() {
    return QString::fromStdString(storage::EngineErrorText());
}

// Callers may pass a null error when they need only the result.
void fail(QString* error, const QString& text) {
    if (error) {
        *error = text;
    }
}

}  // namespace

void FillGridFromTable(EditorGrid& grid, std::string_view alias) {
    auto& engine = storage::TableEngine::instance();
    // Emptied before the table is looked up, so a failure leaves an empty grid and not the rows of
    // an earlier show.
    grid.setDataRows(0);
    if (!engine.setCurrentAlias(alias)) {
        return;
    }
    // Column j shows the show field of that name wherever the file keeps it; a table with
    // none of the show's fields is shown field by field in its own order.
    std::array<storage::FieldRef, kShowColumns> sources;
    int columns = 0;
    bool byName = false;
    for (const std::string& name : storage::SHOW_FIELDS) {
        // One known field name is enough to choose the lookup by name.
        byName = byName || engine.hasField(name);
    }
    if (byName) {
        for (int j = 1; j <= kShowColumns; ++j) {
            const std::string& name = storage::SHOW_FIELDS[std::size_t(j - 1)];
            // Field numbers start at 1, which leaves 0 free to mark a show field that the table
            // lacks.
            sources[std::size_t(j - 1)] =
                engine.hasField(name) ? storage::FieldRef(std::string_view(name)) : 0;
        }
        columns = kShowColumns;
    } else {
        // A table with 4 fields fills columns 1 to 4; of one with 14, the first 11 are shown.
        columns = std::min(engine.fieldCount(), kShowColumns);
        for (int j = 1; j <= columns; ++j) {
            sources[std::size_t(j - 1)] = j;
        }
    }
    const int records = engine.recordCount();
    grid.setDataRows(records);
    for (int r = 1; r <= records; ++r) {
        engine.goTo(r);
        grid.setText(r, 0, QString::number(r));
        for (int j = 1; j <= columns; ++j) {
            const storage::FieldRef source = sources[std::size_t(j - 1)];
            if (const int* number = std::get_if<int>(&source); number != nullptr && *number == 0) {
                continue;  // the file lacks this show field: the cell stays empty
            }
            const std::string stored = engine.readField(source);
            // The raw bytes go in beside the text because converting to text and back need not
            // give the same bytes.
            grid.setStoredText(r, j,
                               j == kFileColumn
                                   ? ui::storedPathText(stored)
                                   : QString::fromStdString(storage::fromStored(stored)),
                               stored);
        }
    }
}

// Replaces the table's rows with the grid's and stops at the first failure. Rows written by then
// stay in the table, and shortened may already have entries, so after false neither should be used
// as a finished result. A grid without rows gives an empty table and true.
bool WriteShowRows(const EditorGrid& grid, std::string_view alias, QString* error,
                   QList<ShortenedText>* shortened) {
    auto& engine = storage::TableEngine::instance();
    if (!engine.setCurrentAlias(alias)) {
        fail(error, OVAX_TR("Editor", "节目文件没有打开：%1").arg(engineError()));
        return false;
    }
    if (!engine.empty()) {
        fail(error, OVAX_TR("Editor", "无法清空节目表：%1").arg(engineError()));
        return false;
    }
    for (int r = 1; r <= grid.dataRows(); ++r) {
        // writeField() below names no record, so it depends on the new blank record being the
        // current one.
        if (!engine.addBlankRecord()) {
            fail(error, OVAX_TR("Editor", "第 %1 行无法写入：%2").arg(r).arg(engineError()));
            return false;
        }
        for (int c = 1; c <= kShowColumns; ++c) {
            const auto width = std::size_t(storage::SHOW_FIELD_WIDTHS[std::size_t(c - 1)]);
            // A field the user did not edit goes back byte for byte, as the show held it.
            const std::optional<std::string> unchanged = grid.unchangedStoredBytes(r, c);
            bool cut = false;
            // Kept bytes are used only if they fit the field. With a width of 8, 8 unchanged bytes
            // go back as they are, while 9 are dropped in favour of the cell's text, converted and
            // cut to 8 at most.
            const std::string value = unchanged && unchanged->size() <= width
                                          ? *unchanged
                                          : storage::toStoredWithin(
                                                ui::textBytes(grid.text(r, c)), width, &cut);
            if (cut && shortened) {
                // Reports the grid row and column with the text as the file will hold it.
                // Unchanged bytes never get here, since cut stays false for them.
                shortened->append({r, c, QString::fromStdString(storage::fromStored(value))});
            }
            // Writing by name makes the result independent of the order in which the table keeps
            // its fields.
            const std::string_view field = storage::SHOW_FIELDS[std::size_t(c - 1)];
            if (!engine.writeField(field, storage::FieldValue(value))) {
                fail(error, OVAX_TR("Editor", "第 %1 行第 %2 列无法写入：%3")
                                .arg(r)
                                .arg(c)
                                .arg(engineError()));
                return false;
            }
        }
    }
    return true;
}

// Returns the new file's path, or an empty string with the reason in error. The target itself is
// not replaced here; until ReplaceShowFile runs, it is still the old show.
QString WriteShowFileBeside(const EditorGrid& grid, const QString& target, QString* error,
                            QList<ShortenedText>* shortened) {
    std::string why;
    const std::string written = storage::WriteShowBeside(
        ui::fileSystemPath(target), std::string(),
        [&](std::string_view alias, std::string& fillError) {
            // The storage layer reports errors as std::string, so the reason from WriteShowRows is
            // converted and handed on through fillError.
            QString rowsError;
            const bool ok = WriteShowRows(grid, alias, &rowsError, shortened);
            fillError = rowsError.toStdString();
            return ok;
        },
        why);
    if (written.empty()) {
        fail(error, QString::fromStdString(why));
        return {};
    }
    return QFile::decodeName(QByteArray::fromStdString(written));
}

// Second step of saving: call it only with a non-empty path from WriteShowFileBeside and the same
// target.
bool ReplaceShowFile(const QString& written, const QString& target, QString* error) {
    std::string why;
    if (!storage::ReplaceShowFile(ui::fileSystemPath(written), ui::fileSystemPath(target), why)) {
        fail(error, QString::fromStdString(why));
        return false;
    }
    return true;
}

}  // namespace ovax::editor
