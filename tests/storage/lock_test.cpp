// Byte-range locks between tables: another holder of a range makes an operation wait or
// fail, as two processes would, even when both tables live in this process.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "storage/byte_lock.h"
#include "storage/errors.h"
#include "storage/table_file.h"
#include "test_support.h"

namespace ovax::storage::test {
namespace {

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Another open file description of the same file, as another process would have.
class OtherHolder {
public:
    explicit OtherHolder(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {}
    ~OtherHolder() { ::close(fd_); }
    ByteLock lock(std::int64_t start, std::int64_t length) {
        return ByteLock::acquire(fd_, start, length, 0);
    }

private:
    int fd_;
};

class Locks : public EngineTest {
protected:
    Locks() {
        writeFile(path, makeTable({{"NAME", 10, 4, 8}}, 12, 2));
        std::filesystem::create_symlink(path, link);
    }
    const std::string path = dir.file("t.tbl");
    const std::string link = dir.file("link.tbl");
    static constexpr std::int64_t kRecord2 = 116 + 72 + 12;
};

TEST_F(Locks, RetrySleepIsTwentyToThirtyNineMilliseconds) {
    for (int i = 0; i < 50; ++i) {
        const int ms = lockRetrySleepMs();
        EXPECT_GE(ms, 20);
        EXPECT_LE(ms, 39);
    }
}

TEST_F(Locks, ALockedRecordFailsReadsAndWritesAtOnce) {
    ASSERT_TRUE(engine.open(path, "t"));
    ASSERT_TRUE(engine.goTo(2));
    OtherHolder other(path);
    ByteLock held = other.lock(kRecord2, 1);
    ASSERT_TRUE(held);
    const auto start = Clock::now();
    EXPECT_EQ(engine.readField(1), "");
    EXPECT_EQ(TableEngine::lastError(), ERR_LOCK);
    EXPECT_FALSE(engine.writeField(1, std::string("x")));
    EXPECT_EQ(TableEngine::lastError(), ERR_LOCK);
    EXPECT_LT(msSince(start), 1000);  // no retry: far below the 2 s wait
    ASSERT_TRUE(engine.goTo(1));      // another record is free
    EXPECT_EQ(engine.readField(1), "aaaaaaaa");
    held.release();
    ASSERT_TRUE(engine.goTo(2));
    EXPECT_EQ(engine.readField(1), "bbbbbbbb");
}

TEST_F(Locks, RecordCountWaitsTwoSecondsForTheCountLock) {
    ASSERT_TRUE(engine.open(path, "t"));
    OtherHolder other(path);
    ByteLock held = other.lock(COUNT_LOCK_OFFSET, 1);
    ASSERT_TRUE(held);
    auto start = Clock::now();
    EXPECT_EQ(engine.recordCount(), 0);
    EXPECT_EQ(TableEngine::lastError(), ERR_LOCK);
    EXPECT_GE(msSince(start), 2000);
    EXPECT_LT(msSince(start), 3000);

    // Appending does not wait for it.
    start = Clock::now();
    EXPECT_FALSE(engine.addBlankRecord());
    EXPECT_EQ(TableEngine::lastError(), ERR_LOCK);
    EXPECT_LT(msSince(start), 1000);  // no retry: far below the 2 s wait

    // Released while Go to waits: Go to goes on.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held.release();
    });
    start = Clock::now();
    EXPECT_TRUE(engine.goTo(2));
    releaser.join();
    EXPECT_GE(msSince(start), 250);
    EXPECT_LT(msSince(start), 1900);
    EXPECT_EQ(engine.readField(1), "bbbbbbbb");
}

TEST_F(Locks, TwoTablesOnOneFileInOneProcessExcludeEachOther) {
    ASSERT_TRUE(engine.open(path, "first"));
    ASSERT_TRUE(engine.open(link, "second"));  // the same file under another path
    // Locks belong to open file descriptions, not to the process: a lock held through
    // another description of this process refuses the table just as another process would.
    OtherHolder other(link);
    ByteLock whole = other.lock(0, WHOLE_TABLE_LENGTH);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(engine.setCurrent("first"));
    EXPECT_FALSE(engine.empty());
    EXPECT_EQ(TableEngine::lastError(), ERR_LOCK);
    whole.release();

    ASSERT_TRUE(engine.addRecord({std::string("third")}));
    ASSERT_TRUE(engine.setCurrent("second"));
    EXPECT_EQ(engine.recordCount(), 3);  // nothing cached: the other table's append is seen
    ASSERT_TRUE(engine.goTo(3));
    EXPECT_EQ(engine.readField(1), "third");
}

TEST_F(Locks, OpenFailsWhileAnyPartOfTheTableIsLocked) {
    OtherHolder other(path);
    ByteLock held = other.lock(kRecord2, 1);
    EXPECT_FALSE(engine.open(path, "t"));
    EXPECT_EQ(TableEngine::lastError(), ERR_LOCK);
    held.release();
    EXPECT_TRUE(engine.open(path, "t"));
}

// Another writer appends after an open has opened the file but before it holds the table
// lock: the open must see the new record as a whole record, not as a tail to cut off.
TEST_F(Locks, ARecordAppendedJustBeforeAnOpenTakesItsLockSurvivesTheOpen) {
    ASSERT_TRUE(engine.open(link, "writer"));
    bool appended = false;
    setBeforeTableLockHook([&] {
        appended = engine.setCurrent("writer") && engine.addRecord({std::string("third")});
    });
    const bool opened = engine.open(path, "reader");
    setBeforeTableLockHook({});
    ASSERT_TRUE(appended);
    ASSERT_TRUE(opened);
    EXPECT_EQ(engine.recordCount(), 3);
    ASSERT_TRUE(engine.goTo(3));
    EXPECT_EQ(engine.readField(1), "third");
    const Bytes bytes = readFile(path);
    EXPECT_EQ(intAt(bytes, 16), 3);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(kRecord2 + 2 * 12));
}

}  // namespace
}  // namespace ovax::storage::test
