// The bar spectrum: bars rise at once and fall at a fixed rate, a vertical gradient from
// colour 4 at the bottom to a top colour between colour 4 and colour 2, and peak markers
// that hold, then sink a pixel a tick.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "audio/audio_channel.h"
#include "audio/backend.h"

namespace ovax::audio {

namespace {
// Red is in the low byte, then green, then blue; this is 80 in each.
constexpr std::uint32_t kGrey = 80 | 80 << 8 | 80 << 16;

QColor qColour(std::uint32_t colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// Parts must be 0 to 255, as nothing is masked: rgb(1, 2, 3) is 1 + 512 + 196608 = 197121.
std::uint32_t rgb(int red, int green, int blue) {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
}
}  // namespace

int RedOf(std::uint32_t colour) {
    return static_cast<int>(colour % 256);
}
// Drops blue, then red: 197121 % 65536 = 513, and 513 / 256 = 2.
int GreenOf(std::uint32_t colour) {
    return static_cast<int>((colour % 65536) / 256);
}
// Has no modulo, so the top byte of a colour must be zero for the result to stay within 255.
int BlueOf(std::uint32_t colour) {
    return static_cast<int>(colour / 65536);
}

// Corners may come in either order, and the right and bottom edges are exclusive. colourA stays at
// the (left, top) given, even when that is the lower end.
void FillGradient(QPainter& painter, int left, int top, int right, int bottom,
                  std::uint32_t colourA, std::uint32_t colourB, bool horizontal) {
    // A QRect made of two points includes both, hence the - 1. Equal edges give an empty area and
    // paint nothing.
    const QRect area(QPoint(std::min(left, right), std::min(top, bottom)),
                     QPoint(std::max(left, right) - 1, std::max(top, bottom) - 1));
    if (area.isEmpty()) {
        return;
    }
    QLinearGradient gradient = horizontal ? QLinearGradient(left, top, right, top)
                                          : QLinearGradient(left, top, left, bottom);
    gradient.setColorAt(0.0, qColour(colourA));
    gradient.setColorAt(1.0, qColour(colourB));
    painter.fillRect(area, gradient);
}

void AudioChannel::SetSpectrumColours(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3,
                                      std::uint32_t c4) {
    const std::uint32_t given[4] = {c1, c2, c3, c4};
    for (int i = 0; i < 4; ++i) {
        colours_[i][0] = RedOf(given[i]);
        colours_[i][1] = GreenOf(given[i]);
        colours_[i][2] = BlueOf(given[i]);
    }
}

// which runs from 1 to 4 and is not checked.
std::uint32_t AudioChannel::colour(int which) const {
    const int* c = colours_[which - 1];
    return rgb(c[0], c[1], c[2]);
}

// Paints one frame and advances the falling bars and peaks by one tick, so the call rate sets
// their speed. Returns the width the control should have.
int AudioChannel::DrawSpectrum(QImage& image, int barWidth, int gap, int fall, int hold) {
    const int width = image.width();
    const int height = image.height();
    int controlWidth = width;
    image.fill(Qt::black);  // the frame starts black; nothing paints a background
    if (height <= 0 || width <= 0) {
        return controlWidth;
    }
    std::array<float, kSpectrumBins> data{};
    if (stream_ == 0 || !Backend::instance().frequencyData(stream_, data)) {
        return controlWidth;
    }
    auto fft = [&data](int i) { return data[i - 1]; };  // fft[1..512]
    // level_ is indexed from 1 like fft. Raising it to the raw bin keeps a bar from showing less
    // than that bin minus one fall step.
    for (int i = 1; i <= kSpectrumBins; ++i) {
        if (level_[i] < fft(i)) {
            level_[i] = fft(i);
        }
    }

    const int c = std::max(barWidth, 1);
    const int d = std::max(gap, 0);
    // The last bar needs no gap, so d is added to the width: 100 pixels with c = 3 and d = 1 give
    // 101 / 4 = 25 bars.
    const int count = (width + d) / (c + d);
    // For 25 bars n = 256 / 26 = 9, and bar i sums bins i * 9 + 1 to i * 9 + 9. Many bars make
    // this 0, which is raised to 1.
    int n = 256 / (count + 1);
    if (n <= 1) {
        n = 1;
        if (width > 512) {
            controlWidth = 512;
        }
    }
    binsPerBar_ = n;
    // A fall of 5 lowers a bar by 0.05 of the full height per call.
    const float g = static_cast<float>(fall) / 100.0f;
    const std::uint32_t colour1 = colour(1);
    const std::uint32_t colour4 = colour(4);
    const int* c2 = colours_[1];
    const int* c4 = colours_[3];

    QPainter painter(&image);
    // Bars whose bins would lie past the 512 of the data are left out: with one bin a bar
    // they are past x = 512, outside the narrowed control.
    for (int i = 1; i <= count && i * n + n <= kSpectrumBins; ++i) {
        const int left = (i - 1) * (c + d);
        const int v = i * n;
        float s = 0.0f;
        for (int j = 1; j <= n; ++j) {
            s += fft(v + j);
        }
        // The weight grows with the bin: about 2.4 at v = 9 and 5.4 at v = 225.
        s *= std::log(static_cast<float>(v + 2));
        s = s >= 0.01f ? s * 3.1415926535f : s * 10.0f;
        if (s > 0.8f) {
            s *= 0.4f;
            if (s > 1.0f) {
                s = 1.0f;
            }
        }
        // With level_ 0.6 and g 0.05, an s of 0.3 is shown as 0.55, while 0.57 is taken as it is.
        if (s > level_[v] - g) {
            level_[v] = s;
        } else {
            level_[v] = std::max(level_[v] - g, 0.0f);
            s = level_[v];
        }

        int top = static_cast<int>((1.0f - s) * static_cast<float>(height));
        // s is at most 1 when newly measured; only a level_ raised above 1 by a raw bin gets here.
        if (top < 0) {
            top = 1;
        }
        const int right = left + c;
        const int bottom = height - 1;
        // Weighted by the bar's height: top = 0 gives pure colour 2, and top = 25 of 100 gives a
        // quarter of colour 4. height is not zero after the check above.
        const std::uint32_t topColour = rgb((c4[0] * top + c2[0] * (height - top)) / height,
                                            (c4[1] * top + c2[1] * (height - top)) / height,
                                            (c4[2] * top + c2[2] * (height - top)) / height);
        FillGradient(painter, left, top, right, bottom, topColour, colour4, false);

        const int p = height - top;
        if (static_cast<float>(p) > peak_[v]) {
            peak_[v] = static_cast<float>(p);
            hold_[v] = static_cast<float>(hold);
            thickness_[v] = 1;
        } else {
            // A hold of 10 keeps the marker still for ten calls. The count then stays negative, so
            // it sinks on every call until a higher bar resets it.
            hold_[v] -= 1.0f;
            if (hold_[v] < 0.0f) {
                if (peak_[v] > 1.0f) {
                    peak_[v] -= 1.0f;
                }
                if (peak_[v] < 0.0f) {
                    peak_[v] = 0.0f;
                }
                // On bars one pixel wide the marker grows to 4 while sinking, then alternates
                // between 3 and 4.
                if (c == 1 && peak_[v] > 10.0f) {
                    thickness_[v] = thickness_[v] < 4 ? thickness_[v] + 1 : thickness_[v] - 1;
                }
            }
        }

        int peakTop = static_cast<int>(static_cast<float>(height) - peak_[v]);
        if (thickness_[v] == 0) {
            thickness_[v] = 1;
        }
        if (peakTop < 0) {
            peakTop = 0;
        } else if (peakTop >= height - 1) {
            peakTop = height - 1;
        }
        // The marker extends upwards: with peakTop 50 and thickness 1 it fills row 49, just above
        // the bar that set it.
        const int peakBottom = peakTop - thickness_[v];
        FillGradient(painter, left, peakTop, right, peakBottom, colour1, c == 1 ? kGrey : colour1,
                     false);
    }
    return controlWidth;
}

}  // namespace ovax::audio
