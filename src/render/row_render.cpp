#include "render/row_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/decoder.h"
#include "audio/envelope.h"
#include "audio/pass_voice.h"

namespace ovax::render {
namespace {

constexpr std::size_t kOutBlock = 4096;  // frames handed to the sink at a time
constexpr float kSampleScale = 1.0f / 32768.0f;

// The device's conversion of the mix.
std::int16_t toSample(float mixed) {
    const long sample = std::lrint(mixed * 32768.0f);
    return static_cast<std::int16_t>(std::clamp(sample, -32768L, 32767L));
}

class RowPlayer {
public:
    RowPlayer(audio::Decoder& decoder, const FrameSink& sink, const std::atomic<bool>* cancel)
        : decoder_(decoder), sink_(sink), cancel_(cancel) {
        out_.reserve(2 * kOutBlock);
    }

    RowRendering play(const player::RowTiming& timing) {
        // The transport's start: the plan and the passes done, a fade-in from silence to
        // the song volume, the stream put at its start point (it stays at the beginning of
        // the song when the start point lies past its end, as a seek there fails live).
        const int target = timing.songVolume;
        const audio::PassPlan plan = player::RowPassPlan(timing, target);
        envelope_.setPlan(plan);
        envelope_.setPassesDone(0);
        envelope_.order(audio::RampOrder{0, target, player::FadePace(timing.fadeInMs, target),
                                         audio::RampEnd::Hold, 0},
                        true);
        voice_.silence();
        envelope_.arm();
        // As a stream does on loading: the first frames decoded before any seek, which
        // gives the decoder the song's origin.
        while (pcm_.empty() && decoder_.decodeMore(pcm_)) {
        }
        const std::int64_t length = decoder_.length();
        if (length < 0 || plan.startFrame <= length) {
            moveTo(plan.startFrame);
        }
        run();
        drainEvents();
        result_.opened = true;
        return result_;
    }

private:
    void moveTo(std::int64_t frame) {
        if (decoder_.seek(frame)) {
            frame_ = frame;
            pcm_.clear();
            used_ = 0;
        }
    }

    bool cancelled() const {
        return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
    }

    // Like the output callback, frame by frame, until the stream stops and its gain has
    // fallen to silence.
    void run() {
        bool playing = true;
        while (!result_.cancelled) {
            if (used_ >= pcm_.size()) {
                pcm_.clear();
                used_ = 0;
                // A packet may give nothing (frames dropped on the way to a seek's place).
                while (pcm_.empty() && decoder_.decodeMore(pcm_)) {
                }
                if (pcm_.empty()) {
                    // The stream ran out: the next pass, or the end of the row.
                    if (!playing || !ranOut()) {
                        break;
                    }
                    continue;
                }
                drainEvents();
                if (cancelled()) {
                    result_.cancelled = true;
                    break;
                }
            }
            const audio::StereoFrame& in = pcm_[used_++];
            const audio::Envelope::Action action = voice_.step(frame_, playing, 1.0f);
            ++frame_;
            mixOut(in);
            if (action == audio::Envelope::Action::Stop ||
                action == audio::Envelope::Action::Pause) {
                playing = false;
            }
            if (!playing && voice_.gain() <= 0.0f) {
                break;
            }
            if (voice_.jumpDue() && !jump()) {
                break;
            }
        }
        flush();
    }

    void mixOut(const audio::StereoFrame& in) {
        const float gain = voice_.gain();
        out_.push_back(toSample(in.left * kSampleScale * gain));
        out_.push_back(toSample(in.right * kSampleScale * gain));
        if (out_.size() >= 2 * kOutBlock) {
            flush();
        }
    }

    void flush() {
        if (out_.empty() || result_.cancelled) {
            return;
        }
        drainEvents();
        const std::size_t frames = out_.size() / 2;
        if (!sink_(out_.data(), frames)) {
            result_.cancelled = true;
        }
        result_.frames += static_cast<std::int64_t>(frames);
        out_.clear();
    }

    // The pass has faded out: the stream stands at the start point and fades in, or the
    // row ends there. False when the row has ended.
    bool jump() {
        const bool ok = decoder_.seek(envelope_.plan().startFrame);
        if (ok) {
            frame_ = envelope_.plan().startFrame;
            pcm_.clear();
            used_ = 0;
        }
        voice_.silence();
        return envelope_.landed(ok) == audio::Envelope::Action::None;
    }

    bool ranOut() {
        if (envelope_.ranOut() != audio::Envelope::Action::Jump) {
            return false;
        }
        voice_.cutGain();
        return jump();
    }

    void drainEvents() {
        audio::StreamEvent event;
        while (events_.pop(event)) {
            if (event.kind == audio::StreamEventKind::PassChanged ||
                event.kind == audio::StreamEventKind::RowEnded) {
                ++result_.passes;
            }
        }
    }

    audio::Decoder& decoder_;
    const FrameSink& sink_;
    const std::atomic<bool>* cancel_;
    audio::EventQueue events_;
    audio::Envelope envelope_{events_};
    audio::PassVoice voice_{envelope_};
    std::vector<audio::StereoFrame> pcm_;
    std::size_t used_ = 0;
    std::int64_t frame_ = 0;
    std::vector<std::int16_t> out_;
    RowRendering result_;
};

}  // namespace

RowRendering renderRow(const std::string& path, const player::RowTiming& timing,
                       const FrameSink& sink, const std::atomic<bool>* cancel) {
    std::unique_ptr<audio::Decoder> decoder = audio::Decoder::open(path);
    if (!decoder) {
        return {};
    }
    RowPlayer player(*decoder, sink, cancel);
    return player.play(timing);
}

}  // namespace ovax::render
