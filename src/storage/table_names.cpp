/*
 * Works on file names and aliases as plain strings, keeping no state between calls. The path
 * functions complete a name, make it absolute or cut it down to its bare part; only expandPath
 * asks the system for something, the current folder. The alias and comparison functions go byte by
 * byte and treat just ASCII as having letters, digits and case, so UTF-8 sequences pass through
 * whole.
 */
#include "storage/table_names.h"

#include <filesystem>
#include <system_error>

namespace ovax::storage {

namespace {
bool isAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
unsigned char asciiLower(unsigned char c) {
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61). The letter test must come first, or '['
    // (0x5B) would become '{' (0x7B).
    return isAsciiLetter(c) ? static_cast<unsigned char>(c | 0x20) : c;
}
}  // namespace

std::string withDefaultExtension(const std::string& fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    const std::size_t dot = fileName.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/data" becomes "v1.2/data.EDB".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return fileName + ".EDB";
    }
    if (dot == fileName.size() - 1) {
        return fileName + "EDB";
    }
    return fileName;
}

std::string expandPath(const std::string& fileName) {
    std::filesystem::path path(fileName);
    if (path.is_relative()) {
        std::error_code error;
        const auto folder = std::filesystem::current_path(error);
        if (error) {
            return {};
        }
        path = folder / path;
    }
    return path.lexically_normal().string();
}

std::string baseNameOf(const std::string& fullPath) {
    const std::size_t slash = fullPath.find_last_of('/');
    std::string name = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    // Searched after the folder is gone, so a dot there cannot cut the name; only the last
    // extension goes: "/d/a.b.EDB" gives "a.b".
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

bool isValidAlias(std::string_view alias) {
    for (std::size_t i = 0; i < alias.size(); ++i) {
        const auto c = static_cast<unsigned char>(alias[i]);
        // Every byte of a non-ASCII UTF-8 character is 0x80 or above, so no decoding is needed.
        // "A1" passes and "1A" fails.
        const bool ok = c >= 0x80 || isAsciiLetter(c) || (i > 0 && isAsciiDigit(c));
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(static_cast<unsigned char>(a[i])) !=
            asciiLower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace ovax::storage
