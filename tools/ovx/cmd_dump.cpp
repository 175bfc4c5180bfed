// ovx dump FILE: field names, then every record, fields separated by tabs, as UTF-8.
#include <iostream>

#include "commands.h"
#include "ovx_common.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::ovx {

namespace {
constexpr std::string_view kName = "dump";

// Keeps one record on one line: tabs, line breaks and carriage returns become \t, \n, \r.
std::string escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}
}  // namespace

int runDump(const Args& args) {
    using namespace storage;
    if (args.size() != 1) {
        return usageError(kName, "usage: ovx dump FILE");
    }
    const std::string& file = args[0];
    TableEngine& engine = TableEngine::instance();
    // Read-only: looking at a file never changes it.
    if (!engine.open(file, "dump", OpenMode::ReadOnly)) {
        return failWithEngineError(kName, file);
    }
    const int fields = engine.fieldCount();
    for (int f = 1; f <= fields; ++f) {
        std::cout << (f > 1 ? "\t" : "") << escaped(fromStored(engine.fieldName(f)));
    }
    std::cout << '\n';
    const int records = engine.recordCount();
    if (engine.lastError() != ERR_OK) {
        return failWithEngineError(kName, file);
    }
    for (int r = 1; r <= records; ++r) {
        engine.goTo(r);
        for (int f = 1; f <= fields; ++f) {
            const std::string value = engine.readField(f);
            if (engine.lastError() != ERR_OK) {
                return failWithEngineError(kName, file + " record " + std::to_string(r));
            }
            const bool text = engine.fieldType(f) == FieldType::Text;
            std::cout << (f > 1 ? "\t" : "") << escaped(text ? fromStored(value) : value);
        }
        std::cout << '\n';
    }
    engine.close("dump");
    return 0;
}

}  // namespace ovax::ovx
