// Feeds arbitrary bytes to the grid file reader. Whatever it accepts must write out again
// as a file it accepts, and reading and writing that file must change nothing more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "general/gridfile/grid_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto grid = ovax::general::parseGridFile(bytes);
    if (!grid) {
        return 0;
    }
    const std::string written = ovax::general::encodeGridFile(*grid);
    // Written as version 6, whose block is larger than older ones, a file just under the
    // size bound may grow past it; then it is not written at all. Nothing else is refused.
    if (written.empty()) {
        if (bytes.size() + 1024 < ovax::general::kMaxGridFileBytes) {
            __builtin_trap();
        }
        return 0;
    }
    const auto again = ovax::general::parseGridFile(written);
    if (!again || ovax::general::encodeGridFile(*again) != written) {
        __builtin_trap();
    }
    return 0;
}
