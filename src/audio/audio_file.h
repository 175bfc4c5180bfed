#pragma once
// Owning handles of FFmpeg's objects, and the one way a song file is opened for decoding:
// its best audio stream with its decoder, every other stream left unread.

#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace ovax::audio {

struct FormatCloser {
    void operator()(AVFormatContext* f) const;
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const;
};
struct SwrCloser {
    void operator()(SwrContext* s) const;
};
struct PacketCloser {
    void operator()(AVPacket* p) const;
};
struct FrameCloser {
    void operator()(AVFrame* f) const;
};
using FormatHandle = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecHandle = std::unique_ptr<AVCodecContext, CodecCloser>;
using SwrHandle = std::unique_ptr<SwrContext, SwrCloser>;
using PacketHandle = std::unique_ptr<AVPacket, PacketCloser>;
using FrameHandle = std::unique_ptr<AVFrame, FrameCloser>;

struct AudioFile {
    FormatHandle format;
    CodecHandle codec;
    PacketHandle packet;
    FrameHandle frame;
    int streamIndex = -1;
    // Timestamp of the first sample the decoder gives, in the stream's time base: the
    // container's start time (an MP3's encoder delay) is not part of the song.
    std::int64_t startPts = 0;
};

// Opens path (the engine's libraries loaded) into file; false when it cannot be opened or
// has no audio stream that can be decoded. It blocks as long as the file's open does (a FIFO,
// a dead share): callers check what they open first, or give it up.
bool openAudioFile(const std::string& path, AudioFile& file);

}  // namespace ovax::audio
