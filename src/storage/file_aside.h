#pragma once
// A document that could not be read is never written over: it is renamed beside itself
// first, so the user keeps it and can look at it or send it on.

#include <ctime>
#include <string>

namespace ovax::storage {

// Renames path to a free name in its folder that says the file could not be read and when:
// "播放列表.lst" becomes "播放列表.未能读取-20260315-211500.lst" (a "-2", "-3", ... follows
// the time when that name is taken). The answer is the new path; empty, with why (UTF-8),
// when the file could not be moved, and then it is where it was. An existing file is never
// replaced.
std::string KeepFileAside(const std::string& path, std::string& why,
                          std::time_t when = std::time(nullptr));

}  // namespace ovax::storage
