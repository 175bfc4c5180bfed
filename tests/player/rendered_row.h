#pragma once
// The offline renderer as the oracle of the live engine: a row left to run to its end,
// recorded from the device, must sound as its rendering. Both are made of the same song, a
// steady level on the left channel, so the left channel's level is the gain: the starts of
// the passes are found in the sound itself (the dip between two passes), each pass is
// aligned at its own start, and then every 20 ms window has the same level within 0.5 dB.

#include <cstdint>
#include <vector>

#include "player/live_harness.h"

namespace ovax::player::testing {

struct RenderedRow {
    std::vector<std::int16_t> stereo;  // interleaved frames
    int passes = 0;                    // passes the renderer played to their end
};

// The row as the renderer plays it; fails the test when its song cannot be decoded.
RenderedRow renderedRow(const RowSpec& spec);

// Where each pass begins in the left channel of a recording: 0 for the first sound, then
// the frame after the lowest point of every dip below a tenth of full (the left channel's
// level at the song volume) that follows a loud stretch and that sound follows again.
std::vector<std::size_t> passStarts(const std::vector<int>& left, int full);

// The left channel from its first sounding frame.
std::vector<int> fromFirstSound(const std::vector<std::int16_t>& stereo);

// The frames a recording needs from its first sound to hold the whole row: the rendering's,
// a tenth of a second a pass for the live pass changes and 0.3 s of what follows the row.
std::size_t framesToHear(const RenderedRow& rendered);

// What the pump has heard once it holds the whole rendered row after its first sound and
// some time beyond (at most ms of waiting).
std::vector<std::int16_t> heardThrough(const SinkPump& pump, const RenderedRow& rendered,
                                       int ms = 10000);

// Expects the live recording (interleaved, it may start with silence) to sound as the
// rendering: the same number of passes, each starting within 25 ms of its rendered start,
// the same level window by window over each pass aligned at its start (0.5 dB above a tenth
// of full, within 1 % of full below), and silence after the row.
void expectSoundsAsRendered(const std::vector<std::int16_t>& live, const RenderedRow& rendered,
                            int full);

}  // namespace ovax::player::testing
