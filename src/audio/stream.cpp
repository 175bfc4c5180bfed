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

bool Stream::wantsWork() const {
    return jump_.load(std::memory_order_acquire) == Jump::Asked || !events_.empty() ||
           (!controlWants_.load() && needsData());
}

void Stream::decodeLoop() {
    std::unique_lock lock(decodeMutex_);
    while (!quit_) {
        // The callback makes no system call, so its pass changes and events are seen at
        // the next look: within 10 ms.
        wake_.wait_for(lock, std::chrono::milliseconds(10),
                       [this] { return quit_ || wantsWork(); });
        if (quit_) {
            break;
        }
        if (jump_.load(std::memory_order_acquire) == Jump::Asked) {
            jumpForCallback();
        }
        if (!events_.empty()) {
            lock.unlock();
            deliverEvents();
            lock.lock();
        }
        if (!quit_ && !controlWants_.load() && needsData()) {
            fillOnce();
        }
    }
    lock.unlock();
    deliverEvents();
}

bool Stream::restartDecodingAt(std::int64_t frame) {
    if (!decoder_->seek(frame)) {
        return false;
    }
    ring_.reset();
    pending_.clear();
    pendingOffset_ = 0;
    decoderEnded_.store(false);
    position_.store(frame, std::memory_order_release);
    clock_.reset(frame);
    takenUntil_.store(INT64_MIN / 2, std::memory_order_relaxed);
    return true;
}

void Stream::jumpForCallback() {
    if (!restartDecodingAt(jumpFrame_.load(std::memory_order_relaxed))) {
        jump_.store(Jump::Failed, std::memory_order_release);
        return;
    }
    prefill();
    jump_.store(Jump::Landed, std::memory_order_release);
}

void Stream::deliverEvents() {
    const EventSink sink = sink_.load();
    StreamEvent event;
    while (events_.pop(event)) {
        if (sink != nullptr) {
            sink(handle_.load(), event);
        }
    }
}

void Stream::setVolume(int percent) {
    order(RampOrder{-1, percent, 0, RampEnd::Hold, 0});
}

void Stream::order(const RampOrder& order) {
    if (order.target >= 0) {
        volume_.store(order.target);
    }
    orders_.put(order);
}

bool Stream::seekDetached(std::int64_t frame) {
    controlWants_.store(true);
    std::unique_lock lock(decodeMutex_);
    controlWants_.store(false);
    if (!restartDecodingAt(frame)) {
        return false;
    }
    voice_.silence();
    audible_.store(false);  // the new place fades in over the ramp
    // A pass change the callback was waiting for is given up: the host moved the stream.
    if (jump_.exchange(Jump::None) != Jump::None) {
        envelope_.dropPassChange();
    }
    envelope_.arm();
    prefill();
    lock.unlock();
    wake_.notify_all();
    return true;
}

