#include "player/loop_scheduler.h"

#include <QSlider>
#include <QTimer>

#include "audio/audio_channel.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/time_points.h"
#include "player/transport.h"

namespace ovax::player {
namespace {
constexpr int kLoopPeriodMs = 100;
const QString kNoEndPoint = QStringLiteral("00:00");
}  // namespace

void LoopScheduler::LoopTick() {
    // A fade-out or another wait of some handler is letting events run: the pass end is
    // looked at again once that handler is done, not in the middle of it.
    if (parts_.eventsRunning > 0) {
        return;
    }
    PlayerState& state = parts_.state;
    state.setPassNumber(state.passesDone() + 1);
    const int loops = state.loopCount();
    const std::int32_t position = parts_.showChannel().getPosition();
    if (position < 0 || loops <= 0) {
        return;  // no stream to schedule, or the row plays on until the stream ends
    }
    // A row paused or stopped in the last second stands there; its pass has not ended, and
    // the timer that keeps running must not repeat or stop a row that is not playing.
    if (state.playFace() != PlayFace::Pause) {
        return;
    }
    const bool hasEndPoint = state.endText() != kNoEndPoint;
    const int mark = TimeTextSeconds(hasEndPoint ? state.endText() : state.durationText());
    if (WholeSeconds(position) + 1 != mark) {
        return;
    }
    if (loops == 1) {
        finalStop(Slider::Reset);
    } else if (state.passesDone() + 1 == loops) {
        finalStop(hasEndPoint ? Slider::Reset : Slider::Keep);
    } else {
        repeat();
    }
}

void LoopScheduler::finalStop(Slider slider) {
    PlayerState& state = parts_.state;
    parts_.gate->takeOver();
    parts_.panel.loopTimer()->stop();
    state.setLoopTimerHeld(true);
    if (!fades_.FadeOut()) {
        return;  // a pause or stop came in during the fade-out and has the player now
    }
    state.setLoopTimerHeld(false);
    parts_.showChannel().stop();
    stopDisplay(parts_);
    state.setPassesDone(0);
    state.setPlayFace(PlayFace::Play);
    if (slider == Slider::Reset) {
        parts_.panel.progressSlider()->setValue(0);
    }
}

void LoopScheduler::repeat() {
    PlayerState& state = parts_.state;
    parts_.panel.loopTimer()->stop();
    state.setLoopTimerHeld(true);
    if (!fades_.FadeOut()) {
        return;
    }
    parts_.showChannel().setPosition(StartBytes(state.startText()));
    // A fade-out longer than what was left of the song outlives the stream, which then has
    // stopped by itself: it plays again from the start point, so every pass is heard.
    parts_.showChannel().play(false);
    // Counted as soon as the stream is back at the start, so a pause that comes in while
    // events run below does not make the row play one pass more.
    state.setPassesDone(state.passesDone() + 1);
    if (!fades_.letEventsRun()) {
        return;
    }
    fades_.FadeIn();
    state.setLoopTimerHeld(false);
    parts_.panel.loopTimer()->start(kLoopPeriodMs);
}

}  // namespace ovax::player
