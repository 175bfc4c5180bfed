// ovx check FILE: open as the player opens (validation and repair), print the record count.
#include <iostream>

#include "commands.h"
#include "ovx_common.h"
#include "storage/repair_copy.h"
#include "storage/table_engine.h"

namespace ovax::ovx {

int runCheck(const Args& args) {
    using storage::TableEngine;
    constexpr std::string_view kName = "check";
    if (args.size() != 1) {
        return usageError(kName, "usage: ovx check FILE");
    }
    TableEngine& engine = TableEngine::instance();
    // The table is opened under the alias "check", which the close at the end must repeat.
    if (!engine.open(args[0], "check")) {
        return failWithEngineError(kName, args[0]);
    }
    const int records = engine.recordCount();
    // The count alone does not tell a failed read, so the engine's error is looked at before
    // anything is printed.
    if (TableEngine::lastError() != storage::ERR_OK) {
        return failWithEngineError(kName, args[0]);
    }
    // A repair is reported on stderr, leaving only the number on stdout, and the exit status stays
    // 0.
    if (const auto& repair = storage::lastTableRepair()) {
        std::cerr << "ovx " << kName << ": " << storage::RepairText(*repair) << '\n';
    }
    std::cout << records << '\n';
    engine.close("check");
    return 0;
}

}  // namespace ovax::ovx
