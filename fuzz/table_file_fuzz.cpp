// Fuzz target: any bytes as a table file, opened (validated and repaired) through the engine,
// then every field of every record read. Nothing may crash, read out of bounds or allocate
// without bound.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/table_engine.h"

namespace {
// Tiny records and many fields could ask for millions of reads; this many show the reader's
// behaviour on every record layout while each input stays fast.
constexpr int kMaxReads = 20000;

// Plain buffers, so the clean-up at exit never meets a destroyed string.
char gFolder[] = "/tmp/ovax-fuzz-XXXXXX";
char gPath[sizeof gFolder + 16];

const char* tablePath() {
    if (gPath[0] == 0) {
        if (::mkdtemp(gFolder) == nullptr) {
            std::abort();
        }
        std::snprintf(gPath, sizeof gPath, "%s/input.tbl", gFolder);
        std::atexit([] {
            ::unlink(gPath);
            ::rmdir(gFolder);
        });
    }
    return gPath;
}

void writeInput(const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(tablePath(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::abort();
    }
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) {
            std::abort();
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    ::close(fd);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using ovax::storage::TableEngine;
    writeInput(data, size);
    TableEngine& engine = TableEngine::instance();
    if (!engine.open(tablePath(), "fuzz")) {
        return 0;
    }
    const int records = engine.recordCount();
    const int fields = engine.fieldCount();
    int reads = 0;
    for (int r = 1; r <= records && reads < kMaxReads; ++r) {
        engine.goTo(r);
        for (int f = 1; f <= fields && reads < kMaxReads; ++f, ++reads) {
            engine.readValue(f);
            engine.readField(std::string_view(engine.fieldName(f)));
        }
    }
    engine.close("fuzz");
    return 0;
}
