#pragma once
// Internals shared by the parts of the table engine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/table_engine.h"
#include "storage/table_file.h"

namespace ovax::storage {

struct OpenTable {
    std::unique_ptr<TableFile> file;
    std::string fullPath;
    std::string baseName;
    std::string alias;
    std::int64_t cursor = 0;  // record index from 0
};

struct TableEngine::Impl {
    std::vector<std::unique_ptr<OpenTable>> tables;  // in opening order, newest last
    OpenTable* current = nullptr;

    OpenTable* lookup(std::string_view name) const;
    OpenTable* lookupAlias(std::string_view alias) const;
    void closeTable(OpenTable* table);
    // The field a reference names on table, or null.
    static const FieldDescriptor* resolve(const OpenTable& table, FieldRef field);
};

// Answers with the code and stores it as the thread's last error.
inline bool fail(int code) {
    detail::setLastError(code);
    return code == ERR_OK;
}

}  // namespace ovax::storage
