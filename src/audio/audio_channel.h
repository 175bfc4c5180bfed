#pragma once
// One stream of the process-wide audio backend (FFmpeg decoding, SDL2 output), with
// transport, volume, byte positions and the spectrum state. Positions and lengths are
// bytes of the decoded stream as 44100 Hz, 16-bit stereo PCM (4 bytes a frame).

#include <array>
#include <cstdint>
#include <string>

#include "audio/live_timing.h"
#include "audio/output_route.h"

class QImage;
class QPainter;

namespace ovax::audio {

constexpr int BYTES_PER_SECOND = 177780;
constexpr std::uint32_t EXPECTED_BACKEND_VERSION = 0x20002;

class AudioChannel {
public:
    AudioChannel() = default;
    // A channel whose streams play on the given output (the main one by default).
    explicit AudioChannel(OutputRole output) : output_(output) {}

    // Opens a file (UTF-8 path), frees the stream this channel held; 0 when it cannot.
    std::uint32_t load(const std::string& path);
    // Takes over a stream that Backend::load opened elsewhere (on a worker thread, say),
    // freeing the one this channel held.
    void adopt(std::uint32_t handle);
    bool play(bool restart);
    bool pause();
    void stop();
    bool setVolume(int percent);  // 0..100, ramped by the engine
    int volume();                 // the last volume set; -1 when there is no valid stream
    // The level the output has reached, part way through a ramp; -1 without a stream.
    int heardLevel();
    // The show's timing, carried out by the engine (see live_timing.h); false without a
    // valid stream.
    bool ramp(const RampOrder& order);
    bool setPlan(const PassPlan& plan);
    bool setPassesDone(int passes);
    bool valid();  // false when empty or stale (the backend was freed)
    // True while the stream is asked to play and has not run out.
    bool playing();
    std::int64_t getLength();    // -1 when there is no valid stream
    std::int64_t getPosition();  // -1 when there is no valid stream
    bool setPosition(std::int64_t bytes);
    // The same, and the ramp begins at the new place's first frame.
    bool setPositionThenRamp(std::int64_t bytes, const RampOrder& ramp);
    void freeBackend();  // ends every stream of every channel and closes the device
    std::uint32_t backendVersion();
    // "bass_wma.dll"/"wma" or "bass_wv.dll"/"wavpack": the handle (non-zero) when the
    // build has that decoder, else 0.
    std::uint32_t loadPlugin(const std::string& name);
    std::uint32_t stream() const { return stream_; }

    // One frame of the bar spectrum into image (the control's size: image is painted
    // over from black), updating the state. Returns the width the control must have
    // afterwards: its own, or 512 when the bars would be too narrow for the data.
    int DrawSpectrum(QImage& image, int barWidth, int gap, int fall, int hold);
    // Colours 0x00BBGGRR: 1 peak markers, 2 top of a full bar, 3 unused, 4 bar bottoms.
    void SetSpectrumColours(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4);

    std::string PositionText();

    // The spectrum state, for inspection; index 1..512 as the drawing uses it.
    float level(int v) const { return level_[v]; }
    float peak(int v) const { return peak_[v]; }
    int binsPerBar() const { return binsPerBar_; }

private:
    std::uint32_t colour(int which) const;

    // Spectrum state, indexed 1..512 by a bar's bin index (element 0 unused).
    std::array<float, 513> level_{};
    int binsPerBar_ = 0;
    std::array<float, 513> peak_{};
    std::array<float, 513> hold_{};
    std::array<std::uint8_t, 513> thickness_{};
    std::uint32_t stream_ = 0;
    OutputRole output_ = OutputRole::Main;
    int colours_[4][3] = {};
};

// mm:ss texts.
std::string TimeText(int seconds);
std::string LengthText(std::int64_t bytes);

// Colours 0x00BBGGRR.
int RedOf(std::uint32_t colour);
int GreenOf(std::uint32_t colour);
int BlueOf(std::uint32_t colour);

// Fills the rectangle (right and bottom exclusive, corners in either order) with a
// two-colour gradient: colourA at (left, top), colourB at (right, bottom), left to right
// when horizontal, else top to bottom.
void FillGradient(QPainter& painter, int left, int top, int right, int bottom,
                  std::uint32_t colourA = 0x0000FF, std::uint32_t colourB = 0xFF0000,
                  bool horizontal = true);

}  // namespace ovax::audio
