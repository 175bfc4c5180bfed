#pragma once
// One decoded file of the backend: a decoder thread fills the ring ahead of the output
// callback, which mixes it with a ramped gain and keeps the last frames for the spectrum.

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/decoder.h"
#include "audio/envelope.h"
#include "audio/live_timing.h"
#include "audio/mailbox.h"
#include "audio/pass_voice.h"
#include "audio/play_clock.h"
#include "audio/spsc_ring.h"

namespace ovax::audio {

constexpr int kHistoryFrames = 1024;
constexpr int kSpectrumBins = 512;

enum class Transport : int { Stopped, Playing, Paused };

class Stream {
public:
    // Where the stream's events go; called on its decoder thread.
    using EventSink = void (*)(std::uint32_t handle, const StreamEvent& event);

    // Decodes the first frames before it returns, so a play can start at once.
    explicit Stream(std::unique_ptr<Decoder> decoder);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Control side (the backend's callers).
    void request(Transport transport) { requested_.store(transport); }
    Transport requested() const { return requested_.load(); }
    // The level at once (smoothed against a click), replacing any ramp.
    void setVolume(int percent);
    // The last level asked for (set, or a ramp's target).
    int volume() const { return volume_.load(); }
    // The level the callback has reached, in percent.
    int level() const { return level_.load(std::memory_order_relaxed); }
    void order(const RampOrder& order);
    void plan(const PassPlan& plan) { plans_.put(plan); }
    // The passes done from now on (a row chosen counts from 0).
    void setPassesDone(int passes) { passesSet_.store(passes); }
    // Tells events, as handle, to sink; before the stream is first mixed.
    void tellEvents(std::uint32_t handle, EventSink sink) {
        handle_.store(handle);
        sink_.store(sink);
    }
    std::int64_t lengthFrames() const;
    // Frames taken from the stream so far (handed to the device).
    std::int64_t positionFrames() const { return position_.load(std::memory_order_acquire); }
    // The frame heard now through a device that holds latencyFrames ahead of what it plays.
    std::int64_t heardFrames(std::int64_t latencyFrames) {
        return heardFramesAt(PlayClock::nowNs(), latencyFrames);
    }
    std::int64_t heardFramesAt(std::int64_t nowNs, std::int64_t latencyFrames) {
        return clock_.heard(nowNs, latencyFrames);
    }
    // The frames it plays from now on rise from silence over frames, on top of its level
    // and whatever ramp runs (the music coming back after a time without a device).
    void fadeInFromSilence(int frames) { fadeInAsked_.store(std::max(frames, 1)); }
    // A muted stream ramps to silence (and keeps playing, unheard); audible() says when the
    // callback last left it with a gain above zero.
    void setMuted(bool muted) { muted_.store(muted); }
    bool audible() const { return audible_.load(); }
    // Attached streams are mixed; a detached one is left alone by the callback, so the
    // control side may reset it once the callback has moved on.
    void setAttached(bool attached) { attached_.store(attached); }
    // Only while detached: restarts decoding at frame; false when the file cannot seek.
    bool seekDetached(std::int64_t frame);
    // Only while no callback can run: takes the stream back to an earlier frame (what a
    // device that went away had not played), its level, ramp and passes as they are; false
    // when it is not behind its position, or it stands in a pass change.
    // keepGain: the sound goes on as it was (a device's queue rendered again), rather than
    // fading in.
    bool rewindDetached(std::int64_t frame, bool keepGain = false);
    // The mixer's frame count at the end of the last block this stream took frames in;
    // before any (or since a restart of decoding), far in the past. Written by the callback.
    void noteTaken(std::int64_t mixerFrames) noexcept {
        takenUntil_.store(mixerFrames, std::memory_order_relaxed);
    }
    std::int64_t takenUntil() const { return takenUntil_.load(std::memory_order_relaxed); }
    // The last kHistoryFrames frames played, mono, oldest first, before the volume.
    void copyHistory(std::array<float, kHistoryFrames>& out) const;

    // Callback side: runs in the audio callback; never blocks, allocates or logs. One
    // callback is beginCallback, mixInto for each piece of the device's buffer, then
    // endCallback with the time the callback began.
    void beginCallback() noexcept;
    void mixInto(float* mix, int frames) noexcept;
    void endCallback(std::int64_t nowNs) noexcept;
    bool hasBuffered(int frames) const noexcept;
    // Not for the audio callback (it makes a system call): lets a waiting decoder fill the
    // ring now rather than at its next look.
    void wakeDecoder() { wake_.notify_all(); }

private:
    void decodeLoop();
    bool needsData() const;
    bool wantsWork() const;
    // decodeMutex_ held, the callback not reading the ring: decoding starts again at frame,
    // the ring emptied, the stream standing there; false when the file cannot seek there.
    bool restartDecodingAt(std::int64_t frame);
    // Decoder thread, decodeMutex_ held: moves the stream to the start point of the next
    // pass for the callback, which waits meanwhile.
    void jumpForCallback();
    void deliverEvents();
    // Callback side.
    void takeOrders(bool playing) noexcept;
    // What an envelope's action does to the stream; false when it takes no more frames.
    bool carryOut(Envelope::Action action, Transport& wanted) noexcept;
    void publishLevel() noexcept {
        level_.store(static_cast<int>(envelope_.level() + 0.5f), std::memory_order_relaxed);
    }
    // Needs decodeMutex_ held: decodes one packet's worth and writes what fits.
    void fillOnce();
    void prefill();

    std::unique_ptr<Decoder> decoder_;
    SpscRing ring_;
    std::vector<StereoFrame> pending_;  // decoded frames that did not fit yet
    std::size_t pendingOffset_ = 0;
    std::int64_t decodedFrames_ = 0;

    std::mutex decodeMutex_;
    std::condition_variable wake_;
    std::atomic<bool> controlWants_{false};
    bool quit_ = false;
    std::thread thread_;

    std::atomic<Transport> requested_{Transport::Stopped};
    std::atomic<int> volume_{100};
    std::atomic<int> level_{100};
    Mailbox<RampOrder> orders_;
    Mailbox<PassPlan> plans_;
    std::atomic<int> passesSet_{-1};
    EventQueue events_;
    std::atomic<std::uint32_t> handle_{0};
    std::atomic<EventSink> sink_{nullptr};
    // A pass change: the callback asks for the start point and waits, silent, until the
    // decoder thread has put the stream there.
    enum class Jump : int { None, Asked, Landed, Failed };
    std::atomic<Jump> jump_{Jump::None};
    std::atomic<std::int64_t> jumpFrame_{0};
    std::atomic<bool> attached_{true};
    std::atomic<bool> muted_{false};
    std::atomic<bool> audible_{false};
    std::atomic<bool> decoderEnded_{false};
    std::atomic<std::int64_t> decodedLength_{0};  // the furthest frame decoded
    std::atomic<bool> lengthKnown_{false};        // decoding has reached the end once
    std::atomic<std::int64_t> position_{0};
    PlayClock clock_;

    // Owned by the callback while attached.
    Envelope envelope_{events_};
    PassVoice voice_{envelope_};
    bool active_ = false;
    bool inCallback_ = false;  // attached when the callback began
    std::int64_t callbackFirst_ = 0;
    std::atomic<int> fadeInAsked_{0};
    std::atomic<std::int64_t> takenUntil_{INT64_MIN / 2};
    float returnGain_ = 1.0f;  // the fade-in after a time without a device
    float returnStep_ = 0.0f;
    std::uint32_t historyWrite_ = 0;
    std::array<std::atomic<float>, kHistoryFrames> history_{};
    std::atomic<std::uint32_t> historyPublished_{0};
};

}  // namespace ovax::audio
