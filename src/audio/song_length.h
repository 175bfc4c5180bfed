#pragma once
// How long a file's song is, in frames of the decoded 44100 Hz output: taken from the
// container's header where that is exact, else from reading its packets without decoding
// them. Decoding the whole file (the last resort, in Decoder) is not done here.

#include <cstdint>
#include <string>

struct AVFormatContext;

namespace ovax::audio {

enum class LengthFrom { Header, PacketScan, Decoding };

// The header's length when it is exact: a length the demuxer read from the stream itself
// (a sample count, a frame count, the last page's position), in timestamps fine enough to
// name single samples. -1 when the header only has a guess (from the bit rate, from a few
// timestamps near the end) or none. format has been probed (avformat_find_stream_info).
std::int64_t exactHeaderLength(const AVFormatContext& format, int streamIndex,
                               const std::string& path);

// The end of the last packet less the start, read through the file without decoding: exact
// when the packets follow one another without gaps or overlaps, each with its duration.
// -1 when they do not, or the file cannot be read.
std::int64_t scannedLength(const AVFormatContext& format, int streamIndex, const std::string& path);

}  // namespace ovax::audio
