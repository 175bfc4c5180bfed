// ovx render SHOW.ovx DIR [--rows LIST] [--format flac|wav|mp3|ogg] [--mix FILE --gap SECONDS]
// [--force]: every row as the player plays it when the host starts it and lets it run, one
// file a row in DIR, and on request all of them in one file. The show is only read; every
// file written is on the disk before ovx says so.
#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>

#include "commands.h"
#include "ovx_common.h"
#include "render/show_render.h"
#include "storage/durable_file.h"
#include "ui/texts.h"

namespace ovax::ovx {

namespace {
namespace fs = std::filesystem;

constexpr std::string_view kName = "render";
constexpr std::string_view kUsage =
    "usage: ovx render SHOW.ovx DIR [--rows LIST] [--format flac|wav|mp3|ogg] "
    "[--mix FILE --gap SECONDS] [--force]";

// "2,4-6": the row numbers, each at least 1; nothing when the list is not one.
std::optional<std::set<int>> rowList(const std::string& text) {
    // A set sorts the numbers and drops duplicates, so "3,1-3" gives 1, 2, 3 whatever the order
    // typed.
    std::set<int> rows;
    std::size_t at = 0;
    // With <=, an empty item at the end is still looked at: "" and "1," both reach strtol with
    // nothing to read and are refused. The last real item sets at to size + 1, which ends the
    // loop, so a list that is accepted holds at least one row.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        char* end = nullptr;
        const long first = std::strtol(item.c_str(), &end, 10);
        long last = first;
        if (end == item.c_str()) {
            return std::nullopt;
        }
        // For "4-6" the first strtol stops at the dash with 4, and the text behind the dash gives
        // 6. "4-" has no digits there and is refused. "-3" reads as -3 to 3 and fails the check
        // for first < 1 below.
        if (dash != std::string::npos) {
            const char* second = item.c_str() + dash + 1;
            last = std::strtol(second, &end, 10);
            if (end == second || *end != '\0' ||
                static_cast<std::size_t>(end - item.c_str()) != item.size()) {
                return std::nullopt;
            }
        } else if (*end != '\0') {
            return std::nullopt;
        }
        // The upper limit keeps the loop below short and the cast to int lossless. A number too
        // big for long comes back from strtol as LONG_MAX and is refused here too, as is a
        // backward range such as 6-4.
        if (first < 1 || last < first || last > 100000) {
            return std::nullopt;
        }
        for (long r = first; r <= last; ++r) {
            rows.insert(static_cast<int>(r));
        }
        at = comma + 1;
    }
    return rows;
}

// The rows of the show at path; false (with the reason printed) when it cannot be read.
bool readRows(const std::string& path, std::vector<render::RenderRow>& rows) {
    // Records are read into a local list first, so rows stays untouched when the show cannot be
    // read. readShowTexts has printed the reason by then.
    std::vector<ShowTexts> records;
    if (!readShowTexts(kName, path, records)) {
        return false;
    }
    int number = 0;
    for (const ShowTexts& text : records) {
        auto integer = [&](int field) {
            return ui::leadingInt(QString::fromStdString(text[field]));
        };
        auto qtext = [&](int field) { return QString::fromStdString(text[field]); };
        render::RenderRow rendered;
        // Rows are numbered from 1 in file order, the same numbers that --rows takes. The number
        // travels with the row, so a later selection does not renumber it.
        rendered.number = ++number;
        rendered.segment = text[0];
        rendered.cue = text[1];
        rendered.file = songPathOf(text[2]);
        // The values are matched to RowTiming by position, not by name: the order here has to
        // follow RowTiming, which is why field 3 comes after field 6. Field 9 is not passed on.
        rendered.timing = player::RowTiming{integer(4), qtext(5),   qtext(6),   qtext(3),
                                            integer(7), integer(8), integer(10)};
        rows.push_back(std::move(rendered));
    }
    return true;
}

std::string minutes(double seconds) {
    // Rounding comes before the split into minutes and seconds, so 59.6 becomes 60 and prints as
    // 01:00, never 00:60. From 100 minutes on the text simply grows: 6000 seconds is "100:00".
    const int whole = static_cast<int>(std::lround(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace

int runRender(const Args& args) {
    std::vector<std::string> names;
    std::optional<std::set<int>> chosen;
    render::RenderOptions options;
    bool force = false;
    bool gapGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value but stands last matches none of its branches, falls through
        // to the "--" test and ends in the usage message.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--force") {
            force = true;
        } else if (arg == "--rows" && hasValue) {
            chosen = rowList(args[++i]);
            if (!chosen) {
                return usageError(kName, "--rows takes row numbers and ranges, such as 1,3-5");
            }
        } else if (arg == "--format" && hasValue) {
            const std::optional<render::AudioFormat> format = render::audioFormatNamed(args[++i]);
            if (!format) {
                return usageError(kName, "--format takes flac, wav, mp3 or ogg");
            }
            options.format = *format;
        } else if (arg == "--mix" && hasValue) {
            options.mixFile = absolutePath(args[++i]);
        } else if (arg == "--gap" && hasValue) {
            char* end = nullptr;
            const std::string& value = args[++i];
            options.gapSeconds = std::strtod(value.c_str(), &end);
            // The negated >= also refuses "nan", which strtod accepts but which compares false
            // with everything; "inf" fails the upper limit. Text left over after the number, as in
            // "2s", is refused as well.
            if (end == value.c_str() || *end != '\0' || !(options.gapSeconds >= 0.0) ||
                options.gapSeconds > 3600.0) {
                return usageError(kName, "--gap takes seconds, from 0 to 3600");
            }
            gapGiven = true;
        } else if (arg.starts_with("--")) {
            return usageError(kName, kUsage);
        } else {
            names.push_back(arg);
        }
    }
    // A gap only means something between the rows of a mix, so --gap without --mix is a usage
    // error. The test has to wait until all arguments are read, since the two may come in either
    // order.
    if (names.size() != 2 || (gapGiven && options.mixFile.empty())) {
        return usageError(kName, kUsage);
    }
    const std::string show = absolutePath(names[0]);
    const fs::path folder = absolutePath(names[1]);
    // From here to MakeFolders nothing is written: a wrong format, show, row number or target ends
    // the command with the disk as it was.
    if (!render::canEncode(options.format)) {
        return fail(kName, "the FFmpeg found here cannot encode " +
                               render::extensionOf(options.format).substr(1));
    }
    std::vector<render::RenderRow> rows;
    if (!readRows(show, rows)) {
        return 1;
    }
    if (chosen) {
        std::vector<render::RenderRow> picked;
        // The set runs upwards, so the rows keep the show's order: --rows 5,2 renders 2, then 5.
        // rowList guarantees r >= 1, so r - 1 is a valid index once the upper end is checked.
        for (const int r : *chosen) {
            if (r > static_cast<int>(rows.size())) {
                return fail(kName, show + " has no row " + std::to_string(r));
            }
            picked.push_back(rows[static_cast<std::size_t>(r - 1)]);
        }
        // From here rows holds the selection only, so the closing count reads "rendered 2 of 2"
        // for two chosen rows of a longer show.
        rows = std::move(picked);
    }
    std::error_code error;
    // These overloads report through error instead of throwing. A folder that cannot be examined
    // counts as not there, and MakeFolders then has to succeed or give the reason.
    const bool folderExists = fs::exists(folder, error);
    if (folderExists && !fs::is_directory(folder, error)) {
        return fail(kName, folder.string() + " is not a folder");
    }
    if (folderExists && !fs::is_empty(folder, error) && !force) {
        return fail(kName, folder.string() + " is not empty; --force renders into it anyway");
    }
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // being there and is not replaced without --force.
    if (!options.mixFile.empty() && fs::exists(fs::symlink_status(options.mixFile, error)) &&
        !force) {
        return fail(kName, options.mixFile + " is there already; --force replaces it");
    }
    // On failure this holds the error number that strerror turns into text.
    int made = 0;
    if (!storage::MakeFolders(folder.string(), made)) {
        return fail(kName, folder.string() + ": " + std::strerror(made));
    }
    // The mix may lie outside DIR, so its own folder is made separately. mixFile went through
    // absolutePath, so even a bare "all.flac" has a parent folder to name.
    if (!options.mixFile.empty()) {
        const std::string mixFolder = fs::path(options.mixFile).parent_path().string();
        if (!storage::MakeFolders(mixFolder, made)) {
            return fail(kName, mixFolder + ": " + std::strerror(made));
        }
    }
    options.folder = folder.string();
    // The file name without folder and extension: "/shows/gala.ovx" gives "gala".
    options.showName = fs::path(show).stem().string();

    const render::RenderResult result = render::renderShow(rows, options);
    int rendered = 0;
    for (const render::RowReport& row : result.rows) {
        const std::string label = "row " + std::to_string(row.number) + ": ";
        switch (row.outcome) {
            case render::RowOutcome::Rendered:
                ++rendered;
                std::cout << "rendered: " << label << row.file << " (" << minutes(row.seconds)
                          << ")\n";
                break;
            // Songs that could not be used are part of the result and go to stdout with the
            // refusal in words, while failed and cancelled rows go to stderr as warnings with the
            // renderer's own text. None of them counts as rendered.
            case render::RowOutcome::Missing:
            case render::RowOutcome::Undecodable:
                std::cout << (row.outcome == render::RowOutcome::Missing ? "missing: "
                                                                         : "refused: ")
                          << label << (row.file.empty() ? std::string("(no song)") : row.file)
                          << ": " << whyNotOpened(row.refusal, row.file) << '\n';
                break;
            case render::RowOutcome::Failed:
            case render::RowOutcome::Cancelled:
                warn(kName, label + row.why);
                break;
        }
    }
    if (!options.mixFile.empty()) {
        if (result.mixWritten) {
            std::cout << "mixed: " << options.mixFile << '\n';
        } else {
            warn(kName, result.mixWhy);
        }
    } else if (!result.mixWhy.empty()) {
        warn(kName, result.mixWhy);
    }
    std::cout << "rendered " << rendered << " of " << rows.size() << " rows into "
              << folder.string() << '\n';
    // The exit status comes from complete(), not from the count printed above. The line saying
    // that everything is on the disk must stay behind this test.
    if (!result.complete()) {
        return 1;
    }
    // The Chinese text is also the key for the translation: changing it here without changing the
    // translation file leaves this message Chinese for English users. %1 becomes the folder.
    std::cout << QCoreApplication::translate("ovx", "%1 中的音频文件都已写入磁盘。")
                     .arg(QString::fromStdString(folder.string()))
                     .toStdString()
              << '\n';
    return 0;
}

}  // namespace ovax::ovx
