#pragma once
// The process-wide audio backend: a registry of streams under 32-bit handles (0 = none)
// and one output device, opened when something first plays. Every call is safe from any
// thread; a handle that names no stream (never did, or freed) fails without effect.
//
// The device opens on the output chosen in OutputRoute, else on the system default. A
// watch thread looks after the open device: when it goes away, the streams play on from
// where they were on the system default. A stream that starts from its beginning while
// nothing else sounds takes the device back to the chosen output, so a song never
// changes output in its middle.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/output_sink.h"
#include "audio/stream.h"

namespace ovax::audio {

constexpr int kBytesPerFrame = 4;

class Backend final : private Renderer {
public:
    static Backend& instance();

    std::uint32_t load(const std::string& path);  // 0 when the file cannot be opened
    void freeStream(std::uint32_t handle);
    bool play(std::uint32_t handle, bool restart);
    bool pause(std::uint32_t handle);
    bool stop(std::uint32_t handle);
    bool setVolume(std::uint32_t handle, int percent);
    int volume(std::uint32_t handle);  // the last volume set; -1 when the handle is not valid
    std::int64_t lengthBytes(std::uint32_t handle);    // -1 when the handle is not valid
    std::int64_t positionBytes(std::uint32_t handle);  // -1 when the handle is not valid
    bool setPositionBytes(std::uint32_t handle, std::int64_t bytes);
    // 512 magnitudes of the last 1024 frames (Hann window); false when the handle is not valid.
    bool frequencyData(std::uint32_t handle, std::array<float, kSpectrumBins>& out);
    bool isValid(std::uint32_t handle);
    // Asked to play and not yet run out (the callback stops a stream at its end).
    bool isPlaying(std::uint32_t handle);
    bool deviceOpen();
    // Ends every stream and closes the device; the next load starts afresh.
    void freeAll();
    // The sink the device opens on; nullptr for the sound card through SDL2. Takes effect
    // at the next opening of the device.
    void setSink(std::shared_ptr<OutputSink> sink);
    // The outputs of the sound server by name, for OutputRoute::choose.
    std::vector<std::string> outputNames();
    // The output the open device plays on; empty for the system default (or when closed).
    std::string openOutput();

private:
    Backend();
    ~Backend() override;
    void render(std::int16_t* out, int frames) noexcept override;
    bool buffered(int frames) noexcept override;

    std::shared_ptr<Stream> find(std::uint32_t handle);  // needs mutex_ held
    void detach(Stream& stream);                         // needs mutex_ held
    void waitForCallback();
    // Needs mutex_ held. Before a stream is taken from the device (freed, or sought while
    // it plays), it ramps to silence, so the output never jumps; waits for the callback
    // at most a few periods, and only on a device that plays in real time.
    void rampToSilence(std::initializer_list<Stream*> streams);
    void rampAllToSilence();
    bool openDevice();   // needs mutex_ held
    void closeDevice();  // needs mutex_ held
    // Needs mutex_ held: true when a stream other than except is asked to play or is
    // still heard (ramping down).
    bool anySounding(const Stream* except);
    // Needs mutex_ held: before a stream starts from its beginning, returns a device that
    // had to leave the chosen output back to it, when it is there again and nothing sounds.
    void returnToChosen(const Stream& starting);
    void watchDevice();
    void recoverLostDevice();  // needs mutex_ held

    static constexpr int kMaxStreams = 64;

    std::mutex mutex_;
    std::map<std::uint32_t, std::shared_ptr<Stream>> streams_;
    std::uint32_t lastHandle_ = 0;
    std::shared_ptr<OutputSink> chosenSink_;
    std::shared_ptr<OutputSink> openSink_;
    std::string openName_;  // the output of openSink_ (SDL2 only); empty: system default

    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchQuit_ = false;
    std::thread watch_;

    // Shared with the callback.
    std::array<std::atomic<Stream*>, kMaxStreams> slots_{};
    std::atomic<int> callbacksInside_{0};
};

}  // namespace ovax::audio
