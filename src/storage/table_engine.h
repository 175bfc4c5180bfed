#pragma once
// The process-wide registry of open WEDB tables, each under an alias, with one current
// table and a cursor per table. Records are numbered from 1, fields by name (ASCII case
// ignored) or by number from 1. File names and aliases are the platform's own strings
// (UTF-8); field names and text values are the stored bytes (GB18030 for our files, see
// text_codec.h).
//
// Every operation sets the calling thread's last error: 0 on success, else a negative code
// of errors.h. Calls come from one thread (the UI thread); the engine has no lock of its
// own. Between processes, and between two tables of this process on one file, it takes
// byte-range locks on the file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/errors.h"
#include "storage/file_identity.h"
#include "storage/field_value.h"
#include "storage/table_file.h"

namespace ovax::storage {

class TableEngine {
public:
    static TableEngine& instance();

    // Opens and validates fileName (a name without extension gets ".EDB") and makes it the
    // current table with its cursor on the first record. The program opens every file
    // ReadWrite, which repairs a lost tail; ReadOnly never changes the file (for tools).
    bool open(const std::string& fileName, const std::string& alias,
              OpenMode mode = OpenMode::ReadWrite);
    // Makes the table the name finds the current one: aliases first, then base names, then
    // full paths, newest table first within each, ASCII case ignored.
    bool setCurrent(std::string_view name);
    // True when a table with the full path of fileName is open (paths only, never aliases).
    bool isOpen(const std::string& fileName) const;
    void close();                        // the current table
    void close(std::string_view alias);  // the table the lookup finds; none found: nothing
    // The program's own tables ("opened", "tempfile", "connection") are found by their alias
    // only: a file that happens to be called tempfile.ovx is never taken for the editor's.
    bool setCurrentAlias(std::string_view alias);
    void closeAlias(std::string_view alias);
    // Closes the table open on fileName (by full path, as Is open compares); none: nothing.
    void closeFile(const std::string& fileName);
    void closeAll();
    // Opens the file now at the path of the table under alias in place of the one it holds
    // (which another program may have replaced or deleted), keeping the alias; the cursor
    // goes to the first record and the table becomes current. Tried read-write, then
    // read-only when this user may not write the file. The new file must hold every field
    // in requiredFields; when it does not, or does not open, the old one stays and the
    // answer is false.
    bool reopenAlias(std::string_view alias, const std::vector<std::string>& requiredFields);

    int recordCount();
    int fieldCount();
    bool goTo(int recordNumber);

    // Text of a field at the cursor (numbers in decimal); empty on failure. A field the
    // table lacks is an error the caller handles (ERR_NO_SUCH_FIELD), never the end of the
    // program; so is a read with no current table (ERR_NO_CURRENT).
    std::string readField(FieldRef field);
    FieldValue readValue(FieldRef field);
    bool writeField(FieldRef field, const FieldValue& value);
    bool hasField(std::string_view name);  // on the current table

    bool addBlankRecord();
    bool addRecord(const std::vector<FieldValue>& values);
    bool empty();

    // Name (stored bytes) and type of field number (from 1) of the current table.
    std::string fieldName(int number);
    FieldType fieldType(int number);
    // Full path of the current table, empty when there is none.
    std::string currentPath() const;
    // The file the current table holds open (not the one now at its path); exists is false
    // when there is no current table.
    FileIdentity currentIdentity() const;
    // True when the current table was opened read-only: every change is refused.
    bool currentIsReadOnly() const;
    // The full path Open and Is open use for a file name.
    static std::string fullPathFor(const std::string& fileName);

    static int lastError();
    static std::string errorText(int code);  // UTF-8, in the program's language

    ~TableEngine();

private:
    TableEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ovax::storage
