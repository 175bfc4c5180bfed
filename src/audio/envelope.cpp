#include "audio/envelope.h"

#include <algorithm>

namespace ovax::audio {
namespace {
constexpr double kFramesPerMs = 44.1;
// A pass ends in the second before its mark, counted in seconds of this many bytes.
constexpr std::int64_t kMarkBytesPerSecond = 177780;
constexpr std::int64_t kBytesPerFrame = 4;
}  // namespace

void Envelope::tell(StreamEventKind kind, std::uint32_t id, int value, bool paused) {
    events_.push(StreamEvent{kind, id, value, paused});
}

void Envelope::startRamp(Kind kind, float target, int msPerPercent, RampEnd then,
                         std::uint32_t id) {
    ramping_ = true;
    kind_ = kind;
    target_ = std::clamp(target, 0.0f, 100.0f);
    perFrame_ = msPerPercent > 0 ? static_cast<float>(1.0 / (msPerPercent * kFramesPerMs)) : 0.0f;
    then_ = then;
    id_ = id;
    ending_ = kind == Kind::PassFade || then != RampEnd::Hold;
}

void Envelope::order(const RampOrder& order, bool playing) {
    if (playing && ramping_ && kind_ == Kind::PassFade && order.then == RampEnd::Hold &&
        order.from < 0) {
        // Sent before the UI heard of the pass end: the pass change goes on, and the UI,
        // told of it, takes it from there.
        return;
    }
    if (order.from >= 0) {
        level_ = static_cast<float>(std::min(order.from, 100));
    }
    const float target = order.target < 0 ? level_ : static_cast<float>(order.target);
    startRamp(Kind::Host, target, order.msPerPercent, order.then, order.id);
    if (!playing) {
        // Nothing is heard: the level is there at once and the end is carried out now.
        level_ = target_;
        rampEnded();
    }
}

bool Envelope::lastPass() const {
    return plan_.loops < 2 || passes_ + 1 >= plan_.loops;
}

bool Envelope::inEndWindow(std::int64_t frame) const {
    if (plan_.loops <= 0 || plan_.markSeconds < 1) {
        return false;
    }
    const std::int64_t bytes = frame * kBytesPerFrame;
    return bytes >= (plan_.markSeconds - 1) * kMarkBytesPerSecond &&
           bytes < plan_.markSeconds * kMarkBytesPerSecond;
}

Envelope::Action Envelope::step(std::int64_t frame) {
    if (armed_ && !ending_ && inEndWindow(frame)) {
        armed_ = false;
        const bool last = lastPass();
        startRamp(Kind::PassFade, 0.0f, plan_.fadeOutMsPerPercent, RampEnd::Hold, 0);
        tell(StreamEventKind::PassEnding, 0, last ? 1 : 0);
    }
    if (!ramping_) {
        return Action::None;
    }
    if (perFrame_ <= 0.0f) {
        level_ = target_;
    } else if (level_ < target_) {
        level_ = std::min(level_ + perFrame_, target_);
    } else {
        level_ = std::max(level_ - perFrame_, target_);
    }
    return level_ == target_ ? rampEnded() : Action::None;
}

Envelope::Action Envelope::rampEnded() {
    ramping_ = false;
    ending_ = false;
    switch (kind_) {
        case Kind::Host:
            if (id_ != 0) {
                tell(StreamEventKind::RampDone, id_);
            }
            return then_ == RampEnd::Pause  ? Action::Pause
                   : then_ == RampEnd::Stop ? Action::Stop
                                            : Action::None;
        case Kind::PassFadeIn:
            tell(StreamEventKind::RampDone, id_);
            return Action::None;
        case Kind::PassFade:
            // Decided with the loop count as it is now, which the host may have changed
            // during the fade.
            if (!lastPass()) {
                ending_ = true;  // until the stream stands at the start point
                return Action::Jump;
            }
            passes_ = 0;
            tell(StreamEventKind::RowEnded);
            return Action::Stop;
    }
    return Action::None;
}

Envelope::Action Envelope::ranOut() {
    if (ramping_ && kind_ == Kind::Host && then_ != RampEnd::Hold) {
        // A fade-out that outlived the stream: its end comes now.
        level_ = target_;
        rampEnded();
        return Action::Stop;
    }
    ramping_ = false;
    if (!lastPass()) {
        ending_ = true;
        return Action::Jump;
    }
    ending_ = false;
    passes_ = 0;
    tell(StreamEventKind::RowEnded);
    return Action::Stop;
}

Envelope::Action Envelope::landed(bool ok) {
    ending_ = false;
    ramping_ = false;
    level_ = 0.0f;
    if (!ok) {
        passes_ = 0;
        tell(StreamEventKind::RowEnded);
        return Action::Stop;
    }
    ++passes_;
    armed_ = true;
    if (plan_.pauseAtChange != 0) {
        tell(StreamEventKind::PassChanged, 0, passes_, true);
        return Action::Pause;
    }
    const std::uint32_t id = nextOwnId_++;
    if (nextOwnId_ == 0) {
        nextOwnId_ = 0x80000000U;
    }
    startRamp(Kind::PassFadeIn, static_cast<float>(plan_.fadeInTarget), plan_.fadeInMsPerPercent,
              RampEnd::Hold, id);
    tell(StreamEventKind::PassChanged, id, passes_, false);
    return Action::None;
}

void Envelope::dropPassChange() {
    if (ending_ && (!ramping_ || kind_ == Kind::PassFade)) {
        ramping_ = false;
        ending_ = false;
    }
}

}  // namespace ovax::audio
