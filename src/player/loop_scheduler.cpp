#include "player/loop_scheduler.h"

#include <QRegularExpression>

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
    transport_.checkStreamGone();
    transport_.sendPlan();
}

}  // namespace ovax::player
