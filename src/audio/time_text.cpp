/*
 * Formats a playing time as minutes and seconds, from whole seconds or from a byte count; minutes
 * run past 59 rather than becoming hours, so 3600 seconds reads 60:00.
 */
#include <cmath>

#include "audio/audio_channel.h"

namespace ovax::audio {

std::string TimeText(int seconds) {
    if (seconds < 60) {
        const std::string text = std::to_string(seconds);
        return (text.size() == 1 ? "00:0" : "00:") + text;
    }
    const int minutes = seconds / 60;
    const int rest = seconds - 60 * minutes;
    return (minutes < 10 ? "0" : "") + std::to_string(minutes) + (rest < 10 ? ":0" : ":") +
           std::to_string(rest);
}

std::string LengthText(std::int64_t bytes) {
    const double minutes = static_cast<double>(bytes) / (60.0 * BYTES_PER_SECOND);
    const double seconds = std::fmod(static_cast<double>(bytes) / BYTES_PER_SECOND, 60.0);
    auto part = [](double value) {
        // Cut to a whole number; a tiny negative value (the -1 of no stream) reads as 0.
        const std::string text = std::to_string(static_cast<std::int64_t>(std::trunc(value)));
        // The test sees the uncut value: 9.97 is below 10, so its 9 gets the zero and reads 09.
        return (value < 10 ? "0" : "") + text;
    };
    return part(minutes) + ":" + part(seconds);
}

}  // namespace ovax::audio
