// ovx check FILE: open as the player opens (validation and repair, or read-only with the whole
// records where it cannot be repaired), print the record count.
#include <iostream>

#include "commands.h"
#include "ovx_common.h"
#include "storage/repair_copy.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "ui/repair_text.h"

namespace ovax::ovx {

int runCheck(const Args& args) {
    using storage::TableEngine;
    constexpr std::string_view kName = "check";
    for (const std::string& arg : args) {
        if (arg == "--deep") {
            return runDeepCheck(args);
        }
    }
    if (args.size() != 1) {
        return usageError(kName, "usage: ovx check FILE");
    }
    TableEngine& engine = TableEngine::instance();
    // Any table, not only shows: the catalogue is checked the same way.
    if (!storage::OpenShow(args[0], "check", false, nullptr)) {
        return failWithEngineError(kName, args[0]);
    }
    const int records = engine.recordCount();
    if (TableEngine::lastError() != storage::ERR_OK) {
        return failWithEngineError(kName, args[0]);
    }
    if (const auto& repair = storage::lastTableRepair()) {
        std::cerr << "ovx " << kName << ": " << ui::RepairReport(*repair).toStdString() << '\n';
    }
    std::cout << records << '\n';
    engine.close("check");
    return 0;
}

}  // namespace ovax::ovx
