#pragma once
// The encoder's delay and padding from the info tag that LAME (and FFmpeg's own MP3 writer)
// puts after the "Xing"/"Info" header in the first frame of an MP3 file. The frame count in
// that header is exact; the padding tells how much of the last frames is not the song.

#include <cstdint>
#include <optional>
#include <string>

namespace ovax::audio {

struct Mp3EncoderGap {
    int delay = 0;    // samples the encoder put before the song
    int padding = 0;  // samples it put after the song
};

// Reads the tag from the file at path (skipping ID3v2 tags in front of the first frame);
// nothing when the first frame holds no such tag.
std::optional<Mp3EncoderGap> readMp3EncoderGap(const std::string& path);

}  // namespace ovax::audio
