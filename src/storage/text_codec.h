#pragma once
// Text as the table files keep it: GB18030, which gives the same bytes as GBK for every GBK
// character and can also store every other character, so a path with characters outside
// GBK goes in and comes back whole. The program works in UTF-8 and converts at the
// engine's edge.

#include <string>
#include <string_view>

namespace ovax::storage {

std::string toStored(std::string_view utf8);     // UTF-8 -> GB18030 (invalid input -> "?")
std::string fromStored(std::string_view bytes);  // GB18030 -> UTF-8 (invalid bytes -> U+FFFD)

// The stored bytes of utf8 when they fit width bytes; otherwise the longest run of whole
// characters from its start that fits, and *cut (when given) is set. A field cut in the
// middle of a character would read back as a replacement character.
std::string toStoredWithin(std::string_view utf8, std::size_t width, bool* cut = nullptr);

}  // namespace ovax::storage
