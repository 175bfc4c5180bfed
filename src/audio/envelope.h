#pragma once
// A stream's level and passes as the output callback carries them out, one frame at a
// time: the ramp under way, the row's pass plan and the passes done. Owned by the
// callback (or by the control side while the stream is detached); never blocks.

#include <cstdint>

#include "audio/live_timing.h"

namespace ovax::audio {

class Envelope {
public:
    // What the stream must do after the frame just stepped.
    enum class Action { None, Pause, Stop, Jump };

    explicit Envelope(EventQueue& events) : events_(events) {}

    // A new ramp; playing: the stream is mixed now (a ramp of a silent stream is there at
    // once).
    void order(const RampOrder& order, bool playing);
    void setPlan(const PassPlan& plan) { plan_ = plan; }
    const PassPlan& plan() const { return plan_; }
    void setPassesDone(int passes) { passes_ = passes; }

    // The level of the frame at frame (its place in the song, in frames), 0..100, and what
    // happens after it; only while the stream plays.
    Action step(std::int64_t frame);
    float level() const { return level_; }
    // The stream ran out while it played.
    Action ranOut();
    // After a Jump: the stream stands at the plan's start point (or could not get there).
    Action landed(bool ok);
    // A jump given up (the host moved the stream elsewhere meanwhile): whatever pass change
    // was under way is over; the host's orders take it from here.
    void dropPassChange();
    // The stream has arrived somewhere (a seek, a start, a resume): a pass end is looked for
    // again, also at once when it stands in the last second before the mark. A pass end is
    // told once for each arrival, so a ramp ordered in that second does not end it twice.
    void arm() { armed_ = true; }

private:
    enum class Kind { Host, PassFade, PassFadeIn };
    bool lastPass() const;
    bool inEndWindow(std::int64_t frame) const;
    Action rampEnded();
    void startRamp(Kind kind, float target, int msPerPercent, RampEnd then, std::uint32_t id);
    void tell(StreamEventKind kind, std::uint32_t id = 0, int value = 0, bool paused = false);

    EventQueue& events_;
    PassPlan plan_;
    int passes_ = 0;
    float level_ = 100.0f;
    // The ramp.
    bool ramping_ = false;
    Kind kind_ = Kind::Host;
    float target_ = 100.0f;
    float perFrame_ = 0.0f;  // percent a frame; 0: at once
    RampEnd then_ = RampEnd::Hold;
    std::uint32_t id_ = 0;
    // A pass fade-out (or a host fade with an end) is under way: no pass end is looked for.
    bool ending_ = false;
    bool armed_ = true;
    std::uint32_t nextOwnId_ = 0x80000000U;
};

}  // namespace ovax::audio
