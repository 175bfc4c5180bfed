#pragma once
// A single-producer, single-consumer ring of stereo frames. The decoder thread is the only
// writer, the output callback the only reader; neither side ever blocks or allocates.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ovax::audio {

struct StereoFrame {
    std::int16_t left;
    std::int16_t right;
};

class SpscRing {
public:
    // capacity is rounded up to a power of two.
    explicit SpscRing(std::size_t capacity);

    std::size_t capacity() const { return mask_ + 1; }
    // Producer side.
    std::size_t freeSpace() const;
    std::size_t write(const StereoFrame* frames, std::size_t count);
    // Consumer side; runs in the audio callback, never blocks.
    std::size_t available() const;
    std::size_t read(StereoFrame* frames, std::size_t count);
    // Copies up to count frames without taking them; skip then takes n of them.
    std::size_t peek(StereoFrame* frames, std::size_t count) const;
    void skip(std::size_t n);
    // Empties the ring; only while neither side can touch it.
    void reset();

private:
    std::unique_ptr<StereoFrame[]> buffer_;
    std::size_t mask_;
    std::atomic<std::size_t> head_{0};  // frames written, owned by the producer
    std::atomic<std::size_t> tail_{0};  // frames read, owned by the consumer
};

}  // namespace ovax::audio
