#pragma once
// The results of a show check as a text table (for a terminal or an exported file) and as
// JSON (one array, an object per row).

#include <QString>
#include <vector>

#include "check/show_check.h"

namespace ovax::check {

QString statusText(RowStatus status);
// The table: row, segment, song, status, length, LUFS, LRA, dBTP, at its volume, suggested
// volume; each row's problems on the lines below it.
QString reportText(const std::vector<RowResult>& results, double targetLufs);
// Keys row, file, status ("ok", "warning", "error"), problems, length_s, lufs, lra,
// true_peak_dbtp, suggested_volume; null where a song could not be measured.
QString reportJson(const std::vector<RowResult>& results);

}  // namespace ovax::check
