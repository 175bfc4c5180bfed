/*
 * Builds new table content in a hidden sibling of the target, then renames that sibling over the
 * target. RewriteShowFile resolves links and checks the target, WriteShowBeside chooses the
 * starting content, WriteTableBeside creates, fills and flushes the file, and ReplaceShowFile does
 * the rename. The lock of a hidden file lives in a shared map from its creation until it is
 * renamed or removed. A path handed back by a write step must therefore end in ReplaceShowFile or
 * removeWritten, or its lock stays held.
 */
#include "storage/show_rewrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "storage/durable_file.h"
#include "storage/file_identity.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/ui_text.h"

namespace ovax::storage {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWritingAlias = "ovxsaving";

// The hidden files being written, each locked until it takes its target's place or goes.
std::mutex heldMutex;
// Takes no lock itself: callers hold heldMutex for as long as they use the map.
std::map<std::string, SavingFile>& heldFiles() {
    static std::map<std::string, SavingFile> files;
    return files;
}

void hold(SavingFile file) {
    const std::lock_guard guard(heldMutex);
    // The path is copied out before the move, because it is the map key and the moved-from object
    // can no longer be asked for it.
    const std::string path = file.path();
    heldFiles()[path] = std::move(file);
}

void letGo(const std::string& path) {
    const std::lock_guard guard(heldMutex);
    heldFiles().erase(path);
}

// Removes a hidden file of ours and then lets its lock go.
void removeWritten(const std::string& path) {
    // The file goes before its lock, so it never lies in the folder unlocked. A failed removal is
    // ignored and the lock is still released.
    std::error_code ignored;
    fs::remove(path, ignored);
    letGo(path);
}

std::string folderOf(const fs::path& path) {
    const fs::path folder = path.parent_path();
    // A bare name such as "a.ovx" has an empty parent path; "." gives the messages and the folder
    // flush a usable one.
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

std::string EngineErrorText() {
    // The code is read first and used for both parts of the text. A full disk also gets the
    // system's wording, giving "text（code，system text）".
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
    RemoveStaleSavingFiles(folderOf(targetPath));
    int made = 0;
    SavingFile saving = SavingFile::beside(target, made);
    if (!saving) {
        error = FormatText(OVAX_STORAGE_TEXT("Storage", "无法在 %1 写入新文件：%2"), {folderOf(targetPath), DescribeWriteError(made, folderOf(targetPath))});
        return std::string();
    }
    const std::string written = saving.path();
    // Moving the lock into the map lets it outlive this function; as a local it would end at the
    // return, before the caller's rename.
    hold(std::move(saving));
    // Failures from here on leave through this, so the hidden file and its lock go together and
    // the caller gets an empty path.
    const auto abandon = [&](std::string why) {
        error = std::move(why);
        removeWritten(written);
        return std::string();
    };
    std::string startError;
    if (!start(written, startError)) {
        return abandon(startError);
    }
    TableEngine& engine = TableEngine::instance();
    if (!engine.open(written, kWritingAlias)) {
        return abandon(OVAX_STORAGE_TEXT("Storage", "无法打开新写的文件：") + EngineErrorText());
    }
    std::string fillError;
    const bool filled = fill(kWritingAlias, fillError);
    // Closed before the result is looked at, so neither outcome leaves the table in the registry.
    // Closing also resets the engine's last error, so a filler must put the engine's text into its
    // own error string.
    engine.closeAlias(kWritingAlias);
    if (!filled) {
        return abandon(fillError);
    }
    // The content must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on incomplete data.
    if (!SyncPath(written)) {
        return abandon(OVAX_STORAGE_TEXT("Storage", "无法把文件写到磁盘：") +
                       DescribeWriteError(errno, folderOf(targetPath)));
    }
    // Keep the permissions of the file being replaced.
    std::error_code fsError;
    const fs::file_status old = fs::status(targetPath, fsError);
    // A target that does not exist yet fails this test, and the new file keeps the permissions it
    // was created with.
    if (!fsError && fs::exists(old)) {
        fs::permissions(written, old.permissions(), fsError);
    }
    return written;
}

std::string WriteShowBeside(const std::string& target, const std::string& copyOf,
                            const ShowFiller& fill, std::string& error) {
    const std::string folder = folderOf(fs::path(target));
    // Captures by reference are fine here, because WriteTableBeside calls this before it returns.
    const auto start = [&](const std::string& path, std::string& startError) {
        if (copyOf.empty()) {
            if (!WriteShowTemplate(path)) {
                startError = FormatText(OVAX_STORAGE_TEXT("Storage", "无法在 %1 写入节目模板：%2"), {folder, EngineErrorText()});
                return false;
            }
            return true;
        }
        // Over the empty hidden file made for it, so that its lock stays on the copy.
        std::error_code fsError;
        if (!fs::copy_file(copyOf, path, fs::copy_options::overwrite_existing, fsError)) {
            startError = FormatText(OVAX_STORAGE_TEXT("Storage", "无法把 %1 复制到 %2：%3"), {copyOf, folder, DescribeWriteError(fsError.value(), folder)});
            return false;
        }
        return true;
    };
    return WriteTableBeside(target, start, fill, error);
}

bool ReplaceShowFile(const std::string& written, const std::string& target, std::string& error) {
    if (::rename(written.c_str(), target.c_str()) != 0) {
        // The message is built before the cleanup, which may change errno.
        error = FormatText(OVAX_STORAGE_TEXT("Storage", "无法替换 %1：%2"), {target, std::strerror(errno)});
        removeWritten(written);
        return false;
    }
    letGo(written);
    // The result is not used: the target is already replaced, so the answer stays true even if the
    // folder flush fails.
    SyncPath(folderOf(fs::path(target)));
    return true;
}

bool RewriteShowFile(const std::string& target, const std::string& copyOf, const ShowFiller& fill,
                     std::string& error) {
    // A link stays a link: the file it points to is the one rewritten.
    const std::string real = RewriteTargetOf(target);
    // A table open in the engine would go on using the old file after the rename and miss the new
    // content.
    if (TableEngine::instance().isOpen(real)) {
        error = FormatText(OVAX_STORAGE_TEXT("Storage", "%1 正被使用。"), {real});
        return false;
    }
    error = WhyNotRewritable(real);
    if (!error.empty()) {
        return false;
    }
    // Taken before the copy starts, so that a change made during the copy is noticed too.
    const FileIdentity before = IdentityOf(real);
    const std::string written =
        WriteShowBeside(real, copyOf == target ? real : copyOf, fill, error);
    if (written.empty()) {
        return false;
    }
    // What was copied must still be what is there, or another program's change would be
    // undone by the rename.
    if (before.exists && !IdentityOf(real).unchangedFrom(before)) {
        removeWritten(written);
        error = FormatText(OVAX_STORAGE_TEXT("Storage", "%1 在写入期间被别的程序改动了。"), {real});
        return false;
    }
    return ReplaceShowFile(written, real, error);
}

}  // namespace ovax::storage
