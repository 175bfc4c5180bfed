#pragma once
// The copy a writable open keeps before its repair drops records (a damaged header, a
// count above the records present, records beyond the count), and what the program tells
// the user about it. Without a copy the open does not repair: the file is refused as it is.

#include <cstdint>
#include <optional>
#include <string>

namespace ovax::storage {

struct TableRepair {
    std::string path;              // the repaired file (bytes as the file system has them)
    std::int32_t countBefore = 0;  // records the header counted
    std::int32_t countAfter = 0;   // records the file keeps
    std::int64_t bytesBefore = 0;
    std::int64_t bytesAfter = 0;
    std::string copyPath;  // the file as it was, beside it
    // False when the file could not be repaired where it lies and was opened read-only with
    // its whole records (countAfter), unchanged; copyError is then why the copy kept before a
    // repair could not be written (an errno value), or 0 when the file or its medium is
    // read-only.
    bool repaired = true;
    int copyError = 0;
};

// The repair of the last open on this thread that dropped records, if it did.
const std::optional<TableRepair>& lastTableRepair();
void setLastTableRepair(std::optional<TableRepair> repair);

// Copies the size bytes of the open file fd (at path) to a new file beside it, flushed to
// disk; the copy's path, or "" (errno saying why) when it could not be written whole.
std::string keepCopyBeforeRepair(int fd, const std::string& path, std::int64_t size);

// What the user is told (UTF-8) of a repaired file: what was repaired and where the copy
// is. Of a file that could not be repaired, ui/repair_text.h tells.
std::string RepairText(const TableRepair& repair);

}  // namespace ovax::storage
