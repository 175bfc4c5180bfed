#pragma once
// One stream of the process-wide audio backend (FFmpeg decoding, SDL2 output), with
// transport, volume, byte positions and the spectrum state. Positions and lengths are
// bytes of the decoded stream as 44100 Hz, 16-bit stereo PCM (4 bytes a frame).

#include <array>
#include <cstdint>
#include <string>

class QImage;

namespace ovax::audio {

constexpr int BYTES_PER_SECOND = 177780;
constexpr std::uint32_t EXPECTED_BACKEND_VERSION = 0x20002;

class AudioChannel {
public:
    AudioChannel() = default;

    // Opens a file (UTF-8 path), frees the stream this channel held; 0 when it cannot.
    std::uint32_t load(const std::string& path);
    bool play(bool restart);
    bool pause();
    void stop();
    bool setVolume(int percent);  // 0..100, ramped by the engine
    std::int32_t getLength();     // -1 when there is no valid stream
    std::int32_t getPosition();   // -1 when there is no valid stream
    bool setPosition(std::int32_t bytes);
    void freeBackend();  // ends every stream of every channel and closes the device
    std::uint32_t backendVersion();
    std::uint32_t loadPlugin(const std::string& name);  // a decoder the build must have
    std::uint32_t stream() const { return stream_; }

    // One frame of the bar spectrum into image (the control's size), updating the state.
    void DrawSpectrum(QImage& image, int barWidth, int gap, int fall, int hold);
    void SetSpectrumColours(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
                            std::uint32_t c4);

    std::string PositionText();

private:
    std::uint32_t stream_ = 0;
    // spectrum state: level, binsPerBar, peak, hold, thickness, colours (see spectrum.cpp)
};

// mm:ss texts.
std::string TimeText(int seconds);
std::string LengthText(std::int64_t bytes);

}  // namespace ovax::audio
