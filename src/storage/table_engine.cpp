// The registry part of the engine: opening, finding and closing tables.
#include "storage/table_engine.h"

#include <algorithm>

#include "storage/engine_impl.h"
#include "storage/table_names.h"

namespace ovax::storage {

TableEngine& TableEngine::instance() {
    // Built on the first call and shared by the whole process from then on.
    static TableEngine engine;
    return engine;
}

TableEngine::TableEngine() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
TableEngine::~TableEngine() = default;

std::string TableEngine::fullPathFor(const std::string& fileName) {
    // The extension is added before the path is expanded, so "show" is looked for as "show.EDB".
    // An empty result means there is no usable path, which open reports as ERR_BAD_PATH.
    return expandPath(withDefaultExtension(fileName));
}

OpenTable* TableEngine::Impl::lookupAlias(std::string_view alias) const {
    // Tables are appended as they open, so walking backwards finds the newest first. Empty aliases
    // are skipped, or an empty name would match a table without one.
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        if (!(*it)->alias.empty() && equalsIgnoringAsciiCase((*it)->alias, alias)) {
            return it->get();
        }
    }
    return nullptr;
}

// Three full passes, not one combined test, so the kind of match outranks age: a table opened
// first under alias "a" wins over a later one whose base name is "a".
OpenTable* TableEngine::Impl::lookup(std::string_view name) const {
    if (OpenTable* table = lookupAlias(name)) {
        return table;
    }
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        if (equalsIgnoringAsciiCase((*it)->baseName, name)) {
            return it->get();
        }
    }
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        if (equalsIgnoringAsciiCase((*it)->fullPath, name)) {
            return it->get();
        }
    }
    return nullptr;
}

// Number 1 is fields[0]; with eleven fields, 0 and 12 both give nullptr. The pointer leads into
// the table's own field list, so it must not be kept across a close or a reopenAlias.
const FieldDescriptor* TableEngine::Impl::resolve(const OpenTable& table, FieldRef field) {
    const auto& fields = table.file->fields();
    if (const int* number = std::get_if<int>(&field)) {
        if (*number < 1 || static_cast<std::size_t>(*number) > fields.size()) {
            return nullptr;
        }
        return &fields[static_cast<std::size_t>(*number - 1)];
    }
    const int index = table.file->findField(std::get<std::string_view>(field));
    return index < 0 ? nullptr : &fields[static_cast<std::size_t>(index)];
}

// The registry changes only after every check and the opening itself have succeeded, so a failed
// open leaves the current table and the list as they were. fail records the code and gives the
// return value, true for ERR_OK.
bool TableEngine::open(const std::string& fileName, const std::string& alias, OpenMode mode) {
    if (fileName.empty()) {
        return fail(ERR_FILE_NOT_FOUND);
    }
    const std::string fullPath = fullPathFor(fileName);
    if (fullPath.empty()) {
        return fail(ERR_BAD_PATH);
    }
    // Paths are compared exactly: on this platform A.ovx and a.ovx are two files.
    for (const auto& table : impl_->tables) {
        if (table->fullPath == fullPath) {
            return fail(ERR_ALREADY_OPEN);
        }
    }
    if (!isValidAlias(alias)) {
        return fail(ERR_BAD_ALIAS);
    }
    int error = ERR_OK;
    auto file = TableFile::open(fullPath, mode, error);
    if (!file) {
        return fail(error);
    }
    auto table = std::make_unique<OpenTable>();
    table->file = std::move(file);
    table->fullPath = fullPath;
    table->baseName = baseNameOf(fullPath);
    table->alias = alias;
    // Taken before the move below empties the local pointer; the OpenTable itself stays at the
    // same address.
    impl_->current = table.get();
    impl_->tables.push_back(std::move(table));
    return fail(ERR_OK);
}

bool TableEngine::setCurrent(std::string_view name) {
    OpenTable* table = impl_->lookup(name);
    // An unknown name leaves the previous table current.
    if (table == nullptr) {
        return fail(ERR_NOT_OPEN);
    }
    impl_->current = table;
    return fail(ERR_OK);
}

bool TableEngine::setCurrentAlias(std::string_view alias) {
    OpenTable* table = impl_->lookupAlias(alias);
    if (table == nullptr) {
        return fail(ERR_NOT_OPEN);
    }
    impl_->current = table;
    return fail(ERR_OK);
}

bool TableEngine::isOpen(const std::string& fileName) const {
    const std::string fullPath = fullPathFor(fileName);
    detail::setLastError(ERR_OK);
    // A name that expands to nothing matches no table, because open refuses an empty path. The
    // comparison respects case, unlike the lookups by name.
    return std::any_of(impl_->tables.begin(), impl_->tables.end(),
                       [&](const auto& table) { return table->fullPath == fullPath; });
}

void TableEngine::Impl::closeTable(OpenTable* table) {
    // Cleared first, or current would point to a destroyed table. No other table takes its place:
    // after closing the current one, the caller must select another before using fields.
    if (current == table) {
        current = nullptr;
    }
    std::erase_if(tables, [&](const auto& open) { return open.get() == table; });
}