bool Stream::rewindDetached(std::int64_t frame, bool keepGain) {
    controlWants_.store(true);
    std::unique_lock lock(decodeMutex_);
    controlWants_.store(false);
    if (frame < 0 || frame >= position_.load() || jump_.load() != Jump::None ||
        !restartDecodingAt(frame)) {
        return false;
    }
    if (!keepGain) {
        voice_.cutGain();
        audible_.store(false);
    }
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
    if (!attached_.load() || requested_.load() != Transport::Playing ||
        jump_.load(std::memory_order_acquire) != Jump::None) {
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

void Stream::takeOrders(bool playing) noexcept {
    const int passes = passesSet_.exchange(-1);
    if (passes >= 0) {
        envelope_.setPassesDone(passes);
    }
    PassPlan plan;
    if (plans_.take(plan)) {
        envelope_.setPlan(plan);
    }
    RampOrder order;
    if (orders_.take(order)) {
        envelope_.order(order, playing);
    }
}

bool Stream::carryOut(Envelope::Action action, Transport& wanted) noexcept {
    switch (action) {
        case Envelope::Action::None:
            return true;
        case Envelope::Action::Pause:
        case Envelope::Action::Stop: {
            Transport playing = Transport::Playing;
            const Transport next =
                action == Envelope::Action::Pause ? Transport::Paused : Transport::Stopped;
            if (requested_.compare_exchange_strong(playing, next)) {
                wanted = next;
            } else {
                wanted = playing;  // the control side asked for something else meanwhile
            }
            return true;
        }
        case Envelope::Action::Jump:
            jumpFrame_.store(envelope_.plan().startFrame, std::memory_order_relaxed);
            jump_.store(Jump::Asked, std::memory_order_release);
            return false;
    }
    return true;
}

void Stream::mixInto(float* mix, int frames) noexcept {
    if (!inCallback_ || !attached_.load()) {
        return;
    }
    Transport wanted = requested_.load();
    if (!active_) {
        if (wanted != Transport::Playing) {
            takeOrders(false);
            publishLevel();
            audible_.store(false);
            return;
        }
        active_ = true;
        voice_.silence();
        envelope_.arm();  // a start or a resume
    }
    takeOrders(true);
    if (const int fadeIn = fadeInAsked_.exchange(0); fadeIn > 0) {
        returnGain_ = 0.0f;
        returnStep_ = 1.0f / static_cast<float>(fadeIn);
    }
    const Jump jump = jump_.load(std::memory_order_acquire);
    if (jump == Jump::Asked) {
        audible_.store(false);
        return;  // silent until the decoder thread has the start point ready
    }
    if (jump != Jump::None) {
        jump_.store(Jump::None, std::memory_order_relaxed);
        voice_.silence();
        carryOut(envelope_.landed(jump == Jump::Landed), wanted);
    }
    int budget = frames;
    auto silenceBudget = [this] { return voice_.framesToSilence(); };
    if (wanted != Transport::Playing) {
        // Take only the frames of the ramp to silence; the rest stays for a resume.
        budget = std::min(budget, silenceBudget());
    }
    StereoFrame block[kMixBlock];
    int done = 0;
    bool takesMore = true;
    std::int64_t frame = position_.load(std::memory_order_relaxed);
    while (done < budget && takesMore) {
        const int want = std::min(kMixBlock, budget - done);
        const int got = static_cast<int>(ring_.peek(block, static_cast<std::size_t>(want)));
        int used = 0;
        while (used < got) {
            if (returnGain_ < 1.0f && wanted == Transport::Playing) {
                returnGain_ = std::min(1.0f, returnGain_ + returnStep_);
            }
            const Envelope::Action action = voice_.step(
                frame, wanted == Transport::Playing, muted_.load() ? 0.0f : returnGain_);
            const float gain = voice_.gain();
            const float left = block[used].left * kSampleScale;
            const float right = block[used].right * kSampleScale;
            mix[2 * (done + used)] += left * gain;
            mix[2 * (done + used) + 1] += right * gain;
            history_[historyWrite_ % kHistoryFrames].store((left + right) * 0.5f,
                                                           std::memory_order_relaxed);
            ++historyWrite_;
            ++used;
            ++frame;
            if (action != Envelope::Action::None && action != Envelope::Action::Jump) {
                carryOut(action, wanted);
                if (wanted != Transport::Playing) {
                    budget = std::min(budget, done + used + silenceBudget());
                    if (done + used >= budget) {
                        break;
                    }
                }
            }
            if (voice_.jumpDue()) {
                takesMore = carryOut(Envelope::Action::Jump, wanted);
                break;
            }
        }
        ring_.skip(static_cast<std::size_t>(used));
        done += used;
        if (used < want) {
            break;  // the decoder is behind, the stream has ended, or it stops taking frames
        }
    }
    historyPublished_.store(historyWrite_ % kHistoryFrames, std::memory_order_release);
    position_.store(frame, std::memory_order_release);
    const bool ranOut = ring_.available() == 0 && decoderEnded_.load(std::memory_order_acquire);
    if (jump_.load(std::memory_order_relaxed) == Jump::Asked) {
        // The pass has ended: silent until the stream stands at the start point.
    } else if (wanted != Transport::Playing && voice_.gain() <= 0.0f) {
        active_ = false;
    } else if (ranOut && wanted == Transport::Playing &&
               envelope_.ranOut() == Envelope::Action::Jump) {
        voice_.cutGain();  // the next pass fades in from silence
        carryOut(Envelope::Action::Jump, wanted);
    } else if (ranOut) {
        active_ = false;
        Transport playing = Transport::Playing;
        requested_.compare_exchange_strong(playing, Transport::Stopped);
    }
    publishLevel();
    audible_.store(active_ && voice_.gain() > 0.0f && jump_.load(std::memory_order_relaxed) != Jump::Asked);
}

}  // namespace ovax::audio
