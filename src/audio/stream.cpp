#include "audio/stream.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace ovax::audio {

namespace {
constexpr std::size_t kRingFrames = 1 << 16;  // about 1.5 s ahead
// Decoded before a load or a seek returns: two device periods, so the first callbacks find
// their frames; the decoder thread fills the rest at once. More would only delay a start.
constexpr std::size_t kPrefillFrames = 1 << 11;
constexpr std::size_t kRefillBelowFree = 4096;  // the decoder waits until this much is free
// No gain change faster than full scale over 5 ms.
constexpr float kGainStep = 1.0f / (0.005f * 44100.0f);
constexpr int kMixBlock = 256;
constexpr float kSampleScale = 1.0f / 32768.0f;
}  // namespace

Stream::Stream(std::unique_ptr<Decoder> decoder)
    : decoder_(std::move(decoder)), ring_(kRingFrames) {
    pending_.reserve(16384);
    prefill();
    thread_ = std::thread([this] { decodeLoop(); });
}

Stream::~Stream() {
    {
        std::lock_guard lock(decodeMutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

std::int64_t Stream::lengthFrames() const {
    // The decoder ends at the song's length; only a file that holds clearly more or less
    // audio than its length said ends elsewhere, and then the end it reached is the length.
    if (lengthKnown_.load()) {
        return decodedLength_.load();
    }
    return std::max(decoder_->length(), decodedLength_.load());
}

bool Stream::needsData() const {
    return !decoderEnded_.load(std::memory_order_relaxed) && ring_.freeSpace() >= kRefillBelowFree;
}

void Stream::fillOnce() {
    if (pendingOffset_ >= pending_.size()) {
        pending_.clear();
        pendingOffset_ = 0;
        decoder_->decodeMore(pending_);
        decodedLength_.store(std::max(decodedLength_.load(), decoder_->nextFrame()));
        if (decoder_->atEnd()) {
            lengthKnown_.store(true);
        }
    }
    pendingOffset_ +=
        ring_.write(pending_.data() + pendingOffset_, pending_.size() - pendingOffset_);
    if (pendingOffset_ >= pending_.size() && decoder_->atEnd()) {
        decoderEnded_.store(true, std::memory_order_release);
    }
}

void Stream::prefill() {
    while (!decoderEnded_.load(std::memory_order_relaxed) && ring_.available() < kPrefillFrames) {
        fillOnce();
    }
}

void Stream::decodeLoop() {
    std::unique_lock lock(decodeMutex_);
    while (!quit_) {
        wake_.wait_for(lock, std::chrono::milliseconds(10),
                       [this] { return quit_ || (!controlWants_.load() && needsData()); });
        if (!quit_ && !controlWants_.load() && needsData()) {
            fillOnce();
        }
    }
}

bool Stream::seekDetached(std::int64_t frame) {
    controlWants_.store(true);
    std::unique_lock lock(decodeMutex_);
    controlWants_.store(false);
    if (!decoder_->seek(frame)) {
        return false;
    }
    ring_.reset();
    pending_.clear();
    pendingOffset_ = 0;
    decoderEnded_.store(false);
    position_.store(frame, std::memory_order_release);
    clock_.reset(frame);
    gain_ = 0.0f;
    audible_.store(false);  // the new place fades in over the ramp
    prefill();
    lock.unlock();
    wake_.notify_all();
    return true;
}

void Stream::copyHistory(std::array<float, kHistoryFrames>& out) const {
    const std::uint32_t end = historyPublished_.load(std::memory_order_acquire);
    for (int i = 0; i < kHistoryFrames; ++i) {
        out[i] = history_[(end + i) % kHistoryFrames].load(std::memory_order_relaxed);
    }
}

bool Stream::hasBuffered(int frames) const noexcept {
    if (!attached_.load() || requested_.load() != Transport::Playing) {
        return true;
    }
    return ring_.available() >= static_cast<std::size_t>(frames) ||
           decoderEnded_.load(std::memory_order_acquire);
}

void Stream::beginCallback() noexcept {
    inCallback_ = attached_.load();
    callbackFirst_ = position_.load(std::memory_order_relaxed);
}

void Stream::endCallback(std::int64_t nowNs) noexcept {
    const std::int64_t handed = position_.load(std::memory_order_relaxed) - callbackFirst_;
    // Nothing handed over (paused, stopped, ended): the last block stays the clock's, so
    // the position runs on until the device has played it and then stands.
    if (inCallback_ && attached_.load() && handed > 0) {
        clock_.publish(callbackFirst_, handed, nowNs);
    }
    inCallback_ = false;
}

void Stream::mixInto(float* mix, int frames) noexcept {
    if (!inCallback_ || !attached_.load()) {
        return;
    }
    const Transport wanted = requested_.load();
    if (!active_) {
        if (wanted != Transport::Playing) {
            audible_.store(false);
            return;
        }
        active_ = true;
        gain_ = 0.0f;
    }
    const float target = wanted == Transport::Playing && !muted_.load()
                             ? std::clamp(volume_.load(), 0, 100) / 100.0f
                             : 0.0f;
    int budget = frames;
    if (wanted != Transport::Playing) {
        // Take only the frames of the ramp to silence; the rest stays for a resume.
        budget = std::min(budget, static_cast<int>(std::ceil(gain_ / kGainStep)));
    }
    StereoFrame block[kMixBlock];
    int done = 0;
    while (done < budget) {
        const int want = std::min(kMixBlock, budget - done);
        const int got = static_cast<int>(ring_.read(block, static_cast<std::size_t>(want)));
        for (int k = 0; k < got; ++k) {
            if (gain_ < target) {
                gain_ = std::min(gain_ + kGainStep, target);
            } else if (gain_ > target) {
                gain_ = std::max(gain_ - kGainStep, target);
            }
            const float left = block[k].left * kSampleScale;
            const float right = block[k].right * kSampleScale;
            mix[2 * (done + k)] += left * gain_;
            mix[2 * (done + k) + 1] += right * gain_;
            history_[historyWrite_ % kHistoryFrames].store((left + right) * 0.5f,
                                                           std::memory_order_relaxed);
            ++historyWrite_;
        }
        done += got;
        if (got < want) {
            break;  // the decoder is behind, or the stream has ended
        }
    }
    historyPublished_.store(historyWrite_ % kHistoryFrames, std::memory_order_release);
    position_.store(position_.load(std::memory_order_relaxed) + done, std::memory_order_release);
    if (wanted != Transport::Playing && gain_ <= 0.0f) {
        active_ = false;
    } else if (ring_.available() == 0 && decoderEnded_.load(std::memory_order_acquire)) {
        active_ = false;
        Transport playing = Transport::Playing;
        requested_.compare_exchange_strong(playing, Transport::Stopped);
    }
    audible_.store(active_ && gain_ > 0.0f);
}

}  // namespace ovax::audio
