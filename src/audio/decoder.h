#pragma once
// Decodes one audio file with FFmpeg into 44100 Hz, 16-bit stereo frames, counted from the
// stream's true start (the first sample the decoder really gives, after any encoder delay).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_file.h"
#include "audio/song_length.h"
#include "audio/spsc_ring.h"

namespace ovax::audio {

constexpr int kOutputRate = 44100;

class Decoder {
public:
    // nullptr when the file cannot be opened or has no decodable audio stream.
    static std::unique_ptr<Decoder> open(const std::string& path);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // The song's length in output frames: from the header where it is exact, else from
    // reading the packets, else from decoding the whole file once; -1 for a pipe without
    // a length in its header. The frames decodeMore() gives end there, unless the file
    // holds clearly more or less than that.
    std::int64_t length() const { return length_; }
    LengthFrom lengthFrom() const { return lengthFrom_; }
    // Position (output frames) of the next frame decodeMore() appends.
    std::int64_t nextFrame() const { return nextFrame_; }
    bool atEnd() const { return atEnd_; }

    // Appends the frames of at least one more packet to out; false once the stream has
    // ended and everything has been given out.
    bool decodeMore(std::vector<StereoFrame>& out);
    // Makes the next frames start exactly at frame: seeks backwards, then decodes and
    // drops up to it. False when the stream cannot seek there.
    bool seek(std::int64_t frame);

private:
    Decoder() = default;
    bool openFile(const std::string& path);
    void findLength(const std::string& path);
    std::int64_t decodedLength(const std::string& path);
    bool resetResampler();
    void convertFrame(std::vector<StereoFrame>& out);
    void flushResampler(std::vector<StereoFrame>& out);
    void appendConverted(int produced, std::vector<StereoFrame>& out);
    void handOut(const StereoFrame* frames, std::int64_t count, std::vector<StereoFrame>& out);
    void endAtLength(std::vector<StereoFrame>& out);
    std::int64_t outputFrameOf(std::int64_t pts) const;

    AudioFile file_;  // the song opened, its stream and its decoder
    SwrHandle swr_;
    std::vector<StereoFrame> convertBuffer_;
    std::vector<StereoFrame> pastLength_;  // held back: padding unless more of them come
    std::int64_t length_ = -1;
    LengthFrom lengthFrom_ = LengthFrom::Header;
    std::int64_t endAt_ = -1;  // the output ends here; -1 when unknown or proved wrong
    std::int64_t nextFrame_ = 0;
    std::int64_t dropUntil_ = 0;  // frames before this are decoded and dropped (seek)
    int swrFormat_ = -1;
    int swrRate_ = 0;
    int swrChannels_ = 0;
    bool originKnown_ = false;
    bool needTimestamp_ = false;  // take the position from the next frame's timestamp
    bool inputEnded_ = false;
    bool atEnd_ = false;
};

}  // namespace ovax::audio
