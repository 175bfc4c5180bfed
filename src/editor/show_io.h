#pragma once
// Moving a show between the editor grid and the table engine.

#include <QList>
#include <QString>
#include <string_view>

namespace ovax::editor {

class EditorGrid;

// The grid := the records of the table under alias: row r is record r, column 0 the row's
// number, column j the show field j by its name, wherever the file keeps it. A table with
// none of the show's fields fills column j from field j (fields past 11 are dropped).
void FillGridFromTable(EditorGrid& grid, std::string_view alias);

// A grid text too long for its field, and what was stored instead (whole characters).
struct ShortenedText {
    int row = 0;
    int column = 0;
    QString stored;
};

// Makes the table under alias current, removes its records and appends one record per
// grid row with columns 1 to 11 in the show fields of those names. A cell still showing the
// text it was read with is written as the bytes it was read from; any other text is cut to its
// field at a character boundary (the cut ones go to *shortened). False, with what failed in
// *error, when the table is not open or a record or field cannot be written.
bool WriteShowRows(const EditorGrid& grid, std::string_view alias, QString* error,
                   QList<ShortenedText>* shortened = nullptr);

// Writes the show template and the grid's rows into a new file in the folder of target
// and flushes it to disk (storage/show_rewrite.h). The result is the new file's path, or empty
// (with *error) when anything failed; a half-written file is removed. target itself is not touched.
QString WriteShowFileBeside(const EditorGrid& grid, const QString& target, QString* error,
                            QList<ShortenedText>* shortened = nullptr);

// Puts the file written by WriteShowFileBeside in place of target in one step and flushes
// the folder. False, with *error, when it cannot; then target is as it was.
bool ReplaceShowFile(const QString& written, const QString& target, QString* error);

}  // namespace ovax::editor
