#pragma once
// Text as the table files keep it: GB18030, which gives the same bytes as GBK for every GBK
// character and can also store every other character, so a path with characters outside
// GBK goes in and comes back whole. The program works in UTF-8 and converts at the
// engine's edge.

#include <string>
#include <string_view>

namespace ovax::storage {

// UTF-8 -> GB18030 (invalid input -> "?"); an escaped byte (U+DC00 + the byte, see
// file_names.h) is stored as that byte.
std::string toStored(std::string_view utf8);
std::string fromStored(std::string_view bytes);  // GB18030 -> UTF-8 (invalid bytes -> U+FFFD)
// GB18030 -> UTF-8 with each byte that is no character escaped, so that toStored gives the
// same bytes back: for paths, whose bytes name a file whatever they are.
std::string fromStoredKeepingBytes(std::string_view bytes);

// The escape of byte b (0x80..0xFF) as UTF-8 would write U+DC80 + b, and its reading: the
// byte, or -1 when text at 'at' holds no escape.
std::string escapedByte(unsigned char b);
int escapeAt(std::string_view text, std::size_t at);

// The stored bytes of utf8 when they fit width bytes; otherwise the longest run of whole
// characters from its start that fits, and *cut (when given) is set. A field cut in the
// middle of a character would read back as a replacement character.
std::string toStoredWithin(std::string_view utf8, std::size_t width, bool* cut = nullptr);

}  // namespace ovax::storage
