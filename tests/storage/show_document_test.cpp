// Show and catalogue documents: templates byte for byte, schemas, and the storage rules the
// player and the editor rely on.
#include <fcntl.h>
#include <unistd.h>

#include "storage/byte_lock.h"
#include "storage/show_document.h"
#include "storage/text_codec.h"
#include "template_bytes.h"
#include "test_support.h"

namespace ovax::storage::test {
namespace {

// Reads two digits per byte, so "0a1" gives the single byte 10 and the odd last digit is dropped.
// Testing p[0] first keeps p[1] from being read beyond the terminator. A pair that does not start
// as a number makes std::stoi throw.
Bytes fromHex(const char* hex) {
    Bytes bytes;
    for (const char* p = hex; p[0] != 0 && p[1] != 0; p += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    }
    return bytes;
}

using ShowDocument = EngineTest;

TEST_F(ShowDocument, TemplatesAreByteForByteTheKnownFiles) {
    ASSERT_TRUE(WriteShowTemplate(dir.file("new.ovx")));
    EXPECT_EQ(readFile(dir.file("new.ovx")), fromHex(kShowTemplateHex));
    ASSERT_TRUE(EnsureCatalogue(dir.path().string()));
    EXPECT_EQ(readFile(CataloguePath(dir.path().string())), fromHex(kCatalogueTemplateHex));
    // Ties the size constants to the same bytes, so a changed template cannot leave them behind.
    EXPECT_EQ(fromHex(kShowTemplateHex).size(), SHOW_TEMPLATE_SIZE);
    EXPECT_EQ(fromHex(kCatalogueTemplateHex).size(), CATALOGUE_TEMPLATE_SIZE);
}

TEST_F(ShowDocument, FieldNameConstantsAreTheStoredNames) {
    const char* utf8[] = {"环节名称", "播放提示", "文件位置", "时长",     "循环",    "起点",
                          "终点",     "淡入时间", "淡出时间", "主持音量", "歌曲音量"};
    for (int i = 0; i < SHOW_FIELD_COUNT; ++i) {
        EXPECT_EQ(SHOW_FIELDS[i], toStored(utf8[i]));
    }
    EXPECT_EQ(FIELD_LOOPS, SHOW_FIELDS[4]);
    // Compared with raw bytes, so this check does not depend on toStored.
    EXPECT_EQ(FIELD_CATALOGUE_NAME, "\xbb\xb7\xbd\xda");
}

TEST_F(ShowDocument, NewShowHasTheElevenFieldsAndNumbersFromOne) {
    const std::string path = dir.file("new.ovx");
    ASSERT_TRUE(WriteShowTemplate(path));
    ASSERT_TRUE(engine.open(path, "tempfile"));
    EXPECT_EQ(engine.fieldCount(), SHOW_FIELD_COUNT);
    EXPECT_EQ(engine.recordCount(), 0);
    EXPECT_TRUE(CurrentTableIsShow());
    for (int i = 0; i < SHOW_FIELD_COUNT; ++i) {
        EXPECT_EQ(engine.fieldName(i + 1), SHOW_FIELDS[i]);
    }
    ASSERT_TRUE(engine.addBlankRecord());
    // An empty show is 908 bytes, 116 plus 72 for each of eleven fields, so the first record
    // starts there with its number.
    EXPECT_EQ(intAt(readFile(path), 908), 1);
    EXPECT_EQ(readFile(path).size(), 908u + SHOW_RECORD_LENGTH);
}

TEST_F(ShowDocument, ShowFieldsKeepWhatFitsTheirWidth) {
    const std::string path = dir.file("show.ovx");
    ASSERT_TRUE(WriteShowTemplate(path));
    ASSERT_TRUE(engine.open(path, "opened"));
    ASSERT_TRUE(engine.addBlankRecord());
    const std::string longPath = toStored("/音乐/" + std::string(250, 'a'));
    // 199 bytes and a two-byte character make 201, one more than the field holds. The cut falls in
    // the middle of the character.
    const std::string splitPath = std::string(199, 'p') + toStored("环");
    const std::pair<std::string, std::string> cases[] = {
        {FIELD_LOOPS, "100"},       {FIELD_DURATION, "100:05"},
        {FIELD_FILE, longPath},     {FIELD_FILE, splitPath},
        {FIELD_SONG_VOLUME, "100"}, {FIELD_SEGMENT, toStored("新娘出场及新郎求婚")},
    };
    for (const auto& [field, text] : cases) {
        // The width is found through the field's position in SHOW_FIELDS. A case must use one of
        // those names, or the index would run past the end of the widths.
        const std::size_t width = static_cast<std::size_t>(
            SHOW_FIELD_WIDTHS[std::find(SHOW_FIELDS.begin(), SHOW_FIELDS.end(), field) -
                              SHOW_FIELDS.begin()]);
        // Text that is too long is not refused: the write succeeds and keeps the first bytes that
        // fit.
        ASSERT_TRUE(engine.writeField(std::string_view(field), text));
        EXPECT_EQ(engine.readField(std::string_view(field)), text.substr(0, width));
    }
    EXPECT_EQ(engine.readField(std::string_view(FIELD_LOOPS)), "10");
    EXPECT_EQ(engine.readField(std::string_view(FIELD_DURATION)), "100:0");
    // The loop wrote the file field twice, so this sees splitPath: the last byte is the first half
    // of its two-byte character. Readers must cope with such a half.
    EXPECT_EQ(engine.readField(std::string_view(FIELD_FILE)).back(), '\xbb');
}

TEST_F(ShowDocument, ReadShowRowReadsTheElevenFieldsOrFailsOnAForeignTable) {
    const std::string path = dir.file("show.ovx");
    ASSERT_TRUE(WriteShowTemplate(path));
    ASSERT_TRUE(engine.open(path, "opened"));
    std::vector<FieldValue> values = {toStored("入场"), std::string("cue"), std::string("/a.mp3"),
                                      std::string("03:10")};
    values.insert(values.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
    ASSERT_TRUE(engine.addRecord(values));
    ShowRow row;
    ASSERT_TRUE(ReadShowRow(row));
    // ShowRow holds the fields in table order, the same order in which addRecord took them.
    for (std::size_t i = 0; i < row.size(); ++i) {
        EXPECT_EQ(FieldValue(row[i]), values[i]);
    }
    // Creating the catalogue also makes it the current table, so the two calls below look at a
    // table without the show's fields.
    ASSERT_TRUE(EnsureCatalogue(dir.path().string()));  // now current
    EXPECT_FALSE(CurrentTableIsShow());
    EXPECT_FALSE(ReadShowRow(row));
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_SUCH_FIELD);
}

TEST_F(ShowDocument, CatalogueHoldsTheDefaultNamesAndKeepsNumberingWhenRewritten) {
    const std::string folder = dir.path().string();
    ASSERT_TRUE(EnsureCatalogue(folder));
    ASSERT_TRUE(engine.setCurrent(ALIAS_CATALOGUE));
    ASSERT_EQ(engine.recordCount(), 28);
    std::vector<std::string> names;
    for (int r = 1; r <= 28; ++r) {
        ASSERT_TRUE(engine.goTo(r));
        names.push_back(engine.readField(1));
    }
    EXPECT_EQ(fromStored(names.front()), "主持人出场");
    EXPECT_EQ(fromStored(names[3]), "新娘出场及新郎求婚");
    EXPECT_EQ(fromStored(names.back()), "感谢来宾");
    // Removes the records but not the numbering, so the same 28 names come back under new numbers.
    ASSERT_TRUE(engine.empty());
    for (const std::string& name : names) {
        ASSERT_TRUE(engine.addRecord({name}));
    }
    const Bytes file = readFile(CataloguePath(folder));
    // 188 bytes of header and 28 records of 24 bytes, each a four-byte number and a 20-byte name.
    EXPECT_EQ(file.size(), 860u);
    // The numbers run on from 785 to 785 + 27 = 812, and the header's next number at byte 20
    // stands at 813.
    EXPECT_EQ(intAt(file, 188), 785);
    EXPECT_EQ(intAt(file, 188 + 27 * 24), 812);
    EXPECT_EQ(intAt(file, 20), 813);
}

TEST_F(ShowDocument, EnsureCatalogueLeavesAnExistingOrOpenCatalogueAlone) {
    const std::string folder = dir.path().string();
    const std::string path = CataloguePath(folder);
    // One record instead of the default 28, so a rewrite would show in the count.
    writeFile(path, makeTable({{"\xbb\xb7\xbd\xda", 10, 4, 20}}, 24, 1));
    ASSERT_TRUE(EnsureCatalogue(folder));
    EXPECT_EQ(engine.recordCount(), 1);  // not rewritten
    ASSERT_TRUE(WriteShowTemplate(dir.file("o.ovx")));
    ASSERT_TRUE(engine.open(dir.file("o.ovx"), "opened"));
    ASSERT_TRUE(EnsureCatalogue(folder));  // open already: not opened a second time
    // A catalogue that is already open does not become current either, unlike one that
    // EnsureCatalogue has just opened.
    EXPECT_EQ(engine.currentPath(), dir.file("o.ovx"));
    EXPECT_FALSE(EnsureCatalogue(dir.file("no such folder")));
}

TEST_F(ShowDocument, TemplateIsNotWrittenOverAFileSomeoneHolds) {
    const std::string path = dir.file("held.ovx");
    // 188 bytes of header and 100 records of 8 bytes make 988, longer than the 908 of a template.
    // Leftover bytes would show in the size check at the end.
    writeFile(path, makeTable({{"A", 10, 4, 4}}, 8, 100));
    const Bytes before = readFile(path);
    ASSERT_TRUE(engine.open(path, "opened"));
    EXPECT_FALSE(WriteShowTemplate(path));
    engine.close("opened");
    {
        // The engine has closed the file by now, so this refusal can only come from the lock. Byte
        // 16 is where the record count starts.
        const int fd = ::open(path.c_str(), O_RDWR);
        ByteLock lock = ByteLock::acquire(fd, 16, 1, 0);  // another process mid-append
        ASSERT_TRUE(lock);
        EXPECT_FALSE(WriteShowTemplate(path));
        lock.release();
        ::close(fd);
    }
    EXPECT_EQ(readFile(path), before);
    EXPECT_FALSE(WriteShowTemplate(dir.file("missing/new.ovx")));
    ASSERT_TRUE(WriteShowTemplate(path));  // a longer file is replaced whole
    EXPECT_EQ(readFile(path).size(), SHOW_TEMPLATE_SIZE);
}

}  // namespace
}  // namespace ovax::storage::test
