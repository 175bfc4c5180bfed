/*
 * Builds a new table file under a hidden name next to the target and renames it over the target
 * once it is complete. RewriteShowFile checks the target first; WriteShowBeside then supplies the
 * starter (template or copy) to WriteTableBeside, which opens the result in the engine, lets the
 * caller's filler work on it, closes it and flushes it. ReplaceShowFile does the rename last.
 * Failures travel back as text in error, and an empty path from the writing functions means that
 * nothing is left to rename.
 */
#include "storage/show_rewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "storage/file_identity.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"

namespace ovax::storage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWritingAlias = "ovxsaving";


// fsync flushes the file's data whichever descriptor wrote it, so a fresh one opened here will do.
// A folder can only be opened read-only, hence the flags parameter.
bool syncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // close may overwrite errno, and WriteTableBeside reads it after a false answer.
    const int syncError = errno;
    ::close(fd);
    errno = syncError;
    return synced;
}

// A hidden name in target's folder that no other save uses at the same time.
std::string writingPathFor(const fs::path& target) {
    // For /a/show.ovx the name is like /a/.show.ovx.0012ab34.saving. It lies in the same folder
    // because rename cannot cross file systems, and it has an extension, so the engine adds none
    // of its own.
    static std::mt19937 generator{std::random_device{}()};
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    return (target.parent_path() / ("." + target.filename().string() + "." + suffix + ".saving"))
        .string();
}

// A bare name such as show.ovx has an empty parent path, which open() would refuse; "." stands for
// it.
std::string folderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

std::string EngineErrorText() {
    const int code = TableEngine::lastError();
    std::string text = std::string(TableEngine::errorText(code)) + "（" + std::to_string(code);
    if (code == ERR_DISK_FULL) {
        text += std::string("，") + std::strerror(ENOSPC);
    }
    return text + "）";
}

std::string WriteTableBeside(const std::string& target, const TableStarter& start,
                             const ShowFiller& fill, std::string& error) {
    const fs::path targetPath(target);
    const std::string written = writingPathFor(targetPath);
    // Removal ignores errors because start may have failed before any file existed.
    const auto abandon = [&](std::string why) {
        error = std::move(why);
        std::error_code ignored;
        fs::remove(written, ignored);
        return std::string();
    };
    std::string startError;
    if (!start(written, startError)) {
        return abandon(startError);
    }
    TableEngine& engine = TableEngine::instance();
    if (!engine.open(written, kWritingAlias)) {
        return abandon("无法打开新写的文件：" + EngineErrorText());
    }
    std::string fillError;
    const bool filled = fill(kWritingAlias, fillError);
    // Closing resets the engine's last error, so fill must have put its message into fillError
    // already. It also leaves no current table if the new one was still current; callers select
    // theirs again.
    engine.closeAlias(kWritingAlias);
    if (!filled) {
        return abandon(fillError);
    }
    // Flushed before the rename, so that after a crash the target's name cannot lead to content
    // that never reached the disk.
    if (!syncPath(written, O_RDWR)) {
        return abandon("无法把文件写到磁盘：" + DescribeWriteError(errno, folderOf(targetPath)));
    }
    // Keep the permissions of the file being replaced.
    std::error_code fsError;
    const fs::file_status old = fs::status(targetPath, fsError);
    if (!fsError && fs::exists(old)) {
        // A failure here does not abandon the write; the new file then stays with the permissions
        // it has.
        fs::permissions(written, old.permissions(), fsError);
    }
    return written;
}

std::string WriteShowBeside(const std::string& target, const std::string& copyOf,
                            const ShowFiller& fill, std::string& error) {
    const std::string folder = folderOf(fs::path(target));
    const auto start = [&](const std::string& path, std::string& startError) {
        if (copyOf.empty()) {
            if (!WriteShowTemplate(path)) {
                startError = "无法在 " + folder + " 写入节目模板：" + EngineErrorText();
                return false;
            }
            return true;
        }
        std::error_code fsError;
        // An unreadable source and a full disk both end up here.
        if (!fs::copy_file(copyOf, path, fsError)) {
            startError = "无法把 " + copyOf + " 复制到 " + folder + "：" +
                         DescribeWriteError(fsError.value(), folder);
            return false;
        }
        return true;
    };
    return WriteTableBeside(target, start, fill, error);
}

bool ReplaceShowFile(const std::string& written, const std::string& target, std::string& error) {
    // A descriptor already open on target keeps the old file; TableEngine::reopenAlias moves a
    // table over to the new one.
    if (::rename(written.c_str(), target.c_str()) != 0) {
        error = "无法替换 " + target + "：" + std::strerror(errno);
        std::error_code ignored;
        fs::remove(written, ignored);
        return false;
    }
    // The result is ignored because the rename has already happened and can no longer be reported
    // as a failure.
    syncPath(folderOf(fs::path(target)), O_RDONLY | O_DIRECTORY);
    return true;
}

bool RewriteShowFile(const std::string& target, const std::string& copyOf, const ShowFiller& fill,
                     std::string& error) {
    // A link stays a link: the file it points to is the one rewritten.
    const std::string real = RewriteTargetOf(target);
    // An open table would go on writing to the replaced file, and those changes would be lost.
    if (TableEngine::instance().isOpen(real)) {
        error = real + " 正被使用。";
        return false;
    }
    // This also empties error, which then stays empty on success.
    error = WhyNotRewritable(real);
    if (!error.empty()) {
        return false;
    }
    // Taken before the copy, so that a change made during copying is noticed too. For a target
    // that does not exist yet the later comparison is skipped.
    const FileIdentity before = IdentityOf(real);
    const std::string written =
        WriteShowBeside(real, copyOf == target ? real : copyOf, fill, error);
    if (written.empty()) {
        return false;
    }
    // What was copied must still be what is there, or another program's change would be
    // undone by the rename.
    if (before.exists && !IdentityOf(real).unchangedFrom(before)) {
        std::error_code ignored;
        fs::remove(written, ignored);
        error = real + " 在写入期间被别的程序改动了。";
        return false;
    }
    return ReplaceShowFile(written, real, error);
}

}  // namespace ovax::storage
