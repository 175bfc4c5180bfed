// ovx catalogue: the segment catalogue of the data folder, made when missing, one name a line.
#include <filesystem>
#include <iostream>

#include "commands.h"
#include "ovx_common.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::ovx {

int runCatalogue(const Args& args) {
    using namespace storage;
    constexpr std::string_view kName = "catalogue";
    if (!args.empty()) {
        return usageError(kName, "usage: ovx catalogue");
    }
    const std::string folder = dataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);  // as the player does at start-up
    if (!EnsureCatalogue(folder)) {
        return failWithEngineError(kName, CataloguePath(folder));
    }
    TableEngine& engine = TableEngine::instance();
    engine.setCurrentAlias(ALIAS_CATALOGUE);
    const int records = engine.recordCount();
    for (int r = 1; r <= records; ++r) {
        engine.goTo(r);
        const std::string name = engine.readField(1);
        if (TableEngine::lastError() != ERR_OK) {
            return failWithEngineError(kName, CataloguePath(folder));
        }
        std::cout << fromStored(name) << '\n';
    }
    engine.closeAlias(ALIAS_CATALOGUE);
    return 0;
}

}  // namespace ovax::ovx
