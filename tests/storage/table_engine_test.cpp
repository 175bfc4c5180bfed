// The engine's registry, cursor, lookup and error cases.
#include <unistd.h>

#include <thread>

#include "storage/errors.h"
#include "test_support.h"

namespace ovax::storage::test {
namespace {

// A table with one text field "NAME" (width 8) and `records` records.
std::string makeFile(const TempDir& dir, const std::string& name, int records = 0,
                     int firstNumber = 1) {
    // Each record is 12 bytes: a four-byte number and eight bytes of text, filled with "a" in the
    // first record, "b" in the second and so on. One field makes the header 116 + 72 = 188 bytes,
    // which the offsets in the tests below rely on.
    const std::string path = dir.file(name);
    writeFile(path, makeTable({{"NAME", 10, 4, 8}}, 12, records, firstNumber));
    return path;
}

using Engine = EngineTest;

TEST_F(Engine, GoToClampsToTheRecordsThereAre) {
    ASSERT_TRUE(engine.open(makeFile(dir, "three.tbl", 3), "t"));
    // Anything below 1 lands on the first record and anything above the count on the last. Being
    // out of range is not an error, so callers cannot use the result to test whether a record
    // exists.
    const std::pair<int, std::string> cases[] = {{0, "aaaaaaaa"},  {-5, "aaaaaaaa"},
                                                 {1, "aaaaaaaa"},  {2, "bbbbbbbb"},
                                                 {99, "cccccccc"}, {INT32_MIN, "aaaaaaaa"}};
    for (const auto& [n, text] : cases) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(engine.goTo(n));
        EXPECT_EQ(engine.readField(1), text);
    }
}

TEST_F(Engine, ATableWithoutRecordsReadsEmptyAndRefusesWrites) {
    ASSERT_TRUE(engine.open(makeFile(dir, "none.tbl"), "t"));
    // Moving succeeds even with nothing to move to; the lack of a record shows only on reading or
    // writing, with a different code for each.
    EXPECT_TRUE(engine.goTo(1));
    EXPECT_EQ(engine.readField(1), "");
    EXPECT_EQ(TableEngine::lastError(), ERR_SEEK);
    EXPECT_FALSE(engine.writeField(1, std::string("x")));
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_RECORD);
}

TEST_F(Engine, CurrentTableAndCursorsFollowOpenSetCurrentAndClose) {
    const std::string a = makeFile(dir, "a.ovx", 2);
    const std::string b = makeFile(dir, "b.ovx", 3);
    ASSERT_TRUE(engine.open(a, "opened"));
    ASSERT_TRUE(engine.goTo(2));
    ASSERT_TRUE(engine.open(b, "tempfile"));
    EXPECT_EQ(engine.recordCount(), 3);
    EXPECT_EQ(engine.readField(1), "aaaaaaaa");  // a new table starts on its first record
    // Aliases match without regard to case.
    ASSERT_TRUE(engine.setCurrent("OPENED"));
    EXPECT_EQ(engine.readField(1), "bbbbbbbb");  // each table keeps its cursor
    // Closes the current table, here "opened", and makes no other one current. The table under
    // "tempfile" stays open but has to be chosen again.
    engine.close();
    // Zero is also the answer for an empty table, so only the last error tells the two apart.
    EXPECT_EQ(engine.recordCount(), 0);
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_FALSE(engine.setCurrent("opened"));
    EXPECT_EQ(TableEngine::lastError(), ERR_NOT_OPEN);
    EXPECT_TRUE(engine.setCurrent("tempfile"));
}

TEST_F(Engine, ClosingAnotherTableKeepsTheCurrentOne) {
    ASSERT_TRUE(engine.open(makeFile(dir, "a.tbl", 1), "first"));
    ASSERT_TRUE(engine.open(makeFile(dir, "b.tbl", 2), "second"));
    engine.close("first");
    EXPECT_EQ(engine.recordCount(), 2);
    // An unknown name sets the error and changes nothing else.
    engine.close("nothing");
    EXPECT_EQ(TableEngine::lastError(), ERR_NOT_OPEN);
    EXPECT_EQ(engine.recordCount(), 2);
}

