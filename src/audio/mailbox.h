#pragma once
// A one-slot mailbox from the control side to the audio callback: the writer puts a whole
// value, the callback takes the latest one it has not seen, never blocking. A value put
// again before the callback looked replaces the one before. One writer at a time (the
// backend's callers hold its lock); a reader that meets a write under way tries again at
// its next look.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace ovax::audio {

template <typename T>
class Mailbox {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    void put(const T& value) {
        std::array<std::uint64_t, kWords> words{};
        std::memcpy(words.data(), &value, sizeof(T));
        const std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
        sequence_.store(sequence + 1, std::memory_order_relaxed);  // odd: writing
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < kWords; ++i) {
            words_[i].store(words[i], std::memory_order_relaxed);
        }
        sequence_.store(sequence + 2, std::memory_order_release);
    }

    // True with the value when one came since the last take.
    bool take(T& out) noexcept {
        const std::uint32_t before = sequence_.load(std::memory_order_acquire);
        if ((before & 1U) != 0 || before == seen_) {
            return false;
        }
        std::array<std::uint64_t, kWords> words{};
        for (std::size_t i = 0; i < kWords; ++i) {
            words[i] = words_[i].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) != before) {
            return false;
        }
        seen_ = before;
        std::memcpy(&out, words.data(), sizeof(T));
        return true;
    }

private:
    static constexpr std::size_t kWords = (sizeof(T) + 7) / 8;
    std::atomic<std::uint32_t> sequence_{0};
    std::array<std::atomic<std::uint64_t>, kWords> words_{};
    std::uint32_t seen_ = 0;  // the reader's
};

}  // namespace ovax::audio
