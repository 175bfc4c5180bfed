#include "player/volume_ramp.h"

#include <algorithm>
#include <utility>

#include "audio/audio_channel.h"

namespace ovax::player {
namespace {
// Fine enough that a ramp of 1 ms a percent is not late by more than a few percent.
constexpr int kTickMs = 4;
}  // namespace

VolumeRamp::VolumeRamp(std::function<audio::AudioChannel&()> channel, QObject* parent)
    : QObject(parent), channel_(std::move(channel)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, &VolumeRamp::step);
}

void VolumeRamp::start(int target, int msPerPercent, std::function<void()> done) {
    const int heard = channel_().volume();
    from_ = heard >= 0 ? heard : 0;
    target_ = std::max(0, target);
    msPerPercent_ = std::max(0, msPerPercent);
    done_ = std::move(done);
    clock_.start();
    if (msPerPercent_ == 0) {
        channel_().setVolume(target_);  // no pace: the volume is there at once
    }
    // done comes from the event loop, so a caller never meets its own.
    timer_.start(msPerPercent_ == 0 ? 0 : kTickMs);
}

void VolumeRamp::cancel() {
    timer_.stop();
    done_ = nullptr;
}

void VolumeRamp::step() {
    const qint64 elapsed = clock_.elapsed();
    const int moved = msPerPercent_ > 0 ? static_cast<int>(elapsed / msPerPercent_) : 1 << 20;
    const int level = from_ < target_ ? std::min(target_, from_ + moved)
                                      : std::max(target_, from_ - moved);
    audio::AudioChannel& channel = channel_();
    if (channel.volume() != level) {
        channel.setVolume(level);
    }
    if (level != target_) {
        timer_.setInterval(kTickMs);
        return;
    }
    timer_.stop();
    if (auto done = std::exchange(done_, nullptr)) {
        done();
    }
}

}  // namespace ovax::player
