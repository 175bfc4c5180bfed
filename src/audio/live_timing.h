#pragma once
// What the show's timing asks of the engine and what the engine tells back. The engine
// carries a stream's fades and its passes out frame by frame in the output callback, so
// they keep time whatever the UI thread does; the UI hears of them afterwards.

#include <array>
#include <atomic>
#include <cstdint>

namespace ovax::audio {

// What the engine does at the frame a ramp reaches its target.
enum class RampEnd : std::int32_t { Hold, Pause, Stop };

// A ramp of a stream's level: from the level sounding (or from `from`) to target, one
// percent every msPerPercent milliseconds of sound (0: at once, smoothed over a few
// milliseconds against a click). It replaces the ramp under way, whose end is not told.
struct RampOrder {
    std::int32_t from = -1;  // percent; -1: the level sounding
    std::int32_t target = 0;  // percent; -1: hold the level sounding
    std::int32_t msPerPercent = 0;
    RampEnd then = RampEnd::Hold;
    std::uint32_t id = 0;  // told back when the ramp ends; 0: not told
};

// A row's passes. A pass ends in the second of the stream before the mark: from the
// moment the position, in whole seconds of 177780 bytes, is the mark less one, the engine
// fades out at fadeOutMsPerPercent; then it plays the next pass from startFrame with a
// fade-in to fadeInTarget, or, after the last pass, stops. The end of the stream ends a
// pass too. The pass playing is the last when it is the loops-th or later, so a loop count
// lowered below it ends the row.
struct PassPlan {
    std::int32_t loops = 0;        // <= 0: no pass ends; the stream plays to its end
    std::int32_t markSeconds = -1;  // < 1: the passes end only with the stream
    std::int64_t startFrame = 0;
    std::int32_t fadeOutMsPerPercent = 0;
    std::int32_t fadeInMsPerPercent = 0;
    std::int32_t fadeInTarget = 100;
    // The host paused during a pass change: the next pass stands paused at its start point.
    std::int32_t pauseAtChange = 0;
};

enum class StreamEventKind : std::int32_t {
    RampDone,     // id: the ramp's; its RampEnd has been carried out
    PassEnding,   // a pass has begun to fade out; value 1: it is the last one
    PassChanged,  // the next pass plays from the start point (id: its fade-in); value: the
                  // passes done; paused: it stands there, paused
    RowEnded,     // the last pass has ended: the stream is stopped
};

struct StreamEvent {
    StreamEventKind kind = StreamEventKind::RampDone;
    std::uint32_t id = 0;
    std::int32_t value = 0;
    bool paused = false;
};

// From the callback (the only writer) to the stream's decoder thread (the only reader),
// which tells the backend's listener. Full: the newest event is dropped.
class EventQueue {
public:
    bool push(const StreamEvent& event) noexcept {
        const std::uint32_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= kSize) {
            return false;
        }
        Slot& slot = slots_[head % kSize];
        slot.kind.store(event.kind, std::memory_order_relaxed);
        slot.id.store(event.id, std::memory_order_relaxed);
        slot.value.store(event.value, std::memory_order_relaxed);
        slot.paused.store(event.paused, std::memory_order_relaxed);
        head_.store(head + 1, std::memory_order_release);
        return true;
    }
    bool pop(StreamEvent& event) noexcept {
        const std::uint32_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return false;
        }
        const Slot& slot = slots_[tail % kSize];
        event = StreamEvent{slot.kind.load(std::memory_order_relaxed),
                            slot.id.load(std::memory_order_relaxed),
                            slot.value.load(std::memory_order_relaxed),
                            slot.paused.load(std::memory_order_relaxed)};
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool empty() const noexcept {
        return tail_.load(std::memory_order_acquire) == head_.load(std::memory_order_acquire);
    }

private:
    static constexpr std::uint32_t kSize = 32;
    struct Slot {
        std::atomic<StreamEventKind> kind{StreamEventKind::RampDone};
        std::atomic<std::uint32_t> id{0};
        std::atomic<std::int32_t> value{0};
        std::atomic<bool> paused{false};
    };
    std::array<Slot, kSize> slots_{};
    std::atomic<std::uint32_t> head_{0};
    std::atomic<std::uint32_t> tail_{0};
};

}  // namespace ovax::audio
