#pragma once
// Between stored times (mm:ss) and stream positions, with the player's fixed factor
// BYTES_PER_SECOND, and the colour of a row that has been played.

#include <QString>
#include <cstdint>

namespace ovax::player {

// Yellow in the grid's 0x00BBGGRR form.
inline constexpr unsigned ROW_PLAYED_COLOUR = 0xFFFF;

// The minutes before the last three characters (at least the first two), the last two as
// seconds, each read like atoi.
int TimeTextSeconds(const QString& text);
// Where a row's start point (起点 text) lies in the stream, in bytes.
std::int64_t StartBytes(const QString& startText);
// Whole seconds played at a stream position, counted with BYTES_PER_SECOND.
int WholeSeconds(std::int64_t bytes);
// The whole seconds of a row's end mark: its end point, or without one its stored length.
// A length that its mm:ss text cannot hold (100 minutes and more, or a damaged text) marks
// nothing: the pass then ends at the stream's real end. Returns -1 for no mark.
int EndMarkSeconds(const QString& endText, const QString& durationText);

}  // namespace ovax::player
