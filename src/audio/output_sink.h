#pragma once
// Where the mixed sound goes: the sound device (DeviceSink) or, in tests and benchmarks, a
// sink that renders frames only when asked (ManualSink).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/pulse_output.h"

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
    // The device dropped the last frames rendered, unheard: each stream goes back to where
    // it stood before them, to be rendered again. Called by the sink while render() cannot
    // run.
    virtual void rewind(int frames) noexcept { (void)frames; }
};

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Starts pulling from renderer; false when the device cannot be opened.
    virtual bool open(Renderer& renderer) = 0;
    // Stops pulling; once it returns, render() is not running and will not be called.
    virtual void close() = 0;
    // True when the sink plays in real time, so a stream's position follows the clock
    // between callbacks; false when what has been rendered counts as played at once.
    virtual bool realTime() const = 0;
    // Frames the device still holds when a callback returns, before it plays them.
    virtual int latencyFrames() const = 0;
    // True once an open device has gone away (unplugged, its stream ended by the sound
    // server) or has stopped pulling: it will play nothing more.
    virtual bool lost() const { return false; }
    // A stream starts to play; a device may let it be heard sooner (PulseOutput). Not for
    // the audio callback.
    virtual void soundStarts() {}
    // A change was made that must be heard now (a pause, a stop, a seek, a ramp): a device
    // that queues sound ahead drops what it holds and has not played, and the renderer
    // renders it again with the change. Not for the audio callback.
    virtual void retract() {}
};

// How a DeviceSink may open.
struct DeviceChoice {
    // An output by the name outputNames() gives; empty for the system default.
    std::string device;
    // With the system default: an output never to play on (the host's headphones); another
    // one is taken when the default is that one.
    std::string avoid;
    // After a loss: only a real output will do. A sink that would play on SDL's dummy
    // driver, or on another driver than the sound server's that was lost, does not open.
    bool recovering = false;
};

// The sound device: a stream of its own on the PulseAudio server when one runs (and SDL is
// not told to use another driver), else SDL's output.
class DeviceSink final : public OutputSink {
public:
    // device: an output by the name outputNames() gives; empty for the system default,
    // which falls back to SDL's dummy driver when there is no sound device at all.
    explicit DeviceSink(std::string device = {}) : choice_{std::move(device), {}, false} {}
    explicit DeviceSink(DeviceChoice choice) : choice_(std::move(choice)) {}
    ~DeviceSink() override;
    bool open(Renderer& renderer) override;
    void close() override;
    bool realTime() const override { return true; }
    int latencyFrames() const override;
    bool lost() const override;
    void soundStarts() override;
    void retract() override;
    const std::string& deviceName() const { return choice_.device; }
    // Playing silently on the dummy driver: there are no outputs to list or choose.
    bool onDummyDriver() const { return dummyDriver_; }
    // Through a stream of our own on the sound server (PulseOutput).
    bool viaSoundServer() const { return viaPulse_; }
    // What the sound server's stream tells (pulse_output.h); false, 0 or empty otherwise.
    bool serverGone() const { return viaPulse_ && pulse_.serverGone(); }
    std::int64_t lostAtNs() const { return viaPulse_ ? pulse_.lostAtNs() : 0; }
    bool onlyAvoidedLeft() const { return pulse_.onlyAvoidedLeft(); }
    const std::string& fallback() const { return pulse_.fallback(); }
    std::string playingOn() const { return viaPulse_ ? pulse_.playingOn() : std::string(); }
    std::vector<std::string> serverOutputs() const {
        return viaPulse_ ? pulse_.outputs() : std::vector<std::string>();
    }

    // The outputs of the sound server, by name. Not while a sink plays on the dummy driver
    // (bringing the subsystem up again would end it).
    static std::vector<std::string> deviceNames();

    // Frames a callback asks for through SDL; the sound server holds about two of them
    // ahead, so this sets the time from a start to the first sound there
    // (bench/output_latency.sh measures it). A PulseAudio stream of its own asks for
    // PulseOutput::kRequestMs at a time instead.
    static constexpr int kPeriodFrames = 1024;
    // Another period for the devices opened from now on (the latency benchmark); 0: back
    // to kPeriodFrames.
    static void setPeriodFrames(int frames) { periodFrames_.store(frames); }
    static int periodFrames() {
        const int frames = periodFrames_.load();
        return frames > 0 ? frames : kPeriodFrames;
    }
    // A device that has pulled steadily (this many callbacks) and then has not asked for
    // sound for kStallMs is taken as gone.
    static constexpr int kSteadyCallbacks = 20;
    static constexpr int kStallMs = 500;

private:
    static void callback(void* userdata, std::uint8_t* stream, int len);

    DeviceChoice choice_;
    Renderer* renderer_ = nullptr;
    std::uint32_t device_ = 0;
    std::atomic<int> latency_{kPeriodFrames};
    std::atomic<std::int64_t> lastCallbackNs_{0};
    std::atomic<int> callbacks_{0};
    bool dummyDriver_ = false;  // no sound device: SDL's dummy driver keeps time instead
    PulseOutput pulse_;
    bool viaPulse_ = false;
    static inline std::atomic<int> periodFrames_{0};
};

// Renders on demand in the calling thread, so engine tests get exact output. By default a
// pull counts as heard at once; played like a device (setRealTime), positions follow the
// clock between pulls as they do on a sound card.
class ManualSink final : public OutputSink {
public:
    bool open(Renderer& renderer) override;
    void close() override;
    bool realTime() const override { return latency_.load() >= 0; }
    int latencyFrames() const override { return std::max(0, latency_.load()); }
    // latencyFrames >= 0: pulled periodically in real time, the device holding that many
    // frames; -1: back to exact positions.
    void setRealTime(int latencyFrames) { latency_.store(latencyFrames); }
    bool isOpen() const { return renderer_.load() != nullptr; }
    int timesOpened() const { return timesOpened_.load(); }
    // The next frames of the device's output (interleaved stereo), silence while closed.
    // Waits (at most two seconds) until the decoders are that far ahead, as a real device
    // would find them in time.
    std::vector<std::int16_t> pull(int frames);

private:
    std::atomic<Renderer*> renderer_{nullptr};
    std::atomic<int> timesOpened_{0};
    std::atomic<int> latency_{-1};
};

}  // namespace ovax::audio
