/*
 * Keeps a copy of a damaged table file before a repair changes it, and remembers and words what
 * the repair did. keepCopyBeforeRepair picks an unused name beside the file, copies through the
 * descriptor already open and returns the name once the bytes are flushed and the copy is closed.
 * The record of the last repair is kept per thread, so it must be read on the thread that opened
 * the file.
 */
#include "storage/repair_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "storage/file_names.h"
#include "storage/ui_text.h"

namespace ovax::storage {

namespace {
thread_local std::optional<TableRepair> lastRepair;

// "<folder>/<stem>.修复前-YYYYMMDD-HHMMSS[-k]<extension>": the extension stays, so the
// copy opens in the player like the show it was.
std::string copyName(const std::string& path, int attempt) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.rfind('.');
    // A dot in a folder name or at the start of the file name is no extension; the stamp then goes
    // at the end, as for "/a.b/show" or "/a/.show".
    if (dot == std::string::npos || dot <= nameStart) {
        dot = path.size();
    }
    char stamp[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return path.substr(0, dot) + ".修复前-" + stamp +
           (attempt > 1 ? "-" + std::to_string(attempt) : std::string()) + path.substr(dot);
}

// write may take fewer bytes than asked, so the rest is sent again from where it stopped; a signal
// just repeats the call.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// pread leaves the file position of from untouched. A size of 150000 is copied as 65536, 65536 and
// 18928 bytes; a file that ends before size fails the copy.
bool copyBytes(int from, int to, std::int64_t size) {
    std::vector<char> buffer(1 << 16);
    for (std::int64_t at = 0; at < size;) {
        const auto want = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), size - at));
        const ssize_t n = ::pread(from, buffer.data(), want, at);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || !writeAll(to, buffer.data(), static_cast<std::size_t>(n))) {
            return false;
        }
        at += n;
    }
    return ::fsync(to) == 0;
}
}  // namespace

const std::optional<TableRepair>& lastTableRepair() {
    // This is a reference to the thread's one slot, so copy the value before anything that may
    // call setLastTableRepair.
    return lastRepair;
}

void setLastTableRepair(std::optional<TableRepair> repair) {
    lastRepair = std::move(repair);
}

std::string keepCopyBeforeRepair(int fd, const std::string& path, std::int64_t size) {
    for (int attempt = 1; attempt <= 20; ++attempt) {
        const std::string copy = copyName(path, attempt);
        // O_EXCL makes an existing file an error, so an earlier copy is not overwritten; the next
        // attempt adds "-2", "-3" and so on.
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return {};
        }
        const bool whole = copyBytes(fd, out, size);
        // Saved at once, since close and unlink may change errno before the caller reads it.
        int why = errno;
        const bool closed = ::close(out) == 0;
        if (whole && !closed) {
            why = errno;
        }
        // A failed close counts as a failed copy, and the partial file is removed so it cannot be
        // taken for a whole one.
        if (!whole || !closed) {
            ::unlink(copy.c_str());
            errno = why;
            return {};
        }
        return copy;
    }
    errno = EEXIST;
    return {};
}

std::string RepairText(const TableRepair& repair) {
    // The record holds both paths as file system bytes, so they pass through fileNameText before
    // joining the UTF-8 message.
    return FormatText(OVAX_STORAGE_TEXT("Storage",
                                        "文件 %1 已损坏，打开时已修复：它的表头记有 %2 条记录，"
                                        "修复后保留 %3 条（文件由 %4 字节变为 %5 字节）。\n"
                                        "修复前的文件已保存为：%6"),
                      {fileNameText(repair.path), std::to_string(repair.countBefore),
                       std::to_string(repair.countAfter), std::to_string(repair.bytesBefore),
                       std::to_string(repair.bytesAfter), fileNameText(repair.copyPath)});
}

}  // namespace ovax::storage
