/*
 * Passes stereo frames from one writing thread to one reading thread through two counters that
 * only grow until reset. Their difference is the fill level and their masked value the slot, so a
 * full ring and an empty one differ without a spare slot. Each side publishes its own counter with
 * release after copying, and the other side's acquire load makes those copies visible.
 */
#include "audio/spsc_ring.h"

#include <algorithm>
#include <bit>

namespace ovax::audio {

// The frames are left uninitialised: every frame is written before it is read, and a load
// does not touch (and fault in) the whole ring on the UI thread before a song can start.
SpscRing::SpscRing(std::size_t capacity)
    : buffer_(std::make_unique_for_overwrite<StereoFrame[]>(
          std::bit_ceil(std::max<std::size_t>(capacity, 2)))),
      mask_(std::bit_ceil(std::max<std::size_t>(capacity, 2)) - 1) {}

std::size_t SpscRing::freeSpace() const {
    return capacity() -
           (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
}

std::size_t SpscRing::write(const StereoFrame* frames, std::size_t count) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    const std::size_t n = std::min(count, capacity() - (head - tail));
    // With capacity 8, head 14, tail 10 and count 6, n is 4 and the slot is 6: two frames go to
    // slots 6 and 7, two to slots 0 and 1.
    const std::size_t first = std::min(n, capacity() - (head & mask_));
    std::copy_n(frames, first, buffer_.get() + (head & mask_));
    std::copy_n(frames + first, n - first, buffer_.get());
    head_.store(head + n, std::memory_order_release);
    return n;
}

std::size_t SpscRing::available() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
}

std::size_t SpscRing::read(StereoFrame* frames, std::size_t count) {
    const std::size_t n = peek(frames, count);
    skip(n);
    return n;
}

std::size_t SpscRing::peek(StereoFrame* frames, std::size_t count) const {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t n = std::min(count, head - tail);
    const std::size_t first = std::min(n, capacity() - (tail & mask_));
    std::copy_n(buffer_.get() + (tail & mask_), first, frames);
    std::copy_n(buffer_.get(), n - first, frames + first);
    return n;
}

// n must not exceed what peek returned or available() reports, or tail_ passes head_ and the
// unsigned difference wraps. Call it after the copy is finished, since the producer may then
// overwrite those slots.
void SpscRing::skip(std::size_t n) {
    tail_.store(tail_.load(std::memory_order_relaxed) + n, std::memory_order_release);
}

void SpscRing::reset() {
    head_.store(0, std::memory_order_relaxed);
    tail_.store(0, std::memory_order_relaxed);
}

}  // namespace ovax::audio
