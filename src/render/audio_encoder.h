#pragma once
// Rendered frames into an audio file with FFmpeg's own encoders and muxers: FLAC, 16-bit
// WAV, MP3 (LAME) and Ogg Vorbis, as far as the FFmpeg found at run time has them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace ovax::render {

enum class AudioFormat { Flac, Wav, Mp3, Ogg };

// "flac", "wav", "mp3", "ogg".
std::optional<AudioFormat> audioFormatNamed(std::string_view name);
// The file name extension, with its dot.
std::string extensionOf(AudioFormat format);
// The encoder of the format is in the FFmpeg loaded.
bool canEncode(AudioFormat format);

struct AudioTags {
    std::string title;    // the row's segment name
    std::string comment;  // its cue text
    std::string song;     // its song's file name
    std::string album;    // the show's name
    int track = 0;        // the row number; 0: none
};

class AudioEncoder {
public:
    // A new file at path (replaced when there); nullptr with why when it cannot be made.
    static std::unique_ptr<AudioEncoder> create(const std::string& path, AudioFormat format,
                                                const AudioTags& tags, std::string& why);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Interleaved 16-bit stereo frames at 44100 Hz.
    bool write(const std::int16_t* frames, std::size_t count);
    // count frames of silence.
    bool writeSilence(std::int64_t count);
    // The rest encoded and the file closed; false with why when something failed.
    bool finish(std::string& why);
    const std::string& error() const { return error_; }

private:
    AudioEncoder() = default;
    bool open(const std::string& path, AudioFormat format, const AudioTags& tags);
    bool sendFrame(int samples);
    bool drain();
    void store(const std::int16_t* frames, int at, int count);
    bool fail(std::string_view what, int code);

    struct Closer {
        void operator()(AVFormatContext* f) const;
        void operator()(AVCodecContext* c) const;
        void operator()(AVFrame* f) const;
        void operator()(AVPacket* p) const;
    };
    std::unique_ptr<AVFormatContext, Closer> format_;
    std::unique_ptr<AVCodecContext, Closer> codec_;
    std::unique_ptr<AVFrame, Closer> frame_;
    std::unique_ptr<AVPacket, Closer> packet_;
    int frameSize_ = 0;  // samples a frame
    int filled_ = 0;     // samples in frame_ so far
    std::int64_t pts_ = 0;
    int sampleFormat_ = 0;
    bool fileOpen_ = false;
    bool headerWritten_ = false;
    bool finished_ = false;
    std::string error_;
};

}  // namespace ovax::render
