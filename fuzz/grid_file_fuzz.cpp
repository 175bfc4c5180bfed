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
    const auto again = ovax::general::parseGridFile(written);
    if (!again || ovax::general::encodeGridFile(*again) != written) {
        __builtin_trap();
    }
    return 0;
}
