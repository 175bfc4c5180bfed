#pragma once
// A playback stream on the PulseAudio server (or PipeWire's PulseAudio service), opened by
// the engine itself rather than through SDL, for two things SDL does not let it choose:
//  - the server's buffer. SDL asks for one period and refills only when it has nearly run
//    dry, so a late wake-up of the program or of the server is heard as a gap. This
//    stream keeps kBufferMs queued and tops it up in small requests.
//  - a start from silence. The buffer then holds nothing but silence; it is dropped
//    (flushed) and refilled at once, so the first sample of a start does not wait behind
//    it (soundStarts). Any other change is written over what the server holds (retract).
// libpulse is loaded when a stream is first opened; without it, or without a server, open()
// fails and the caller plays through SDL.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovax::audio {

class Renderer;

class PulseOutput {
public:
    // What the server queues for the stream, and the size of its requests, which is also
    // what the output device itself holds: a late wake-up of this program or of the server
    // shorter than kBufferMs is not heard. A change that must be heard now (a pause, a stop,
    // a seek, a ramp) has what the server holds rendered again (retract), and is heard about
    // kRequestMs after it is made; a start from silence drops the silence (soundStarts).
    static constexpr int kBufferMs = 100;
    static constexpr int kRequestMs = 10;

    PulseOutput();
    ~PulseOutput();
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Opens a stream on the output of that description (as SDL lists it) or, when empty, on
    // the server's default; render() is called from the stream's own thread until close().
    // False when there is no server, no such output, or no libpulse.
    // avoid (only with an empty description): an output the stream must never play on (the
    // host's headphones). When the default is that one, the stream opens on another output
    // instead (fallback() names it), and it is held there so the server never moves it onto
    // the avoided one; when there is no other, open() fails and onlyAvoidedLeft() says so.
    bool open(const std::string& description, Renderer& renderer, const std::string& avoid = {});
    void close();
    // The stream or the server went away.
    bool lost() const;
    // The server itself went away (not only the stream); with lost().
    bool serverGone() const;
    // When the loss came, on PlayClock; 0 before it.
    std::int64_t lostAtNs() const;
    // The last open() failed only because every output left was the avoided one.
    bool onlyAvoidedLeft() const { return onlyAvoidedLeft_; }
    // The output taken instead of a default that was the avoided one; empty otherwise.
    const std::string& fallback() const { return fallback_; }
    // The description of the output the stream plays on now (the server may move a stream
    // that was opened on the default); empty when unknown.
    std::string playingOn() const;
    // The descriptions of the server's outputs, kept up to date as the server adds and
    // removes them.
    std::vector<std::string> outputs() const;
    // Frames written to the server and not heard yet, as of the last request.
    int latencyFrames() const { return latency_.load(std::memory_order_relaxed); }
    // Nanoseconds on PlayClock of the last request; 0 before the first.
    std::int64_t lastRequestNs() const { return lastRequestNs_.load(std::memory_order_relaxed); }
    int requests() const { return requests_.load(std::memory_order_relaxed); }
    // A stream starts to play: when all the server still holds is silence, it is dropped so
    // the sound comes now. Not for the audio thread.
    void soundStarts();
    // A change must be heard now: what the server holds and has not played is dropped and
    // the renderer rewound by as much, so the next request renders it again with the
    // change (OutputSink::retract). Not for the audio thread.
    void retract();

    // True when libpulse can be loaded and SDL is not told to use another driver: the
    // engine then tries this stream first.
    static bool wanted();
    // True when a server answers within timeoutMs (a connection made and dropped again).
    static bool serverAnswers(int timeoutMs);

private:
    struct State;
    std::unique_ptr<State> state_;
    std::atomic<int> latency_{0};
    std::atomic<std::int64_t> lastRequestNs_{0};
    std::atomic<int> requests_{0};
    bool onlyAvoidedLeft_ = false;
    std::string fallback_;
};

}  // namespace ovax::audio
