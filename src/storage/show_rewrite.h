#pragma once
// Writing a show file whole or not at all: the new content goes into a hidden file beside
// the target, is flushed to disk and then takes the target's place in one rename. A failure
// at any step leaves the target as it was and no half-written file behind.

#include <functional>
#include <string>
#include <string_view>

namespace ovax::storage {

// Fills the new file, which is open in the engine under alias (and current). False, with
// what failed in error, abandons the write.
using ShowFiller = std::function<bool(std::string_view alias, std::string& error)>;

// Puts the first content of a new table file at path (a template, a copy). False, with
// what failed in error, abandons the write.
using TableStarter = std::function<bool(const std::string& path, std::string& error)>;

// Writes a new table file in the folder of target: start, then fill, then a flush to disk.
// A file that replaces another keeps that one's permissions. The answer is the new file's
// path, or empty (with error, UTF-8) when anything failed. target itself is not touched.
std::string WriteTableBeside(const std::string& target, const TableStarter& start,
                             const ShowFiller& fill, std::string& error);

// Writes a new file in the folder of target: the show template, or a byte copy of the file
// copyOf when that is not empty; then fill; then a flush to disk. A file that replaces
// another keeps that one's permissions. The answer is the new file's path, or empty (with
// error, UTF-8) when anything failed. target itself is not touched.
std::string WriteShowBeside(const std::string& target, const std::string& copyOf,
                            const ShowFiller& fill, std::string& error);

// Puts written in place of target in one step and flushes the folder. False, with error,
// when it cannot; then target is as it was and written is removed.
bool ReplaceShowFile(const std::string& written, const std::string& target, std::string& error);

// Both steps, after the checks a rewrite owes the user: a link is followed to the file it
// names, which must not be open in the engine, must be writable by this user (the file
// itself, not only its folder) and must not change while the new one is written. On any
// failure target is as it was and error says why.
bool RewriteShowFile(const std::string& target, const std::string& copyOf, const ShowFiller& fill,
                     std::string& error);

// "<engine text>（<code>）" for the engine's last error.
std::string EngineErrorText();

}  // namespace ovax::storage
