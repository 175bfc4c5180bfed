#include "player/time_points.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

#include "audio/audio_channel.h"
#include "ui/texts.h"

namespace ovax::player {

int TimeTextSeconds(const QString& text) {
    // Every minute digit counts: a song of 100 minutes or more has three ("100:05"). A text
    // of five characters or fewer reads its first two, as it always did.
    const qsizetype minuteChars = std::max<qsizetype>(2, text.size() - 3);
    const std::int64_t seconds =
        std::int64_t{ui::leadingInt(text.left(minuteChars))} * 60 + ui::leadingInt(text.right(2));
    return static_cast<int>(std::clamp<std::int64_t>(seconds, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

std::int64_t StartBytes(const QString& startText) {
    return static_cast<std::int64_t>(TimeTextSeconds(startText)) * audio::BYTES_PER_SECOND;
}

int WholeSeconds(std::int64_t bytes) {
    return static_cast<int>(bytes / audio::BYTES_PER_SECOND);
}

int EndMarkSeconds(const QString& endText, const QString& durationText) {
    if (endText != QStringLiteral("00:00")) {
        return TimeTextSeconds(endText);
    }
    static const QRegularExpression kTwoDigitTime(QStringLiteral("^\\d\\d:\\d\\d$"));
    return kTwoDigitTime.match(durationText).hasMatch() ? TimeTextSeconds(durationText) : -1;
}

}  // namespace ovax::player
