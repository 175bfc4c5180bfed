#pragma once
// A playback stream on the PulseAudio server (or PipeWire's PulseAudio service), opened by
// the engine itself rather than through SDL, for two things SDL does not let it choose:
//  - the server's buffer. SDL asks for one period and refills only when it has nearly run
//    dry, so a late wake-up of the program or of the server is heard as a gap. This
//    stream keeps kBufferMs queued and tops it up in small requests.
//  - a start from silence. The buffer then holds nothing but silence; it is dropped
//    (flushed) and refilled at once, so the first sample of a start does not wait behind
//    it (soundStarts).
// libpulse is loaded when a stream is first opened; without it, or without a server, open()
// fails and the caller plays through SDL.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace ovax::audio {

class Renderer;

class PulseOutput {
public:
    // What the server queues for the stream, and the size of its requests, which is also
    // what the output device itself holds: a late wake-up of this program or of the server
    // shorter than kBufferMs is not heard. A change other than a start from silence (a
    // pause, a fade, a volume) is heard about kBufferMs + kRequestMs after it is made.
    static constexpr int kBufferMs = 100;
    static constexpr int kRequestMs = 10;

    PulseOutput();
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Opens a stream on the output of that description (as SDL lists it) or, when empty, on
    // the server's default; render() is called from the stream's own thread until close().
    // False when there is no server, no such output, or no libpulse.
    bool open(const std::string& description, Renderer& renderer);
    void close();
    // The stream or the server went away.
    bool lost() const;
    // Frames written to the server and not heard yet, as of the last request.
    int latencyFrames() const { return latency_.load(std::memory_order_relaxed); }
    // Nanoseconds on PlayClock of the last request; 0 before the first.
    std::int64_t lastRequestNs() const { return lastRequestNs_.load(std::memory_order_relaxed); }
    int requests() const { return requests_.load(std::memory_order_relaxed); }
    // A stream starts to play: when all the server still holds is silence, it is dropped so
    // the sound comes now. Not for the audio thread.
    void soundStarts();

    // True when libpulse can be loaded and SDL is not told to use another driver: the
    // engine then tries this stream first.
    static bool wanted();

private:
    struct State;
    std::unique_ptr<State> state_;
    std::atomic<int> latency_{0};
    std::atomic<std::int64_t> lastRequestNs_{0};
    std::atomic<int> requests_{0};
};

}  // namespace ovax::audio
