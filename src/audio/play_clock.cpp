/*
 * Turns the blocks handed to the device into the frame heard at a moment, without a mutex.
 * publish() and reset() write a block's fields between an odd and an even sequence number, and
 * read() copies them, starting over when the number was odd or has changed. heard() moves on from
 * that copy by the time passed and keeps its answer at or above a floor that readers share and
 * reset() replaces. The number is raised by a separate load and store, so two writers must not
 * overlap.
 */
#include "audio/play_clock.h"

#include <algorithm>
#include <chrono>

namespace ovax::audio {

std::int64_t PlayClock::nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void PlayClock::publish(std::int64_t first, std::int64_t handed, std::int64_t nowNs) noexcept {
    const std::uint32_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    // Keeps the odd number ahead of the fields: a reader that sees a new field also finds the
    // sequence changed.
    std::atomic_thread_fence(std::memory_order_release);
    first_.store(first, std::memory_order_relaxed);
    handed_.store(handed, std::memory_order_relaxed);
    timeNs_.store(nowNs, std::memory_order_relaxed);
    sequence_.store(s + 2, std::memory_order_release);
}

namespace {
constexpr int kTagShift = 48;
constexpr std::int64_t kFrameMask = (std::int64_t{1} << kTagShift) - 1;

std::int64_t tagged(std::uint32_t resets, std::int64_t frame) {
    // Taking 15 bits of the count leaves the sign bit clear, so values of one reset compare in
    // frame order.
    return (static_cast<std::int64_t>(resets & 0x7FFFU) << kTagShift) | (frame & kFrameMask);
}
}  // namespace

void PlayClock::reset(std::int64_t frame) {
    const std::uint32_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const std::uint32_t resets = resets_.load(std::memory_order_relaxed) + 1;
    first_.store(frame, std::memory_order_relaxed);
    handed_.store(0, std::memory_order_relaxed);
    timeNs_.store(0, std::memory_order_relaxed);
    resets_.store(resets, std::memory_order_relaxed);
    floor_.store(tagged(resets, frame));
    sequence_.store(s + 2, std::memory_order_release);
}

PlayClock::Block PlayClock::read() const {
    for (;;) {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        if (before % 2 != 0) {
            continue;  // the callback is writing; it takes no longer than a few stores
        }
        Block block{first_.load(std::memory_order_relaxed), handed_.load(std::memory_order_relaxed),
                    timeNs_.load(std::memory_order_relaxed),
                    resets_.load(std::memory_order_relaxed)};
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == before) {
            return block;
        }
    }
}

std::int64_t PlayClock::heard(std::int64_t nowNs, std::int64_t latencyFrames) {
    const Block block = read();
    std::int64_t frame = block.first;
    if (block.timeNs != 0) {
        // With first 44100, handed 441, 5 ms passed and a latency of 300, elapsed is 220 and the
        // answer 44020; it can rise to 44541 at most.
        const std::int64_t elapsed =
            std::max<std::int64_t>(0, nowNs - block.timeNs) * kFramesPerSecond / 1000000000;
        frame = std::min(block.first + elapsed - latencyFrames, block.first + block.handed);
    }
    // Never back: a reading made earlier stands until the clock passes it. A floor of
    // another reset than the block's is left alone.
    frame = std::max<std::int64_t>(frame, 0);
    const std::int64_t mine = tagged(block.resets, frame);
    std::int64_t floor = floor_.load();
    // A failed exchange reloads floor, so tag and order are tested afresh against what another
    // reader stored.
    while ((floor >> kTagShift) == (mine >> kTagShift) && mine > floor &&
           !floor_.compare_exchange_weak(floor, mine)) {
    }
    if ((floor >> kTagShift) != (mine >> kTagShift)) {
        return frame;
    }
    return std::max(frame, floor & kFrameMask);
}

}  // namespace ovax::audio
