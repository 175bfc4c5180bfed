#pragma once
// Where the mixed sound goes: the sound device (SdlSink) or, in tests and benchmarks, a
// sink that renders frames only when asked (ManualSink).

#include <atomic>
#include <cstdint>
#include <vector>

namespace ovax::audio {

// The mixer as a sink sees it.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Writes frames interleaved stereo 16-bit frames. Runs in the audio callback; never
    // blocks, allocates or logs.
    virtual void render(std::int16_t* out, int frames) noexcept = 0;
    // True when every playing stream has frames decoded ahead (or has ended); wakes the
    // decoders that have not. Not for the audio callback: a sink that renders on demand
    // asks it before render().
    virtual bool buffered(int frames) noexcept = 0;
};

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Starts pulling from renderer; false when the device cannot be opened.
    virtual bool open(Renderer& renderer) = 0;
    // Stops pulling; once it returns, render() is not running and will not be called.
    virtual void close() = 0;
};

class SdlSink final : public OutputSink {
public:
    ~SdlSink() override;
    bool open(Renderer& renderer) override;
    void close() override;

private:
    std::uint32_t device_ = 0;
    bool dummyDriver_ = false;  // no sound device: SDL's dummy driver keeps time instead
};

// Renders on demand in the calling thread, so engine tests get exact output.
class ManualSink final : public OutputSink {
public:
    bool open(Renderer& renderer) override;
    void close() override;
    bool isOpen() const { return renderer_.load() != nullptr; }
    int timesOpened() const { return timesOpened_.load(); }
    // The next frames of the device's output (interleaved stereo), silence while closed.
    // Waits (at most two seconds) until the decoders are that far ahead, as a real device
    // would find them in time.
    std::vector<std::int16_t> pull(int frames);

private:
    std::atomic<Renderer*> renderer_{nullptr};
    std::atomic<int> timesOpened_{0};
};

}  // namespace ovax::audio