void TableEngine::close() {
    if (impl_->current == nullptr) {
        fail(ERR_NO_CURRENT);
        return;
    }
    impl_->closeTable(impl_->current);
    fail(ERR_OK);
}

void TableEngine::close(std::string_view alias) {
    // Despite the parameter's name, a base name or full path can match here as well; closeAlias is
    // the strict form.
    OpenTable* table = impl_->lookup(alias);
    if (table == nullptr) {
        fail(ERR_NOT_OPEN);
        return;
    }
    impl_->closeTable(table);
    fail(ERR_OK);
}

void TableEngine::closeAlias(std::string_view alias) {
    OpenTable* table = impl_->lookupAlias(alias);
    if (table == nullptr) {
        fail(ERR_NOT_OPEN);
        return;
    }
    impl_->closeTable(table);
    fail(ERR_OK);
}

void TableEngine::closeFile(const std::string& fileName) {
    const std::string fullPath = fullPathFor(fileName);
    for (const auto& table : impl_->tables) {
        if (table->fullPath == fullPath) {
            impl_->closeTable(table.get());
            fail(ERR_OK);
            // Returning at once is required, since closeTable erases from the list this loop
            // walks. One match is enough, because open refuses a second table on the same path.
            return;
        }
    }
    fail(ERR_NOT_OPEN);
}

// The replacement is opened and checked while the old file is still held, so each failure return
// leaves the table, its cursor and the current selection untouched.
bool TableEngine::reopenAlias(std::string_view alias,
                              const std::vector<std::string>& requiredFields) {
    OpenTable* table = impl_->lookupAlias(alias);
    if (table == nullptr) {
        return fail(ERR_NOT_OPEN);
    }
    int error = ERR_OK;
    auto file = TableFile::open(table->fullPath, OpenMode::ReadWrite, error);
    // Only a refused write access is retried read-only; other errors, such as damaged content, go
    // straight back to the caller.
    if (!file && error == ERR_ACCESS_DENIED) {
        file = TableFile::open(table->fullPath, OpenMode::ReadOnly, error);
    }
    if (!file) {
        return fail(error);
    }
    for (const std::string& name : requiredFields) {
        if (file->findField(name) < 0) {
            return fail(ERR_NO_SUCH_FIELD);
        }
    }
    // From here nothing can fail. The old file is released by this assignment, and field pointers
    // taken from it become invalid. Cursor 0 stands for record 1.
    table->file = std::move(file);
    table->cursor = 0;
    impl_->current = table;
    return fail(ERR_OK);
}

void TableEngine::closeAll() {
    // Reset together with the list, since it points to one of the tables destroyed next.
    impl_->current = nullptr;
    impl_->tables.clear();
    fail(ERR_OK);
}

int TableEngine::fieldCount() {
    if (impl_->current == nullptr) {
        fail(ERR_NO_CURRENT);
        return 0;
    }
    fail(ERR_OK);
    return static_cast<int>(impl_->current->file->fields().size());
}

// False has two meanings that the last error separates: ERR_OK when the table lacks the field,
// ERR_NO_CURRENT when there was no table to ask.
bool TableEngine::hasField(std::string_view name) {
    if (impl_->current == nullptr) {
        fail(ERR_NO_CURRENT);
        return false;
    }
    fail(ERR_OK);
    return impl_->current->file->findField(name) >= 0;
}

std::string TableEngine::fieldName(int number) {
    if (impl_->current == nullptr) {
        fail(ERR_NO_CURRENT);
        return {};
    }
    const FieldDescriptor* field = Impl::resolve(*impl_->current, number);
    if (field == nullptr) {
        fail(ERR_NO_SUCH_FIELD);
        return {};
    }
    fail(ERR_OK);
    return field->name;
}

// Text is also the answer on failure, so a caller must check the last error before taking it as
// the field's real type.
FieldType TableEngine::fieldType(int number) {
    if (impl_->current == nullptr) {
        fail(ERR_NO_CURRENT);
        return FieldType::Text;
    }
    const FieldDescriptor* field = Impl::resolve(*impl_->current, number);
    fail(field == nullptr ? ERR_NO_SUCH_FIELD : ERR_OK);
    return field == nullptr ? FieldType::Text : field->type;
}

// Leaves the last error as it was, so it can be called between a failed operation and the report
// about it.
std::string TableEngine::currentPath() const {
    return impl_->current == nullptr ? std::string() : impl_->current->fullPath;
}

FileIdentity TableEngine::currentIdentity() const {
    // Asked of the open descriptor, so the answer still describes the held file after another one
    // has been renamed over its path.
    return impl_->current == nullptr ? FileIdentity{}
                                     : IdentityOfDescriptor(impl_->current->file->fd());
}

bool TableEngine::currentIsReadOnly() const {
    // False also when there is no current table, so it does not by itself mean that a write can
    // succeed.
    return impl_->current != nullptr && impl_->current->file->readOnly();
}

int TableEngine::lastError() {
    return detail::lastError();
}

std::string TableEngine::errorText(int code) {
    // The namespace qualifier is needed: plain errorText would find this member and call itself
    // without end.
    return storage::errorText(code);
}

}  // namespace ovax::storage
