#pragma once
// How a row's settings become what the engine carries out when the row starts and runs:
// the fade paces and the plan of its passes. The transport sends these for the row
// playing; the show renderer plays a row offline with the same.

#include <QString>

#include "audio/live_timing.h"

namespace ovax::player {

// A row's timing as the 播放信息 group holds it.
struct RowTiming {
    int loops = 1;
    QString start;     // 起点, mm:ss
    QString end;       // 终点, mm:ss; "00:00": none
    QString duration;  // 时长, mm:ss
    int fadeInMs = 0;
    int fadeOutMs = 0;
    int songVolume = 0;
};

// A fade of fadeMs over volume percent, in milliseconds a percent (rounded down).
int FadePace(int fadeMs, int volume);
// The passes of a row that fades in to fadeInTarget.
audio::PassPlan RowPassPlan(const RowTiming& row, int fadeInTarget);

}  // namespace ovax::player
