/*
 * Lets a test build a table file as raw bytes, open it through the engine and compare what is on
 * disk afterwards. makeTable gives a well-formed image, putInt changes single numbers in it, and
 * writeFile and readFile move whole images to and from the test's own folder. The engine is one
 * shared instance, so the fixture closes its tables around each test.
 */
#pragma once
// Small helpers for the storage tests: a temporary folder, whole-file reads and writes, and
// a builder for table files of any shape.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "storage/table_engine.h"

namespace ovax::storage::test {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "ovax-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    // Truncating lets a test reuse a path: a shorter image leaves no old tail behind.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::int32_t intAt(const Bytes& bytes, std::size_t at) {
    std::int32_t value = 0;
    // Copied because the offset may be unaligned; the caller must keep all four bytes inside the
    // image.
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

inline void putInt(Bytes& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

struct FieldSpec {
    std::string name;
    std::uint32_t type = 10;
    std::int32_t offset = 4;
    std::int32_t width = 0;
};

// A table file laid out by hand: header, descriptors, then `records` records whose bytes
// are the record number followed by the byte value 'a' + record index.
inline Bytes makeTable(const std::vector<FieldSpec>& fields, std::int32_t recordLength,
                       std::int32_t records = 0, std::int32_t firstNumber = 1) {
    // Bytes not set below stay zero, which also terminates names shorter than 20 bytes.
    Bytes bytes(116 + 72 * fields.size(), 0);
    std::memcpy(bytes.data(), "WEDB", 4);
    putInt(bytes, 4, 0x00010000);
    putInt(bytes, 16, records);
    putInt(bytes, 20, firstNumber + records);
    putInt(bytes, 24, recordLength);
    putInt(bytes, 112, static_cast<std::int32_t>(fields.size()));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t at = 116 + 72 * i;
        std::memcpy(bytes.data() + at, fields[i].name.data(),
                    std::min<std::size_t>(fields[i].name.size(), 20));
        putInt(bytes, at + 20, static_cast<std::int32_t>(fields[i].type));
        putInt(bytes, at + 24, fields[i].offset);
        putInt(bytes, at + 28, fields[i].width);
    }
    for (std::int32_t r = 0; r < records; ++r) {
        // The fill comes first, then the number overwrites the first 4 bytes, so recordLength must
        // be at least 4. With length 12, record 0 is the number 1 and eight 'a' bytes.
        Bytes record(static_cast<std::size_t>(recordLength), static_cast<std::uint8_t>('a' + r));
        putInt(record, 0, firstNumber + r);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Each test starts and ends with no table open.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { TableEngine::instance().closeAll(); }
    // This body runs before dir is destroyed, so tables are closed before their folder is removed.
    ~EngineTest() override { TableEngine::instance().closeAll(); }
    TableEngine& engine = TableEngine::instance();
    TempDir dir;
};

}  // namespace ovax::storage::test
