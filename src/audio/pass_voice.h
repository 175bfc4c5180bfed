#pragma once
// The gain a stream's frames sound with, frame by frame: the envelope's level (its ramps,
// its pass ends), reached no faster than full scale over 5 ms so that nothing clicks, and a
// pass change that waits for silence before the stream jumps back. The live output callback
// and the offline renderer both play a stream through it, so that a rendered row is what
// the device gets. Runs in the audio callback; never blocks.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/envelope.h"

namespace ovax::audio {

class PassVoice {
public:
    // No gain change faster than full scale over 5 ms.
    static constexpr float kGainStep = 1.0f / (0.005f * 44100.0f);

    explicit PassVoice(Envelope& envelope) : envelope_(envelope) {}

    // The frame at frame (its place in the song) is mixed next. playing: the stream plays
    // (else it only falls to silence); extra: a factor on the level (0 while muted, the
    // rise after a time without a device). Returns what the envelope asks of the stream; a
    // Jump is held until the gain has fallen to silence (jumpDue). The gain for the frame
    // is gain() afterwards.
    Envelope::Action step(std::int64_t frame, bool playing, float extra) noexcept {
        Envelope::Action action = Envelope::Action::None;
        if (playing && !jumping_) {
            action = envelope_.step(frame);
        }
        const float target =
            playing && !jumping_ ? std::clamp(envelope_.level(), 0.0f, 100.0f) * 0.01f * extra
                                 : 0.0f;
        if (gain_ < target) {
            gain_ = std::min(gain_ + kGainStep, target);
        } else if (gain_ > target) {
            gain_ = std::max(gain_ - kGainStep, target);
        }
        if (action == Envelope::Action::Jump) {
            jumping_ = true;
        }
        return action;
    }
    float gain() const noexcept { return gain_; }
    // A pass has faded out and the gain is silent: the stream moves to the start point.
    bool jumpDue() const noexcept { return jumping_ && gain_ <= 0.0f; }
    // The frames it takes from here to silence once the stream no longer plays.
    int framesToSilence() const noexcept { return static_cast<int>(std::ceil(gain_ / kGainStep)); }
    // The stream starts or lands somewhere new: from silence, no pass change under way.
    void silence() noexcept {
        gain_ = 0.0f;
        jumping_ = false;
    }
    // Silent at once, whatever is under way (the sound before a rewind or a pass change).
    void cutGain() noexcept { gain_ = 0.0f; }

private:
    Envelope& envelope_;
    float gain_ = 0.0f;
    bool jumping_ = false;
};

}  // namespace ovax::audio
