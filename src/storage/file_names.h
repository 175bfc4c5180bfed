#pragma once
// File names as text and back. A name on disk is bytes: UTF-8 on this system, but a song
// unpacked from a Windows archive keeps its GBK bytes, and a damaged name may be neither.
// The program holds every path as UTF-8 text in which a byte that is no character stands
// as an escape (U+DC00 + the byte, written as UTF-8 would write it); the table files
// keep such a byte as it is (toStored), so a row names the very file it was given.

#include <string>
#include <string_view>

namespace ovax::storage {

// A path's bytes from the file system as text, one '/'-separated part at a time: UTF-8
// parts as they are, GB18030 (GBK) parts decoded to the characters they name, any other
// part with each byte above 0x7F escaped.
std::string fileNameText(std::string_view bytes);

// The bytes on disk of a path held as text: each part as its UTF-8 bytes or its stored
// (GB18030, escapes as bytes) bytes, the UTF-8 ones first, so that the whole path names an
// existing file. When none does, each part keeps its UTF-8 bytes (its stored ones when it
// holds escapes), so a new file gets a UTF-8 name.
std::string fileNameBytes(std::string_view text);

// Whether an escape (a byte that is no character) stands in text.
bool holdsEscapes(std::string_view text);

// The stored bytes of a path given as bytes from the file system (a command line).
std::string toStoredPath(std::string_view bytes);

}  // namespace ovax::storage
