#pragma once
// Where a stream is heard, between output callbacks. The callback hands the device a block
// of frames every period; the device plays what it still holds first and then that block.
// So the frame heard at a moment is the first frame of the last block plus the time since
// that callback, less what the device held, and never past the end of the block. Readers
// get a position that moves smoothly, never goes back, and stands once nothing more is
// handed over (paused, stopped, ended).

#include <atomic>
#include <cstdint>

namespace ovax::audio {

class PlayClock {
public:
    static constexpr std::int64_t kFramesPerSecond = 44100;

    // Runs in the audio callback; never blocks. A block of handed frames starting at frame
    // first went to the device at nowNs (a steady-clock time in nanoseconds).
    void publish(std::int64_t first, std::int64_t handed, std::int64_t nowNs) noexcept;
    // Only while the callback cannot touch the stream (after a seek, at a load, at a pass
    // change): the stream stands at frame until the next callback hands something over.
    // Readers may run meanwhile.
    void reset(std::int64_t frame);

    // The frame heard at nowNs when the device holds latencyFrames ahead of what it plays.
    // Never less than an earlier answer since the last reset.
    std::int64_t heard(std::int64_t nowNs, std::int64_t latencyFrames);

    static std::int64_t nowNs();

private:
    struct Block {
        std::int64_t first;
        std::int64_t handed;
        std::int64_t timeNs;
        std::uint32_t resets;
    };
    Block read() const;

    // A sequence lock: odd while the callback writes; readers retry until they saw a
    // whole block.
    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<std::int64_t> first_{0};
    std::atomic<std::int64_t> handed_{0};
    std::atomic<std::int64_t> timeNs_{0};  // 0: nothing handed over since the reset
    std::atomic<std::uint32_t> resets_{0};
    // The furthest answer given since the last reset, tagged with that reset's number in the
    // top 16 bits, so a reader that read the block before a reset cannot raise the floor
    // after it.
    std::atomic<std::int64_t> floor_{0};
};

}  // namespace ovax::audio