TEST_F(Engine, LookupTriesAliasesThenBaseNamesThenPathsNewestFirst) {
    const std::string tempfile = makeFile(dir, "tempfile.ovx", 1);
    const std::string other = makeFile(dir, "other.ovx", 2);
    const std::string third = makeFile(dir, "third.ovx", 3);
    ASSERT_TRUE(engine.open(tempfile, "opened"));
    ASSERT_TRUE(engine.open(other, "tempfileX"));
    ASSERT_TRUE(engine.open(third, "opened"));  // the same alias twice: newest wins
    // No alias equals "tempfile", and "tempfileX" does not count as a partial match, so the base
    // name of the first file decides. "OTHER" is found by base name too, while "TEMPFILEx" is an
    // alias in another case.
    const std::pair<const char*, int> cases[] = {
        {"tempfile", 1}, {"TEMPFILEx", 2}, {"opened", 3}, {"OTHER", 2}};
    for (const auto& [name, count] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine.setCurrent(name));
        EXPECT_EQ(engine.recordCount(), count);
    }
    // The first table's alias is hidden by the newer "opened", but its full path still leads to
    // it.
    ASSERT_TRUE(engine.setCurrent(engine.fullPathFor(tempfile)));
    EXPECT_EQ(engine.recordCount(), 1);
}

TEST_F(Engine, TheProgramsOwnLookupsMatchAliasesOnly) {
    // A file whose base name is an alias the program uses, while that alias is not open.
    const std::string named = makeFile(dir, "connection.ovx", 2);
    ASSERT_TRUE(engine.open(named, "tempfile"));
    EXPECT_TRUE(engine.setCurrent("connection"));  // the general lookup finds it by name
    EXPECT_FALSE(engine.setCurrentAlias("connection"));
    EXPECT_EQ(TableEngine::lastError(), ERR_NOT_OPEN);
    // Nothing is open under this alias, so the call must leave alone the file that merely has that
    // base name.
    engine.closeAlias("connection");
    EXPECT_TRUE(engine.isOpen(named));
    EXPECT_TRUE(engine.setCurrentAlias("TEMPFILE"));
    EXPECT_EQ(engine.recordCount(), 2);

    // Two tables under one alias: closing by file leaves the other.
    const std::string second = makeFile(dir, "second.ovx", 3);
    ASSERT_TRUE(engine.open(second, "tempfile"));
    // The path is brought to its plain form before it is compared, so the detour through "sub"
    // still means connection.ovx, although no such folder was made.
    engine.closeFile(dir.file("sub/../connection.ovx"));
    EXPECT_FALSE(engine.isOpen(named));
    // With the first table gone, the shared alias leads to the second one and its three records.
    ASSERT_TRUE(engine.setCurrentAlias("tempfile"));
    EXPECT_EQ(engine.recordCount(), 3);
    engine.closeAlias("tempfile");
    EXPECT_FALSE(engine.isOpen(second));
}

TEST_F(Engine, IsOpenComparesFullPathsNeverAliases) {
    const std::string b = makeFile(dir, "b.ovx");
    ASSERT_TRUE(engine.open(b, "tempfile"));
    EXPECT_FALSE(engine.isOpen("tempfile"));
    EXPECT_TRUE(engine.isOpen(b));
    EXPECT_TRUE(engine.isOpen(dir.file("sub/../b.ovx")));
    const std::string cwd = std::filesystem::current_path();
    // The working folder belongs to the whole process and is put back below. The checks in between
    // use EXPECT, because a failed ASSERT would return before that and leave later tests in the
    // wrong folder.
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(engine.isOpen("b.ovx"));
    EXPECT_FALSE(engine.isOpen("b"));  // that is b.EDB
    std::filesystem::current_path(cwd);
}

TEST_F(Engine, OpeningAFileTwiceFailsAndKeepsTheFirst) {
    const std::string a = makeFile(dir, "a.ovx", 2);
    ASSERT_TRUE(engine.open(a, "opened"));
    // The same file spelled another way is recognised, and a different alias does not help. The
    // failed open leaves the current table as it was.
    EXPECT_FALSE(engine.open(dir.file("./a.ovx"), "other"));
    EXPECT_EQ(TableEngine::lastError(), ERR_ALREADY_OPEN);
    EXPECT_EQ(engine.currentPath(), a);
    EXPECT_TRUE(engine.setCurrent("opened"));
}

