#include "storage/file_aside.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ovax::storage {
namespace {

constexpr int kMaxTries = 100;

std::string stamp(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// "folder/name" and ".ext" (the last dot of the file name, not of a folder; empty without).
void splitExtension(const std::string& path, std::string& stem, std::string& extension) {
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    stem = hasExtension ? path.substr(0, dot) : path;
    extension = hasExtension ? path.substr(dot) : std::string();
}

// Moves from to to unless to exists. A hard link refuses a taken name by itself; where the
// file system has no links, a rename follows a check.
bool moveWithoutReplacing(const std::string& from, const std::string& to, int& error) {
    if (::link(from.c_str(), to.c_str()) == 0) {
        if (::unlink(from.c_str()) == 0) {
            return true;
        }
        error = errno;
        ::unlink(to.c_str());
        return false;
    }
    error = errno;
    if (error == EEXIST) {
        return false;
    }
    if (::access(to.c_str(), F_OK) == 0) {
        error = EEXIST;
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    error = errno;
    return false;
}

}  // namespace

std::string KeepFileAside(const std::string& path, std::string& why, std::time_t when) {
    std::string stem;
    std::string extension;
    splitExtension(path, stem, extension);
    const std::string base = stem + ".未能读取-" + stamp(when);
    int error = 0;
    for (int attempt = 1; attempt <= kMaxTries; ++attempt) {
        const std::string aside =
            base + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + extension;
        if (moveWithoutReplacing(path, aside, error)) {
            return aside;
        }
        if (error != EEXIST) {
            break;
        }
    }
    why = std::strerror(error);
    return {};
}

}  // namespace ovax::storage
