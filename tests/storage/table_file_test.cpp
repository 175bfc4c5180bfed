// Layout, validation and repair at open, field types and text storage of table files.
#include <cmath>
#include <functional>

#include "storage/errors.h"
#include "storage/table_file.h"
#include "test_support.h"

namespace ovax::storage::test {
namespace {

// One text field "NAME" of width 8 at offset 4: record length 12.
Bytes smallTable(std::int32_t records = 0) {
    // Header (116 bytes) and descriptor (72) make 188 bytes, and each record adds 12, so
    // smallTable(2) has 212. The field ends exactly at the record's end, so moving it by one byte
    // already breaks the table.
    return makeTable({{"NAME", 10, 4, 8}}, 12, records);
}

// One way to break a valid table: spoil edits the file image in place, and open must then report
// code.
struct RefusedCase {
    const char* what;
    std::function<void(Bytes&)> spoil;
    int code;
};

class TableFileOpen : public EngineTest {};

TEST_F(TableFileOpen, RefusesBadFilesWithTheirCodeAndLeavesThemUnchanged) {
    // Offsets used below: 4 version, 16 record count, 20 next record number, 24 record length, 112
    // field count. The descriptor starts at 116, with its type at +20, field offset at +24 and
    // width at +28. Field offset 5 with width 8 ends at 13, past the 12-byte record.
    const RefusedCase cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, ERR_NOT_A_TABLE},
        {"header of 111 bytes", [](Bytes& b) { b.resize(111); }, ERR_NOT_A_TABLE},
        {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, ERR_NOT_A_TABLE},
        {"password variant", [](Bytes& b) { b[1] = 'C'; }, ERR_PASSWORD},
        {"record length 0", [](Bytes& b) { putInt(b, 24, 0); }, ERR_NOT_A_TABLE},
        {"negative record count", [](Bytes& b) { putInt(b, 16, -1); }, ERR_NOT_A_TABLE},
        {"next record number 0", [](Bytes& b) { putInt(b, 20, 0); }, ERR_NOT_A_TABLE},
        {"version 0x00010001", [](Bytes& b) { putInt(b, 4, 0x00010001); }, ERR_VERSION},
        {"no field count", [](Bytes& b) { b.resize(114); }, ERR_NOT_A_TABLE},
        {"field count 0", [](Bytes& b) { putInt(b, 112, 0); }, ERR_NOT_A_TABLE},
        {"huge field count", [](Bytes& b) { putInt(b, 112, -1); }, ERR_NOT_A_TABLE},
        {"descriptors cut short", [](Bytes& b) { b.resize(150); }, ERR_NOT_A_TABLE},
        {"name without terminator in 17 bytes",
         [](Bytes& b) { std::memset(b.data() + 116, 'N', 17); }, ERR_NOT_A_TABLE},
        {"negative field offset", [](Bytes& b) { putInt(b, 116 + 24, -1); }, ERR_NOT_A_TABLE},
        {"type 0", [](Bytes& b) { putInt(b, 116 + 20, 0); }, ERR_NOT_A_TABLE},
        {"type 13", [](Bytes& b) { putInt(b, 116 + 20, 13); }, ERR_NOT_A_TABLE},
        {"text width 0", [](Bytes& b) { putInt(b, 116 + 28, 0); }, ERR_NOT_A_TABLE},
        {"huge text width", [](Bytes& b) { putInt(b, 116 + 28, 0x7FFFFFFF); }, ERR_NOT_A_TABLE},
        {"field past the record end", [](Bytes& b) { putInt(b, 116 + 24, 5); }, ERR_NOT_A_TABLE},
        // The size check comes before the descriptor check, yet a refused file is not cut.
        {"bad descriptor behind a lost tail",
         [](Bytes& b) {
             // Of 212 bytes 207 remain: one whole record and 7 stray bytes against a count of 2. A
             // repair done before the descriptors were checked would cut the file to 200 bytes and
             // fail the comparison below.
             putInt(b, 116 + 20, 0);
             b.resize(b.size() - 5);
         },
         ERR_NOT_A_TABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = smallTable(2);
        c.spoil(bytes);
        const std::string path = dir.file("bad.tbl");
        writeFile(path, bytes);
        EXPECT_FALSE(engine.open(path, "t"));
        EXPECT_EQ(TableEngine::lastError(), c.code);
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(engine.fieldCount(), 0);  // nothing became current
    }
}

// makeTable leaves the rest of the 20-byte name slot zero, so byte 17 ends this 16-character name.
// Seventeen bytes without a zero are refused above.
TEST_F(TableFileOpen, AcceptsOlderVersionsAndSixteenByteNames) {
    Bytes bytes = makeTable({{"ABCDEFGHIJKLMNOP", 10, 4, 8}}, 12);
    putInt(bytes, 4, 1);
    writeFile(dir.file("old.tbl"), bytes);
    ASSERT_TRUE(engine.open(dir.file("old.tbl"), "t"));
    EXPECT_EQ(engine.fieldName(1), "ABCDEFGHIJKLMNOP");
}

TEST_F(TableFileOpen, FileOfOnlyHeaderAndDescriptorsIsAnEmptyTable) {
    const Bytes bytes = makeTable({{"A", 10, 4, 4}, {"B", 10, 8, 4}}, 12);
    ASSERT_EQ(bytes.size(), 116u + 72 * 2);
    writeFile(dir.file("e.tbl"), bytes);
    ASSERT_TRUE(engine.open(dir.file("e.tbl"), "t"));
    EXPECT_EQ(engine.fieldCount(), 2);
    EXPECT_EQ(engine.recordCount(), 0);
    EXPECT_EQ(readFile(dir.file("e.tbl")), bytes);
}

TEST_F(TableFileOpen, LostTailLowersTheCountAndCutsStrayBytes) {
    // Counted 28, but only 27 whole records and 10 stray bytes are there.
    Bytes bytes = smallTable(28);
    // 524 bytes become 522: 188, then 27 * 12 = 324, then 10 left over.
    bytes.resize(bytes.size() - 12 + 10);
    const std::string path = dir.file("lost.tbl");
    writeFile(path, bytes);
    ASSERT_TRUE(engine.open(path, "t"));
    EXPECT_EQ(engine.recordCount(), 27);
    const Bytes after = readFile(path);
    EXPECT_EQ(intAt(after, 16), 27);
    EXPECT_EQ(after.size(), 116u + 72 + 27 * 12);
    EXPECT_EQ(intAt(after, 20), 29);  // the next record number is left alone
}

TEST_F(TableFileOpen, SurplusRecordsAreCutToTheCount) {
    Bytes bytes = smallTable(5);
    // Only the count changes; all five records are still in the image. The expected file is
    // therefore the same image without its last 24 bytes, with the next record number still 6.
    putInt(bytes, 16, 3);
    const std::string path = dir.file("surplus.tbl");
    writeFile(path, bytes);
    ASSERT_TRUE(engine.open(path, "t"));
    EXPECT_EQ(engine.recordCount(), 3);
    EXPECT_EQ(readFile(path), Bytes(bytes.begin(), bytes.end() - 2 * 12));
}

TEST_F(TableFileOpen, ReadOnlyOpenRefusesALostTailAndNeverWrites) {
    Bytes bytes = smallTable(3);
    // One missing byte leaves the third record incomplete. A writable open would lower the count
    // to 2, but that means writing, so the read-only open has to fail.
    bytes.resize(bytes.size() - 1);
    const std::string path = dir.file("ro.tbl");
    writeFile(path, bytes);
    EXPECT_FALSE(engine.open(path, "t", OpenMode::ReadOnly));
    EXPECT_EQ(TableEngine::lastError(), ERR_FILE_SIZE);
    bytes.push_back(0);
    bytes.push_back(0);  // one surplus byte now
    writeFile(path, bytes);
    ASSERT_TRUE(engine.open(path, "t", OpenMode::ReadOnly));
    EXPECT_EQ(engine.recordCount(), 3);
    EXPECT_FALSE(engine.addBlankRecord());
    EXPECT_EQ(readFile(path), bytes);
}

// Twelve fields, one of each type, back to back after the record number.
std::vector<FieldSpec> allTypes() {
    std::vector<FieldSpec> fields;
    const int sizes[] = {1, 2, 4, 8, 4, 8, 1, 8, 4, 6, 4, 4};
    std::int32_t offset = 4;
    for (std::uint32_t type = 1; type <= 12; ++type) {
        const int size = sizes[type - 1];
        // Width matters for text only. The other types get 99, more than the whole 58-byte record,
        // so a bounds check that used it for them would refuse the table.
        fields.push_back({"F" + std::to_string(type), type, offset, type == 10 ? size : 99});
        offset += size;
    }
    return fields;
}

TEST_F(TableFileOpen, EveryFieldTypeStoresItsValue) {
    writeFile(dir.file("types.tbl"), makeTable(allTypes(), 4 + 54));
    ASSERT_TRUE(engine.open(dir.file("types.tbl"), "t"));
    ASSERT_TRUE(engine.addBlankRecord());
    struct Case {
        int field;
        FieldValue written;
        FieldValue read;
    };
    // The cases share one record and run in order, each read back before the next write, so a
    // field can appear twice. Real fields accept integers (3 reads as 3.0), and the text loses
    // what exceeds its 6 bytes.
    const Case cases[] = {
        {1, std::int64_t{200}, std::int64_t{200}},
        {1, std::int64_t{300}, std::int64_t{255}},  // saturated to the byte
        {2, std::int64_t{-1234}, std::int64_t{-1234}},
        {3, 7.9, std::int64_t{7}},  // reals are cut toward zero
        {4, std::int64_t{-5'000'000'000}, std::int64_t{-5'000'000'000}},
        {5, 0.5, 0.5},
        {6, std::int64_t{3}, 3.0},
        {7, true, true},
        {8, 40690.5, 40690.5},
        {8, 1e9, 2958465.0},  // date-times read back clamped
        {9, std::int64_t{77}, std::int64_t{77}},
        {10, std::string("abcdefgh"), std::string("abcdef")},
        {11, std::int64_t{12}, std::int64_t{12}},
        {12, std::int64_t{-3}, std::int64_t{-3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(engine.writeField(c.field, c.written));
        EXPECT_EQ(engine.readValue(c.field), c.read);
    }
    EXPECT_EQ(engine.readField(2), "-1234");
    EXPECT_EQ(engine.readField(7), "1");
    EXPECT_EQ(engine.fieldType(12), FieldType::Memo);
}

TEST_F(TableFileOpen, ValuesOfTheWrongKindAreRefused) {
    writeFile(dir.file("types.tbl"), makeTable(allTypes(), 4 + 54));
    ASSERT_TRUE(engine.open(dir.file("types.tbl"), "t"));
    ASSERT_TRUE(engine.addBlankRecord());
    // Integers and reals convert into each other, but other kinds do not mix: here an integer goes
    // to a text field, text to an integer field, an integer to a boolean field and a boolean to a
    // real field.
    const std::pair<int, FieldValue> cases[] = {
        {10, std::int64_t{5}}, {3, std::string("5")}, {7, std::int64_t{1}}, {6, false}};
    for (const auto& [field, value] : cases) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(engine.writeField(field, value));
        EXPECT_EQ(TableEngine::lastError(), ERR_TYPE_MISMATCH);
    }
}

TEST_F(TableFileOpen, AnyNonZeroByteReadsAsTrue) {
    Bytes bytes = makeTable({{"B", 7, 4, 0}}, 5, 1);
    // The 5-byte record is a 4-byte number and the boolean, so the file's last byte is the field
    // itself.
    bytes.back() = 0x7F;
    writeFile(dir.file("b.tbl"), bytes);
    ASSERT_TRUE(engine.open(dir.file("b.tbl"), "t"));
    EXPECT_EQ(engine.readValue(1), FieldValue(true));
}

TEST_F(TableFileOpen, TextsAreCutAndPaddedByBytes) {
    writeFile(dir.file("text.tbl"), makeTable({{"T", 10, 4, 20}, {"N", 10, 24, 4}}, 28));
    ASSERT_TRUE(engine.open(dir.file("text.tbl"), "t"));
    ASSERT_TRUE(engine.addBlankRecord());
    const std::string twenty(20, 'x');
    const std::string half = std::string(19, 'y') + "\xbb\xb7";  // a GBK character at 19
    // The last case must stay last, because the byte checks at the end expect "ab" in the field.
    // Its zero byte ends the text, so "cd" must not reach the file.
    const std::pair<std::string, std::string> cases[] = {
        {twenty, twenty},
        {twenty + "zzzzz", twenty},
        {half, half.substr(0, 20)},  // its lead byte stays as the last byte
        {"", ""},
        {std::string("ab\0cd", 5), "ab"},
    };
    for (const auto& [written, read] : cases) {
        ASSERT_TRUE(engine.writeField(1, written));
        EXPECT_EQ(engine.readField(1), read);
    }
    // "1234" fills all four bytes and leaves no terminator, so the read has to stop at the field's
    // width.
    ASSERT_TRUE(engine.writeField(2, std::string("12345")));
    EXPECT_EQ(engine.readField(2), "1234");
    ASSERT_TRUE(engine.writeField(2, std::string()));
    // The table is still open, so the writes must already have reached the file. Its only record
    // comes last: N is the final 4 bytes and T the 20 before them.
    const Bytes file = readFile(dir.file("text.tbl"));
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), Bytes(4, 0));
    EXPECT_EQ(Bytes(file.end() - 24, file.end() - 22), Bytes({'a', 'b'}));
    EXPECT_EQ(Bytes(file.end() - 22, file.end() - 4), Bytes(18, 0));
}

// The second byte of a GBK character can fall in the range of ASCII letters, so folding case byte
// by byte would make different names equal.
TEST(StoredNames, IgnoreAsciiCaseButCompareDoubleByteCharactersExactly) {
    EXPECT_TRUE(storedNamesEqual("Name", "nAME"));
    EXPECT_FALSE(storedNamesEqual("Name", "Names"));
    // 0x81 0x41 and 0x81 0x61 are two different GBK characters, not "A" and "a".
    EXPECT_FALSE(storedNamesEqual("\x81\x41", "\x81\x61"));
    // Case is ignored again for the plain letter after the two-byte character.
    EXPECT_TRUE(storedNamesEqual("\x81\x41x", "\x81\x41X"));
    // A four-byte GB18030 character whose last bytes look like digits and letters.
    EXPECT_FALSE(storedNamesEqual("\x81\x30\x81\x41", "\x81\x30\x81\x61"));
}

}  // namespace
}  // namespace ovax::storage::test
