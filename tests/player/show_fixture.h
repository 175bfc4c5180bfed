#pragma once
// Show files for tests, written through the table engine like the editor writes them.

#include <QString>
#include <QStringList>
#include <vector>

namespace ovax::testing {

// One row: the eleven texts in field order (UTF-8; stored as GB18030).
using RowTexts = QStringList;

RowTexts row(const QString& segment, const QString& cue, const QString& file,
             const QString& duration = QStringLiteral("03:25"));

// Writes a show with these rows to path; false when it could not.
bool writeShow(const QString& path, const std::vector<RowTexts>& rows);
// Writes the segment catalogue template (a table, but not a show) to path.
bool writeCatalogue(const QString& path);

}  // namespace ovax::testing
