/*
 * Gives the subcommands one way to report errors, resolve paths and read the rows of a show.
 * Messages go to stderr behind the command's name, and the failure helpers return the exit status,
 * 1 for a failure and 2 for wrong usage, so a caller can report and return in one statement.
 * readShowTexts opens a show in the shared table engine under the command's name, decodes its
 * records and closes it again. songPathOf then turns a song field from such a record into a path.
 */
#include "ovx_common.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <filesystem>
#include <iostream>

#include "storage/file_names.h"
#include "storage/player_hold.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"

namespace ovax::ovx {

int failWithEngineError(std::string_view command, std::string_view subject) {
    // Fetched before anything else, since the engine keeps only its last error.
    const int code = storage::TableEngine::lastError();
    std::cerr << "ovx " << command << ": " << subject << ": " << code << ' '
              << storage::TableEngine::errorText(code) << '\n';
    return 1;
}

int fail(std::string_view command, std::string_view message) {
    std::cerr << "ovx " << command << ": " << message << '\n';
    return 1;
}

int usageError(std::string_view command, std::string_view usage) {
    fail(command, usage);
    return 2;
}

void warn(std::string_view command, std::string_view message) {
    std::cerr << "ovx " << command << ": warning: " << message << '\n';
}

std::string dataFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return ui::fileSystemPath(documents + QStringLiteral("/ovx 文件"));
}

bool mayRewriteShowOfPlayer(std::string_view command, const std::string& show, bool force) {
    if (!storage::IsOpenInPlayer(show)) {
        return true;
    }
    if (!force) {
        fail(command, show +
                          " is open in Ovax Media Player; close it there first, or use --force "
                          "(the player then reads the new file at its next change)");
        return false;
    }
    warn(command, show + " is open in Ovax Media Player; rewriting it anyway (--force)");
    return true;
}

std::string absolutePath(const std::string& path) {
    std::error_code error;
    // Works on the text of the path, so the file need not exist and links are not resolved:
    // "b/../c" in /a gives "/a/c". If the current folder cannot be found, the path is only tidied
    // and may stay relative.
    const auto absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

std::optional<ForceArgs> splitForce(const std::vector<std::string>& args) {
    ForceArgs split;
    for (const std::string& arg : args) {
        if (arg == "--force") {
            split.force = true;
        } else if (arg.starts_with("--")) {
            return std::nullopt;
        } else {
            split.names.push_back(arg);
        }
    }
    return split;
}

bool readShowTexts(std::string_view command, const std::string& path,
                   std::vector<ShowTexts>& rows) {
    using storage::TableEngine;
    const std::string alias(command);
    std::string why;
    if (!storage::OpenShow(path, alias, true, &why)) {
        fail(command, path + ": " + why);
        return false;
    }
    TableEngine& engine = TableEngine::instance();
    const int records = engine.recordCount();
    // The engine counts records from 1.
    for (int r = 1; r <= records; ++r) {
        engine.goTo(r);
        storage::ShowRow row;
        if (!storage::ReadShowRow(row)) {
            // Reported before the close, so that closing cannot change the error code being
            // printed. Rows read up to here stay in the caller's list, which is only complete when
            // the result is true.
            failWithEngineError(command, path + " record " + std::to_string(r));
            engine.close(alias);
            return false;
        }
        ShowTexts texts;
        for (const auto& field : row) {
            texts.push_back(storage::fromStored(field));
        }
        rows.push_back(std::move(texts));
    }
    engine.close(alias);
    return true;
}

std::string songPathOf(const std::string& field) {
    // An empty field stays empty instead of being resolved against the current folder; runRender
    // relies on that to print "(no song)".
    return field.empty() ? std::string() : absolutePath(storage::fileNameBytes(field));
}

}  // namespace ovax::ovx
