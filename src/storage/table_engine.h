#pragma once
// The process-wide registry of open WEDB tables, each under an alias, with one current
// table and a cursor per table. Records are numbered from 1, fields by name (ASCII case
// ignored) or by number from 1. Text values are the stored bytes (GB18030 for our files).
//
// Every operation sets the calling thread's last error: 0 on success, else a negative code.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ovax::storage {

// A value of any of the twelve field types; text fields take and give std::string.
using FieldValue = std::variant<std::string, std::int64_t, double, bool>;

// A field addressed by name or by number (from 1).
using FieldRef = std::variant<std::string_view, int>;

class TableFile;

class TableEngine {
public:
    static TableEngine& instance();

    bool open(const std::string& fileName, const std::string& alias);
    bool setCurrent(std::string_view name);
    bool isOpen(const std::string& fileName) const;
    void close();                        // the current table
    void close(std::string_view alias);  // the table the lookup finds; none found: nothing
    void closeAll();

    int recordCount();
    int fieldCount();
    bool goTo(int recordNumber);

    // Text of a field at the cursor; empty on failure. A field the table lacks is an
    // error the caller can handle (ERR_NO_SUCH_FIELD), never the end of the program.
    std::string readField(FieldRef field);
    FieldValue readValue(FieldRef field);
    bool writeField(FieldRef field, const FieldValue& value);
    bool hasField(std::string_view name);  // on the current table

    bool addBlankRecord();
    bool addRecord(const std::vector<FieldValue>& values);
    bool empty();

    static int lastError();
    static std::string_view errorText(int code);  // UTF-8

    ~TableEngine();

private:
    TableEngine();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ovax::storage
