#include "audio/mp3_info_tag.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace ovax::audio {

namespace {
constexpr std::size_t kId3HeaderSize = 10;
// The first frame is looked for this far past the ID3v2 tags; an encoder writes it at once.
constexpr std::size_t kFrameSearch = 4096;
// "Xing"/"Info", flags, frames, bytes, table of contents, quality, then the LAME tag.
constexpr std::size_t kTagRoom = 4 + 4 + 4 + 4 + 100 + 4 + 36;

std::uint32_t bigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// Bytes of the ID3v2 tag whose 10-byte header is h (header, body and optional footer), or 0
// when h is no such header.
std::size_t id3v2Size(const std::uint8_t* h) {
    if (std::memcmp(h, "ID3", 3) != 0 || ((h[6] | h[7] | h[8] | h[9]) & 0x80) != 0) {
        return 0;
    }
    const std::size_t body =
        (std::size_t{h[6]} << 21) | (std::size_t{h[7]} << 14) | (std::size_t{h[8]} << 7) | h[9];
    return kId3HeaderSize + body + ((h[5] & 0x10) != 0 ? kId3HeaderSize : 0);
}

// Bytes of side information after the 4-byte header of a Layer III frame, or 0 when the
// four bytes are no such header.
std::size_t sideInfoSize(const std::uint8_t* h) {
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) {
        return 0;
    }
    const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int layer = (h[1] >> 1) & 3;    // 1: Layer III
    const int bitrate = h[2] >> 4;
    const int rate = (h[2] >> 2) & 3;
    if (version == 1 || layer != 1 || bitrate == 15 || rate == 3) {
        return 0;
    }
    const bool mono = (h[3] >> 6) == 3;
    if (version == 3) {
        return mono ? 17 : 32;
    }
    return mono ? 9 : 17;
}

// The tag in the bytes that follow the ID3v2 tags.
std::optional<Mp3EncoderGap> parseFirstFrame(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t at = 0; at < kFrameSearch && at + 4 <= size; ++at) {
        const std::size_t side = sideInfoSize(bytes + at);
        if (side == 0) {
            continue;
        }
        const std::size_t xing = at + 4 + side;
        if (xing + 8 > size) {
            return std::nullopt;
        }
        if (std::memcmp(bytes + xing, "Xing", 4) != 0 &&
            std::memcmp(bytes + xing, "Info", 4) != 0) {
            return std::nullopt;  // the first frame is audio: no tag
        }
        const std::uint32_t flags = bigEndian(bytes + xing + 4, 4);
        std::size_t lame = xing + 8;
        lame += (flags & 1) != 0 ? 4 : 0;    // frames
        lame += (flags & 2) != 0 ? 4 : 0;    // bytes
        lame += (flags & 4) != 0 ? 100 : 0;  // table of contents
        lame += (flags & 8) != 0 ? 4 : 0;    // quality
        if (lame + 24 > size) {
            return std::nullopt;
        }
        // Only these writers put the delay and padding at this place.
        const std::uint8_t* version = bytes + lame;
        if (std::memcmp(version, "LAME", 4) != 0 && std::memcmp(version, "Lavf", 4) != 0 &&
            std::memcmp(version, "Lavc", 4) != 0) {
            return std::nullopt;
        }
        const std::uint32_t gap = bigEndian(bytes + lame + 21, 3);
        return Mp3EncoderGap{static_cast<int>(gap >> 12), static_cast<int>(gap & 0xFFF)};
    }
    return std::nullopt;
}
}  // namespace

std::optional<Mp3EncoderGap> readMp3EncoderGap(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return std::nullopt;
    }
    // Past the ID3v2 tags (which may hold pictures) without reading their bodies.
    long offset = 0;
    std::uint8_t header[kId3HeaderSize];
    while (std::fread(header, 1, sizeof header, file.get()) == sizeof header) {
        const std::size_t tag = id3v2Size(header);
        if (tag == 0) {
            break;
        }
        offset += static_cast<long>(tag);
        if (std::fseek(file.get(), offset, SEEK_SET) != 0) {
            return std::nullopt;
        }
    }
    if (std::fseek(file.get(), offset, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(kFrameSearch + 4 + 32 + kTagRoom);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    return parseFirstFrame(bytes.data(), bytes.size());
}

}  // namespace ovax::audio