TEST_F(Engine, OpenReportsBadNamesAliasesAndFiles) {
    const std::string good = makeFile(dir, "good.tbl");
    makeFile(dir, "plain.EDB");
    std::filesystem::create_directory(dir.file("folder.tbl"));
    struct Case {
        std::string name;
        std::string alias;
        int code;
    };
    // The order matters, since tables opened here stay open. The bad aliases are tried before
    // good.tbl is opened under a valid one, and the last case needs the one before it: "plain" and
    // "plain." both lead to plain.EDB, so the second is already open. Aliases may not start with a
    // digit or contain a dash or a space, but other scripts are allowed and so is an empty alias.
    const Case cases[] = {
        {"", "t", ERR_FILE_NOT_FOUND},
        {dir.file("missing.tbl"), "t", ERR_FILE_NOT_FOUND},
        {dir.file("good.tbl/x.tbl"), "t", ERR_BAD_PATH},
        {dir.file("folder.tbl"), "t", ERR_ACCESS_DENIED},
        {good, "1st", ERR_BAD_ALIAS},
        {good, "a-b", ERR_BAD_ALIAS},
        {good, "a b", ERR_BAD_ALIAS},
        {good, "别名1", ERR_OK},
        {dir.file("plain"), "", ERR_OK},  // no extension: .EDB
        {dir.file("plain."), "x", ERR_ALREADY_OPEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " / " + c.alias);
        // The result and the error code must agree: open returns true just when the code is
        // ERR_OK.
        EXPECT_EQ(engine.open(c.name, c.alias), c.code == ERR_OK);
        EXPECT_EQ(TableEngine::lastError(), c.code);
    }
}

TEST_F(Engine, EveryOperationNeedsACurrentTable) {
    EXPECT_EQ(engine.recordCount(), 0);
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_EQ(engine.fieldCount(), 0);
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_FALSE(engine.goTo(1));
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_EQ(engine.readField(1), "");
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_FALSE(engine.writeField(1, std::string("x")));
    // Writing a field reports ERR_NOT_OPEN where the other calls here report ERR_NO_CURRENT, so a
    // caller cannot test for one code alone.
    EXPECT_EQ(TableEngine::lastError(), ERR_NOT_OPEN);
    EXPECT_FALSE(engine.addBlankRecord());
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_FALSE(engine.addRecord({std::string("x")}));
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
    EXPECT_FALSE(engine.empty());
    EXPECT_EQ(TableEngine::lastError(), ERR_NO_CURRENT);
}

TEST_F(Engine, AMissingFieldIsAnErrorTheCallerHandles) {
    ASSERT_TRUE(engine.open(makeFile(dir, "a.tbl", 1), "t"));
    // A field is given by name or by a number counted from 1. The table has one field, so 0, 2 and
    // -1 all miss it.
    const FieldRef missing[] = {std::string_view("NOSUCH"), 0, 2, -1};
    for (const FieldRef& field : missing) {
        EXPECT_EQ(engine.readField(field), "");
        EXPECT_EQ(TableEngine::lastError(), ERR_NO_SUCH_FIELD);
        EXPECT_EQ(TableEngine::errorText(TableEngine::lastError()), "指定字段不存在");
        EXPECT_FALSE(engine.writeField(field, std::string("x")));
        EXPECT_EQ(TableEngine::lastError(), ERR_NO_SUCH_FIELD);
    }
    // Names match without regard to case, and a successful read sets the last error back to
    // ERR_OK.
    EXPECT_EQ(engine.readField("name"), "aaaaaaaa");  // the process goes on
    EXPECT_EQ(TableEngine::lastError(), ERR_OK);
}

TEST_F(Engine, EmptyKeepsTheRecordNumberingGoing) {
    // The 28 records carry the numbers 757 to 784, which makes 785 the next one.
    const std::string path = makeFile(dir, "n.tbl", 28, 757);
    ASSERT_TRUE(engine.open(path, "t"));
    // Puts the cursor on a record that is about to vanish, so the read further down shows that
    // adding a record moves it.
    ASSERT_TRUE(engine.goTo(5));
    ASSERT_TRUE(engine.empty());
    EXPECT_EQ(engine.recordCount(), 0);
    // The file is cut back to its header; the old records do not stay behind it.
    EXPECT_EQ(readFile(path).size(), 116u + 72);
    ASSERT_TRUE(engine.addBlankRecord());
    ASSERT_TRUE(engine.addRecord({std::string("second")}));
    EXPECT_EQ(engine.readField(1), "second");  // the cursor is on the new record
    const Bytes file = readFile(path);
    // Byte 16 holds the record count and byte 20 the next number. The two new records start at 188
    // and 188 + 12 = 200.
    EXPECT_EQ(intAt(file, 16), 2);
    EXPECT_EQ(intAt(file, 20), 787);
    EXPECT_EQ(intAt(file, 188), 785);
    EXPECT_EQ(intAt(file, 200), 786);
    EXPECT_EQ(Bytes(file.begin() + 192, file.begin() + 200), Bytes(8, 0));  // blank record
}

