#include "player/loop_scheduler.h"

#include <QRegularExpression>

#include "audio/audio_channel.h"
#include "player/player_state.h"
#include "player/time_points.h"
#include "player/transport.h"

namespace ovax::player {
namespace {
const QString kNoEndPoint = QStringLiteral("00:00");
}  // namespace

int EndMarkSeconds(const QString& endText, const QString& durationText) {
    if (endText != kNoEndPoint) {
        return TimeTextSeconds(endText);
    }
    static const QRegularExpression kTwoDigitTime(QStringLiteral("^\\d\\d:\\d\\d$"));
    return kTwoDigitTime.match(durationText).hasMatch() ? TimeTextSeconds(durationText) : -1;
}

void LoopScheduler::LoopTick() {
    PlayerState& state = parts_.state;
    state.setPassNumber(state.passesDone() + 1);
    if (transport_.streamRanOut()) {
        transport_.streamEnded();
        return;
    }
    // Only a row that plays has a pass to end; one paused or stopped in its last second
    // stands there, and a fade-out under way is already ending the pass.
    const Phase phase = transport_.phase();
    if (phase != Phase::Playing && phase != Phase::FadingIn) {
        return;
    }
    const int loops = state.loopCount();
    const std::int64_t position = parts_.showChannel().getPosition();
    if (position < 0 || loops <= 0) {
        return;  // no stream to schedule, or the row plays on until the stream ends
    }
    const bool hasEndPoint = state.endText() != kNoEndPoint;
    const int mark = EndMarkSeconds(state.endText(), state.durationText());
    if (mark < 0 || WholeSeconds(position) + 1 != mark) {
        return;
    }
    if (loops == 1) {
        transport_.passEnded(true, SliderAfterStop::Reset);
    } else if (state.passesDone() + 1 == loops) {
        transport_.passEnded(true, hasEndPoint ? SliderAfterStop::Reset : SliderAfterStop::Keep);
    } else {
        transport_.passEnded(false, SliderAfterStop::Keep);
    }
}

}  // namespace ovax::player
