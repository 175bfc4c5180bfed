/*
 * Sends volume ramps to the audio channel and calls the caller's done once the end is known. The
 * end comes in one of two ways: engineDone() with the id of the ramp waited for, or the watch
 * timer, whose check() finishes a ramp that the engine is not moving. A new start() or follow()
 * replaces the pending id and done, so news of an older ramp finds no match.
 */
#include "player/volume_ramp.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "audio/audio_channel.h"

namespace ovax::player {
namespace {
// How long the engine may leave a ramp's level unmoved before it is taken as not playing.
constexpr int kSlackMs = 250;
}  // namespace

VolumeRamp::VolumeRamp(std::function<audio::AudioChannel&()> channel, QObject* parent)
    : QObject(parent), channel_(std::move(channel)) {
    watch_.setSingleShot(true);
    connect(&watch_, &QTimer::timeout, this, &VolumeRamp::check);
}

void VolumeRamp::start(int target, int msPerPercent, std::function<void()> done,
                       audio::RampEnd then, int from) {
    begin(target, msPerPercent, std::move(done), then, from,
          [this](const audio::RampOrder& order) { channel_().ramp(order); });
}

void VolumeRamp::startAt(std::int64_t bytes, int target, int msPerPercent,
                         std::function<void()> done, audio::RampEnd then, int from) {
    begin(target, msPerPercent, std::move(done), then, from,
          [this, bytes](const audio::RampOrder& order) {
              channel_().setPositionThenRamp(bytes, order);
          });
}

void VolumeRamp::begin(int target, int msPerPercent, std::function<void()> done,
                       audio::RampEnd then, int from,
                       const std::function<void(const audio::RampOrder&)>& send) {
    audio::AudioChannel& channel = channel_();
    target_ = std::clamp(target, 0, 100);
    then_ = then;
    msPerPercent = std::max(0, msPerPercent);
    // Ids run from 1 to 0x7FFFFFFF and then begin again, which keeps 0 free to mean no ramp.
    if (++nextId_ == 0 || nextId_ >= 0x80000000U) {
        nextId_ = 1;
    }
    id_ = nextId_;
    done_ = std::move(done);
    const int heard = from >= 0 ? from : std::max(0, channel.heardLevel());
    send(audio::RampOrder{from, target_, msPerPercent, then, id_});
    lastLevel_ = heard;
    if (msPerPercent == 0) {
        // The level is there at once: the transport goes on from the event loop.
        watch_.start(0);
        lastLevel_ = -2;  // finish at the first look
        return;
    }
    // The expected length plus the slack: from 80 to 0 at 10 ms a percent, the first look comes
    // after 800 + 250 = 1050 ms.
    watch_.start(std::abs(target_ - heard) * msPerPercent + kSlackMs);
}

void VolumeRamp::follow(std::uint32_t id, std::function<void()> done) {
    id_ = id;
    done_ = std::move(done);
    // No watch runs for a followed ramp: target_ and then_ still describe an earlier one, so
    // check() could not judge it.
    watch_.stop();
}

void VolumeRamp::cancel() {
    if (id_ != 0) {
        channel_().ramp(audio::RampOrder{-1, -1, 0, audio::RampEnd::Hold, 0});
    }
    drop();
}

void VolumeRamp::drop() {
    watch_.stop();
    id_ = 0;
    done_ = nullptr;
}

void VolumeRamp::engineDone(std::uint32_t id) {
    if (id != 0 && id == id_) {
        finish();
    }
}

void VolumeRamp::check() {
    if (id_ == 0) {
        return;
    }
    audio::AudioChannel& channel = channel_();
    const int level = channel.heardLevel();
    // A level that has moved since the last look earns another 250 ms; one that stands still short
    // of the target counts as not playing.
    if (lastLevel_ != -2 && level != target_ && level != lastLevel_ && level >= 0) {
        lastLevel_ = level;  // the engine plays it, later than the clock said: look again
        watch_.start(kSlackMs);
        return;
    }
    if (level != target_) {
        // Nothing plays the ramp: its end is carried out here.
        channel.setVolume(target_);
        if (then_ == audio::RampEnd::Pause) {
            channel.pause();
        } else if (then_ == audio::RampEnd::Stop) {
            channel.stop();
        }
    }
    finish();
}

void VolumeRamp::finish() {
    watch_.stop();
    id_ = 0;
    // done_ is emptied before the call, so done may start the next ramp without its callback being
    // wiped afterwards.
    if (auto done = std::exchange(done_, nullptr)) {
        done();
    }
}

}  // namespace ovax::player
