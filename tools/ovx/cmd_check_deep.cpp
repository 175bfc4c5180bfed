// ovx check --deep SHOW.ovx [--json] [--target LUFS]: every row's song read to its end, its
// points and fades against the song, and its loudness, as the player's show check does.
#include <cstdlib>
#include <iostream>

#include "check/check_report.h"
#include "check/show_check.h"
#include "commands.h"
#include "ovx_common.h"

namespace ovax::ovx {

namespace {
constexpr std::string_view kName = "check";
constexpr std::string_view kUsage =
    "usage: ovx check FILE | ovx check --deep SHOW.ovx [--json] "
    "[--target LUFS]";

// The rows of the show at path; false (with the reason printed) when it cannot be read.
bool readRows(const std::string& path, std::vector<check::CheckRow>& rows) {
    std::vector<ShowTexts> records;
    if (!readShowTexts(kName, path, records)) {
        return false;
    }
    for (const ShowTexts& t : records) {
        rows.push_back({t[0], songPathOf(t[2]), t[3], t[5], t[6], t[7], t[8], t[10]});
    }
    return true;
}
}  // namespace

int runDeepCheck(const Args& args) {
    std::string show;
    bool json = false;
    double target = check::kDefaultTargetLufs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--deep") {
            continue;
        }
        if (arg == "--json") {
            json = true;
        } else if (arg == "--target") {
            if (i + 1 >= args.size()) {
                return usageError(kName, kUsage);
            }
            char* end = nullptr;
            target = std::strtod(args[++i].c_str(), &end);
            if (end == args[i].c_str() || *end != '\0' || target > 0.0 || target < -70.0) {
                return usageError(kName, "--target takes a loudness in LUFS, from -70 to 0");
            }
        } else if (arg.starts_with("--") || !show.empty()) {
            return usageError(kName, kUsage);
        } else {
            show = arg;
        }
    }
    if (show.empty()) {
        return usageError(kName, kUsage);
    }
    std::vector<check::CheckRow> rows;
    if (!readRows(absolutePath(show), rows)) {
        return 1;
    }
    check::CheckOptions options;
    options.targetLufs = target;
    const std::vector<check::RowResult> results = check::checkShow(rows, options);
    const QString report =
        json ? check::reportJson(results) : check::reportText(results, options.targetLufs);
    std::cout << report.toStdString();
    return check::everyRowPlays(results) ? 0 : 1;
}

}  // namespace ovax::ovx
