#pragma once
// One WEDB table file: a 112-byte header, the field count and N 72-byte field descriptors,
// then fixed-length records, each starting with its 32-bit record number. All integers are
// little-endian. Opening validates the file and repairs a lost or surplus tail.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/field_value.h"

namespace ovax::storage {

constexpr std::int64_t HEADER_SIZE = 112;
constexpr std::int64_t DESCRIPTOR_SIZE = 72;
constexpr std::int64_t DESCRIPTORS_OFFSET = HEADER_SIZE + 4;
constexpr std::int64_t RECORD_COUNT_OFFSET = 16;
constexpr std::int64_t NEXT_NUMBER_OFFSET = 20;
constexpr std::int64_t RECORD_LENGTH_OFFSET = 24;
constexpr std::uint32_t TABLE_VERSION = 0x00010000;
constexpr std::size_t FIELD_NAME_BYTES = 20;
// The name's terminating zero byte must lie within the first 17 bytes.
constexpr std::size_t FIELD_NAME_MAX = 16;

struct FieldDescriptor {
    std::string name;  // stored bytes without the terminator
    FieldType type = FieldType::Text;
    std::int32_t offset = 0;  // inside the record
    std::int32_t width = 0;   // as stored; consulted for text only
    std::int64_t size = 0;    // bytes the field occupies in the record
};

// ReadOnlyWholeRecords is ReadOnly for a show that cannot be repaired where it lies (read-only
// media, no room or no leave for the copy kept before a repair): a file that holds fewer whole
// records than its header counts opens with the whole ones, and nothing is changed.
enum class OpenMode { ReadWrite, ReadOnly, ReadOnlyWholeRecords };

class TableFile {
public:
    // Opens and validates path; on failure returns null and sets error to the engine code.
    // A writable open repairs the tail: a header count above the whole records present is
    // lowered to them, and the file is cut to exactly the counted records.
    static std::unique_ptr<TableFile> open(const std::string& path, OpenMode mode, int& error);

    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    ~TableFile();

    int fd() const { return fd_; }
    bool readOnly() const { return readOnly_; }
    // True when the header counts more records than the file held whole at open and the file
    // was not repaired: the record count is then never above the whole records present.
    bool countsOnlyWholeRecords() const { return countsOnlyWholeRecords_; }
    const std::array<std::uint8_t, HEADER_SIZE>& header() const { return header_; }
    const std::vector<FieldDescriptor>& fields() const { return fields_; }
    std::int64_t dataStart() const { return dataStart_; }
    std::int32_t recordLength() const { return recordLength_; }
    std::int64_t recordPosition(std::int64_t index) const {
        return dataStart_ + index * recordLength_;
    }

    // Index of the field with this name (ASCII case ignored, double-byte characters compared
    // as they are), or -1.
    int findField(std::string_view name) const;

private:
    TableFile() = default;
    int fd_ = -1;
    bool readOnly_ = false;
    bool countsOnlyWholeRecords_ = false;
    std::array<std::uint8_t, HEADER_SIZE> header_{};
    std::vector<FieldDescriptor> fields_;
    std::int64_t dataStart_ = 0;
    std::int32_t recordLength_ = 0;
};

// Runs inside every open, after the file is opened and before the table lock is taken:
// where a test puts another writer's append. Empty in the program.
void setBeforeTableLockHook(std::function<void()> hook);

// Compares two stored names ignoring the case of ASCII letters; the bytes of a multibyte
// GB18030 character are compared exactly, so its trail bytes are never case-folded.
bool storedNamesEqual(std::string_view a, std::string_view b);

}  // namespace ovax::storage
