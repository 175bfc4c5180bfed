// ovx new SHOW.ovx [AUDIO...] [--force]: the show template, then one row per audio file. The
// show is written beside its place and renamed into it at the end: whole, or not at all.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "commands.h"
#include "ovx_common.h"
#include "storage/file_names.h"
#include "storage/show_document.h"
#include "storage/show_rewrite.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::ovx {

namespace {
constexpr std::string_view kName = "new";
constexpr std::string_view kUsage = "usage: ovx new SHOW.ovx [AUDIO...] [--force]";
constexpr std::size_t kFileFieldWidth = 200;

// What is wrong with an audio file a row names, or "" when it is a regular file. Only a
// regular file is opened to measure it: a folder or a device would be refused or never end.
std::string audioProblem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? "no such file: " + path
                               : "cannot read " + path + ": " + std::strerror(errno);
    }
    return S_ISREG(info.st_mode) ? std::string() : "not a regular file: " + path;
}
}  // namespace

int runNew(const Args& args) {
    using namespace storage;
    const std::optional<ForceArgs> split = splitForce(args);
    if (!split || split->names.empty()) {
        return usageError(kName, kUsage);
    }
    const bool force = split->force;
    const std::vector<std::string>& names = split->names;
    const std::string show = absolutePath(names[0]);
    std::error_code fsError;
    // A slip of the hand (a song named first) must not turn a file into a show.
    if (std::filesystem::exists(show, fsError)) {
        if (!force) {
            return fail(kName, show + " exists; --force replaces it");
        }
        if (!mayRewriteShowOfPlayer(kName, show, force)) {
            return 1;
        }
    }
    std::vector<std::vector<FieldValue>> rows;
    for (std::size_t i = 1; i < names.size(); ++i) {
        const std::string audio = absolutePath(names[i]);
        const std::string problem = audioProblem(audio);
        if (!problem.empty()) {
            warn(kName, problem);
        }
        const std::string stored = toStoredPath(audio);
        if (stored.size() > kFileFieldWidth) {
            warn(kName, "path longer than 200 bytes, stored cut: " + audio);
        }
        std::string duration = "00:00";
        if (problem.empty()) {
            const MeasuredAudio measured = measureAudio(audio);
            duration = measured.length;
            if (measured.timedOut) {
                warn(kName, audio + ": " + measured.why + "; its length is left 00:00");
            }
        }
        std::vector<FieldValue> row = {std::string(), std::string(), stored, toStored(duration)};
        row.insert(row.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
        rows.push_back(std::move(row));
    }
    // Written beside and put in place whole: a failure leaves what was there.
    const auto fill = [&rows](std::string_view alias, std::string& fillError) {
        TableEngine& engine = TableEngine::instance();
        engine.setCurrentAlias(alias);
        for (const auto& row : rows) {
            if (!engine.addRecord(row)) {
                fillError = EngineErrorText();
                return false;
            }
        }
        return true;
    };
    std::string error;
    if (!RewriteShowFile(show, std::string(), fill, error)) {
        return fail(kName, show + ": " + error + "; no show was written");
    }
    return 0;
}

}  // namespace ovax::ovx
