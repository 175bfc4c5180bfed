#include "player/time_points.h"

#include "audio/audio_channel.h"
#include "ui/texts.h"

namespace ovax::player {

int TimeTextSeconds(const QString& text) {
    return ui::leadingInt(text.left(2)) * 60 + ui::leadingInt(text.right(2));
}

std::int32_t StartBytes(const QString& startText) {
    // Two characters each give at most 99:99, so the product stays within 32 bits.
    return TimeTextSeconds(startText) * audio::BYTES_PER_SECOND;
}

int WholeSeconds(std::int32_t bytes) {
    return bytes / audio::BYTES_PER_SECOND;
}

}  // namespace ovax::player
