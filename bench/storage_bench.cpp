// Table engine speed on a show of 1,000 rows, against the floor of doing the same file work
// by hand: the record lock, one pread or pwrite of the field's bytes, the unlock.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "storage/byte_lock.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"

namespace {

using namespace ovax::storage;

// Times the table engine's field reads, field writes, record counts and appends, with hand-written
// file access as the floor for the reads and writes. The timed engine calls take no alias, so they
// work on whichever table is current; the benchmarks that share the fixture therefore select it
// before their loops. The raw ones bypass the engine and reach the same file through the fixture's
// own descriptor. Appending uses a separate file, so the shared show keeps its 1,000 rows.
constexpr int kRows = 1000;
constexpr int kRow = 500;
constexpr const char* kAlias = "storagebench";

// A 1,000-row show in a temporary folder, open in the engine, removed at exit.
class BenchShow {
public:
    BenchShow() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ovax-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        path_ = (folder_ / "bench.ovx").string();
        WriteShowTemplate(path_);
        TableEngine& engine = TableEngine::instance();
        engine.open(path_, kAlias);
        std::vector<FieldValue> row = {std::string("segment"), std::string("cue"),
                                       std::string("/home/user/Music/wedding/entrance.mp3"),
                                       std::string("03:25")};
        // The four values above fill the leading fields and the defaults follow them, so the order
        // must match the show's field order.
        row.insert(row.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
        for (int i = 0; i < kRows; ++i) {
            engine.addRecord(row);
        }
        // A second descriptor on the file the engine has open; it needs write access for
        // BM_RawLockedWrite.
        fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~BenchShow() {
        ::close(fd_);
        TableEngine::instance().close(kAlias);
        std::filesystem::remove_all(folder_);
    }

    // Makes the show current with its cursor on kRow.
    void select() const {
        // goTo names no table, so the show has to be current first.
        TableEngine::instance().setCurrent(kAlias);
        TableEngine::instance().goTo(kRow);
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    std::int64_t recordAt(int row) const {
        // Rows count from 1: row 1 starts at byte 908, and row 500 lies 499 record lengths further
        // on.
        return 908 + std::int64_t{row - 1} * SHOW_RECORD_LENGTH;
    }

private:
    std::filesystem::path folder_;
    std::string path_;
    int fd_ = -1;
};

BenchShow& show() {
    // Built on the first call and kept until exit. Each benchmark makes that call before its loop,
    // so the set-up is never timed.
    static BenchShow instance;
    return instance;
}

// Counted from the start of the record, so the raw calls add it to recordAt().
constexpr std::int64_t kFileFieldOffset = 44;
constexpr std::int64_t kFileFieldWidth = 200;

void BM_ReadField(benchmark::State& state) {
    show().select();
    TableEngine& engine = TableEngine::instance();
    const std::string_view field = FIELD_FILE;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.readField(field));
    }
    // Looked at after the loop, to keep the check out of the timing.
    if (TableEngine::lastError() != ERR_OK) {
        state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadField);

void BM_RawLockedRead(benchmark::State& state) {
    const std::int64_t record = show().recordAt(kRow);
    char buffer[kFileFieldWidth];
    for (auto _ : state) {
        ByteLock lock = ByteLock::acquire(show().fd(), record, 1, 0);
        benchmark::DoNotOptimize(
            ::pread(show().fd(), buffer, sizeof buffer, record + kFileFieldOffset));
        // Released inside the loop, so that the unlock is part of the measured floor.
        lock.release();
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_RawLockedRead);

void BM_WriteField(benchmark::State& state) {
    show().select();
    TableEngine& engine = TableEngine::instance();
    const std::string_view field = FIELD_FILE;
    const FieldValue value = std::string("/home/user/Music/wedding/first dance.mp3");
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.writeField(field, value));
    }
    if (TableEngine::lastError() != ERR_OK) {
        state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteField);

void BM_RawLockedWrite(benchmark::State& state) {
    const std::int64_t record = show().recordAt(kRow);
    // The bytes after the text are zero, and every pwrite sends all 200, whatever the text's
    // length.
    char buffer[kFileFieldWidth] = "/home/user/Music/wedding/first dance.mp3";
    for (auto _ : state) {
        ByteLock lock = ByteLock::acquire(show().fd(), record, 1, 0);
        benchmark::DoNotOptimize(
            ::pwrite(show().fd(), buffer, sizeof buffer, record + kFileFieldOffset));
        lock.release();
    }
}
BENCHMARK(BM_RawLockedWrite);

void BM_RecordCount(benchmark::State& state) {
    show().select();
    TableEngine& engine = TableEngine::instance();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.recordCount());
    }
    if (TableEngine::lastError() != ERR_OK) {
        state.SkipWithError("count failed");
    }
}
BENCHMARK(BM_RecordCount);

// Appends to a show of its own, emptied back to 1,000 rows now and then (untimed).
void BM_AddBlankRecord(benchmark::State& state) {
    // The library may run this function several times; closing and removing the file at the end
    // lets each run begin with a new template.
    const std::string path = show().path() + ".grow.ovx";
    WriteShowTemplate(path);
    TableEngine& engine = TableEngine::instance();
    engine.open(path, "storagebenchgrow");
    for (int i = 0; i < kRows; ++i) {
        engine.addBlankRecord();
    }
    int added = 0;
    for (auto _ : state) {
        // The first reset comes after 19,999 timed appends, at 20,999 rows. The append below still
        // runs in that pass, so later resets come at 21,000.
        if (++added == 20000) {
            state.PauseTiming();
            engine.empty();
            for (int i = 0; i < kRows; ++i) {
                engine.addBlankRecord();
            }
            added = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(engine.addBlankRecord());
    }
    if (TableEngine::lastError() != ERR_OK) {
        state.SkipWithError("append failed");
    }
    engine.close("storagebenchgrow");
    std::filesystem::remove(path);
}
BENCHMARK(BM_AddBlankRecord);

}  // namespace
