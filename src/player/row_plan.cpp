/*
 * Turns a row's settings into the engine's pass plan, with both fades going through FadePace.
 */
#include "player/row_plan.h"

#include <algorithm>

#include "audio/backend.h"
#include "player/time_points.h"

namespace ovax::player {

int FadePace(int fadeMs, int volume) {
    // Volume 0 has nothing to fade and would divide by zero; 3000 ms over 80 percent gives 37.
    return volume > 0 ? std::max(0, fadeMs / volume) : 0;
}

audio::PassPlan RowPassPlan(const RowTiming& row, int fadeInTarget) {
    audio::PassPlan plan;
    plan.loops = row.loops;
    plan.markSeconds = EndMarkSeconds(row.end, row.duration);
    plan.startFrame = StartBytes(row.start) / audio::kBytesPerFrame;
    plan.fadeOutMsPerPercent = FadePace(row.fadeOutMs, row.songVolume);
    plan.fadeInTarget = fadeInTarget;
    plan.fadeInMsPerPercent = FadePace(row.fadeInMs, fadeInTarget);
    return plan;
}

}  // namespace ovax::player