TEST_F(Engine, AddRecordChecksEveryValueBeforeWriting) {
    writeFile(dir.file("two.tbl"), makeTable({{"A", 10, 4, 4}, {"B", 3, 8, 0}}, 12));
    ASSERT_TRUE(engine.open(dir.file("two.tbl"), "t"));
    // The first value would fit, but the second cannot become a number. Nothing may be added, or a
    // record with half its values would remain.
    EXPECT_FALSE(engine.addRecord({std::string("ok"), std::string("not a number")}));
    EXPECT_EQ(TableEngine::lastError(), ERR_TYPE_MISMATCH);
    EXPECT_EQ(engine.recordCount(), 0);
    // Further values are ignored, omitted ones stay zero.
    ASSERT_TRUE(engine.addRecord({std::string("abcdef"), std::int64_t{9}, std::string("x")}));
    ASSERT_TRUE(engine.addRecord({std::string("z")}));
    ASSERT_TRUE(engine.goTo(1));
    // "abcdef" was cut to the four bytes of the field.
    EXPECT_EQ(engine.readField("a"), "abcd");
    EXPECT_EQ(engine.readField("b"), "9");
    ASSERT_TRUE(engine.goTo(2));
    EXPECT_EQ(engine.readField("b"), "0");
}

TEST_F(Engine, NegativeStoredCountsAndNumbersAreTreatedAsTheirLimits) {
    // A negative next record number is refused at open, but another process may write one.
    const std::string path = makeFile(dir, "n.tbl", 1);
    ASSERT_TRUE(engine.open(path, "t"));
    Bytes file = readFile(path);
    // Changes the next record number in the file while the table is open, which gets past the
    // check made at open.
    putInt(file, 20, -7);
    writeFile(path, file);
    ASSERT_TRUE(engine.addBlankRecord());
    // The new record is the second, so its number is at 188 + 12 = 200. It is 1, not -7.
    EXPECT_EQ(intAt(readFile(path), 116 + 72 + 12), 1);
    // file is still the copy made before the record was added. Writing it back also takes that
    // record away, and the negative count reads as zero.
    putInt(file, 16, -3);
    writeFile(path, file);
    EXPECT_EQ(engine.recordCount(), 0);
}

TEST_F(Engine, RecordsAppendedByAnotherWriterAreSeenAtOnce) {
    const std::string path = makeFile(dir, "shared.tbl", 1);
    ASSERT_TRUE(engine.open(path, "t"));
    const Bytes more = makeTable({{"NAME", 10, 4, 8}}, 12, 2);
    // Replaces the file behind the engine's back with one that holds two records. The count has to
    // come from the file at each call, not from what was read at open.
    writeFile(path, more);
    EXPECT_EQ(engine.recordCount(), 2);
    ASSERT_TRUE(engine.goTo(2));
    EXPECT_EQ(engine.readField(1), "bbbbbbbb");
}

TEST_F(Engine, TheLastErrorBelongsToEachThread) {
    EXPECT_FALSE(engine.open(dir.file("missing.tbl"), "t"));
    int seenByOtherThread = 1;
    std::thread other([&] {
        seenByOtherThread = TableEngine::lastError();
        // Sets an error in the other thread after it has read its own. The check after the join
        // shows that this does not replace the first thread's code.
        engine.setCurrent("nothing");
    });
    other.join();
    EXPECT_EQ(seenByOtherThread, ERR_OK);
    EXPECT_EQ(TableEngine::lastError(), ERR_FILE_NOT_FOUND);
}

TEST(ErrorTexts, CoverTheEngineCodes) {
    EXPECT_EQ(TableEngine::errorText(ERR_NOT_A_TABLE), "指定文件不是数据库文件");
    EXPECT_EQ(TableEngine::errorText(ERR_NO_CURRENT), "未设置当前数据库");
    // A code without a text of its own gets a general one rather than an empty string.
    EXPECT_EQ(TableEngine::errorText(-999), "未知错误");
}

}  // namespace
}  // namespace ovax::storage::test
