#include "player/progress.h"

#include <QSlider>

#include "audio/audio_channel.h"
#include "audio/bar_spectrum_view.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/transport.h"

namespace ovax::player {
namespace {
// Bars 8 px wide with 1 px gaps, falling 8% of the height a tick, peaks held one tick.
constexpr int kBarWidth = 8;
constexpr int kBarGap = 1;
constexpr int kBarFall = 8;
constexpr int kPeakHold = 1;
// Red, red, yellow, yellow (0x00BBGGRR).
constexpr std::uint32_t kPeakColour = 255;
constexpr std::uint32_t kFullBarColour = 255;
constexpr std::uint32_t kUnusedColour = 65535;
constexpr std::uint32_t kBarBottomColour = 65535;
}  // namespace

void Progress::ProgressTick() {
    audio::AudioChannel& channel = parts_.showChannel();
    QSlider& slider = *parts_.panel.progressSlider();
    const std::int64_t position = channel.getPosition();
    const std::int64_t length = channel.getLength();
    // No stream or an empty one has no proportion to show; a handle the host is dragging
    // stays under the mouse, so the seek goes where it was dropped.
    if (length > 0 && position >= 0 && !slider.isSliderDown()) {
        slider.setValue(
            static_cast<int>(static_cast<double>(slider.maximum()) * position / length));
    }
    parts_.state.setPositionText(QString::fromStdString(channel.PositionText()));
}

void Progress::Seek() {
    audio::AudioChannel& channel = parts_.showChannel();
    const QSlider& slider = *parts_.panel.progressSlider();
    const int maximum = slider.maximum();
    const std::int64_t length = channel.getLength();
    if (maximum <= 0 || length <= 0) {
        return;  // a slider without range (no stream, or under a second) has nowhere to go
    }
    transport_.seekTo(static_cast<std::int64_t>(static_cast<double>(slider.value()) / maximum *
                                                length));
}

void Progress::SpectrumTick() {
    audio::AudioChannel& channel = parts_.showChannel();
    parts_.panel.spectrumBox()->draw(channel, kBarWidth, kBarGap, kBarFall, kPeakHold);
    // Set after the drawing: they take effect from the next tick.
    channel.SetSpectrumColours(kPeakColour, kFullBarColour, kUnusedColour, kBarBottomColour);
}

}  // namespace ovax::player
