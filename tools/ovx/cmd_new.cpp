// ovx new SHOW.ovx [AUDIO...]: the show template, then one row per audio file.
#include <filesystem>
#include <vector>

#include "commands.h"
#include "ovx_common.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::ovx {

namespace {
constexpr std::string_view kName = "new";
constexpr std::size_t kFileFieldWidth = 200;
}  // namespace

int runNew(const Args& args) {
    using namespace storage;
    if (args.empty()) {
        return fail(kName, "usage: ovx new SHOW.ovx [AUDIO...]");
    }
    const std::string show = absolutePath(args[0]);
    if (!WriteShowTemplate(show)) {
        return failWithEngineError(kName, show);
    }
    if (args.size() == 1) {
        return 0;
    }
    TableEngine& engine = TableEngine::instance();
    if (!engine.open(show, "ovx")) {
        return failWithEngineError(kName, show);
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string audio = absolutePath(args[i]);
        if (!std::filesystem::is_regular_file(audio)) {
            warn(kName, "no such file: " + audio);
        }
        const std::string stored = toStored(audio);
        if (stored.size() > kFileFieldWidth) {
            warn(kName, "path longer than 200 bytes, stored cut: " + audio);
        }
        std::vector<FieldValue> row = {std::string(), std::string(), stored,
                                       toStored(measureDuration(audio))};
        row.insert(row.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
        if (!engine.addRecord(row)) {
            return failWithEngineError(kName, show);
        }
    }
    engine.close("ovx");
    return 0;
}

}  // namespace ovax::ovx
