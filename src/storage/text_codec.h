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

}  // namespace ovax::storage
