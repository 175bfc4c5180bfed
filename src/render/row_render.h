#pragma once
// One row of a show played offline, as the dedicated player plays it when the host starts
// it and lets it run: from its start point, every pass of its loop count to its end mark
// with the fade-out and fade-in between passes, the fade-in at the start and the fade-out
// at the end, at its song volume, host mode off. The frames come from the engine's own
// decoder and go through the engine's own envelope and gain, so they are what the device
// would get, only as fast as the machine can make them.

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "player/row_plan.h"

namespace ovax::render {

// Interleaved 16-bit stereo frames at 44100 Hz; false stops the rendering.
using FrameSink = std::function<bool(const std::int16_t* frames, std::size_t count)>;

struct RowRendering {
    bool opened = false;     // the song could be decoded
    bool cancelled = false;  // the sink or the cancel flag stopped it
    std::int64_t frames = 0;
    int passes = 0;  // passes played to their end
};

// Renders the song at path (UTF-8) with the row's timing into sink; cancel, when set,
// stops it soon.
RowRendering renderRow(const std::string& path, const player::RowTiming& timing,
                       const FrameSink& sink, const std::atomic<bool>* cancel = nullptr);

}  // namespace ovax::render
