#pragma once
// File names and aliases as the table engine understands them. Names and paths are the
// platform's own (UTF-8) strings; only field names and field texts are stored bytes.

#include <string>
#include <string_view>

namespace ovax::storage {

// A name without an extension (no "." after the last "/") gets ".EDB"; one ending in "." "EDB".
std::string withDefaultExtension(const std::string& fileName);

// The absolute, lexically normalised path of a file name (relative names are taken against
// the current folder; symbolic links are not followed). Empty when the current folder is
// unknown.
std::string expandPath(const std::string& fileName);

// The full path without folder and extension.
std::string baseNameOf(const std::string& fullPath);

// Empty, or a letter or non-ASCII character followed by letters, digits and non-ASCII
// characters (full-width letters, digits and Chinese characters are all non-ASCII).
bool isValidAlias(std::string_view alias);

// Equal but for the case of ASCII letters.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace ovax::storage
