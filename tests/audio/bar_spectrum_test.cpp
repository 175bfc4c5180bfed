// The bar spectrum as the spectrum timer draws it: 289 x 55 pixels, bars of 8 pixels with
// 1-pixel gaps, fall 8, hold 1, the colours set after every drawing.
#include <gtest/gtest.h>

#include <QImage>

#include "audio/audio_channel.h"
#include "audio/audio_fixtures.h"
#include "audio/backend.h"
#include "audio/bar_spectrum_view.h"

namespace ovax::audio {
namespace {

constexpr int kWidth = 289;
constexpr int kHeight = 55;
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);

// Bars 1, 8, 16 and 32 (bins 7i+1 to 7i+7) each get a loud sine in the middle of their
// bins; the others stay near silence. Two seconds of that, then two of silence.
#define OVAX_LOUD_BARS                                                               \
    "if(lt(t\\,2)\\,0.24*(sin(2*PI*473.73*t)+sin(2*PI*2584.0*t)+sin(2*PI*4995.7*t)+" \
    "sin(2*PI*9819.1*t))\\,0)"
const char* kLoudBars = "aevalsrc=" OVAX_LOUD_BARS "|" OVAX_LOUD_BARS ":s=44100:d=4";
const int kLoudBarIndices[] = {1, 8, 16, 32};

class Spectrum : public ::testing::Test {
protected:
    void SetUp() override { Backend::instance().setSink(sink_); }
    void TearDown() override {
        AudioChannel().freeBackend();
        Backend::instance().setSink(nullptr);
    }

    // One tick of the spectrum timer.
    QImage tick(AudioChannel& channel) {
        QImage frame(kWidth, kHeight, QImage::Format_RGB32);
        EXPECT_EQ(channel.DrawSpectrum(frame, 8, 1, 8, 1), kWidth);
        channel.SetSpectrumColours(255, 255, 65535, 65535);
        return frame;
    }

    static bool allBlack(const QImage& frame) {
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.pixel(x, y) != kBlack) {
                    return false;
                }
            }
        }
        return true;
    }

    // The first row from the top that is not black in column x, or kHeight.
    static int firstLit(const QImage& frame, int x) {
        for (int y = 0; y < kHeight; ++y) {
            if (frame.pixel(x, y) != kBlack) {
                return y;
            }
        }
        return kHeight;
    }

    std::shared_ptr<ManualSink> sink_ = std::make_shared<ManualSink>();
    testing::FixtureDir fixtures_;
};

TEST_F(Spectrum, LoudBarsRiseFullThenFallAndTheirPeaksSink) {
    const std::string file = fixtures_.make("bars.wav", kLoudBars, "-c:a pcm_s16le");
    ASSERT_FALSE(file.empty());
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(true));
    testing::pullFrames(*sink_, 22050);

    // The first drawing paints with the colours of a new channel: all black.
    EXPECT_TRUE(allBlack(tick(channel)));
    EXPECT_EQ(channel.binsPerBar(), 7);

    const QImage loud = tick(channel);
    for (int bar : kLoudBarIndices) {
        const int left = (bar - 1) * 9;
        EXPECT_FLOAT_EQ(channel.level(7 * bar), 1.0f) << bar;
        for (int x = left; x < left + 8; ++x) {
            EXPECT_EQ(firstLit(loud, x), 0) << "bar " << bar << " x " << x;
            EXPECT_EQ(loud.pixel(x, kHeight - 1), kBlack);  // the bottom row is never painted
        }
        EXPECT_EQ(loud.pixel(left + 8, 20), kBlack);  // the gap
        const QColor top = loud.pixelColor(left, 0);
        const QColor bottom = loud.pixelColor(left, kHeight - 2);
        EXPECT_EQ(top.red(), 255);
        EXPECT_LT(top.green(), 20);  // red at the top of a full bar ...
        EXPECT_EQ(bottom.red(), 255);
        EXPECT_GT(bottom.green(), 235);  // ... yellow at its bottom
    }

    // Silence: the bars fall 0.08 of the height a tick. The peak marker held for the
    // tick after its rise (the loud frame above) and now sinks a pixel a tick to the
    // bottom edge.
    ASSERT_TRUE(channel.setPosition(3 * 176400));
    testing::pullFrames(*sink_, 2048);
    float expected = 1.0f;
    QImage frame;
    for (int k = 1; k <= 60; ++k) {
        frame = tick(channel);
        expected = std::max(expected - 0.08f, 0.0f);
        for (int bar : kLoudBarIndices) {
            const int x = (bar - 1) * 9 + 3;
            EXPECT_NEAR(channel.level(7 * bar), expected, 1e-4) << "tick " << k;
            const float peak = std::max(55.0f - k, 1.0f);
            EXPECT_FLOAT_EQ(channel.peak(7 * bar), peak) << "tick " << k;
            const int barTop =
                expected > 0 ? static_cast<int>((1.0f - expected) * kHeight) : kHeight - 1;
            if (k <= 13) {
                // The marker is the row just above height - peak.
                const int markerRow = static_cast<int>(kHeight - peak) - 1;
                EXPECT_EQ(frame.pixel(x, markerRow), kRed) << "tick " << k;
                EXPECT_EQ(firstLit(frame, x), std::min(markerRow, barTop)) << "tick " << k;
            }
            if (k <= 13 && expected > 0) {
                EXPECT_NE(frame.pixel(x, barTop), kBlack) << "tick " << k;
            }
        }
        if (k == 13) {
            EXPECT_EQ(expected, 0.0f);  // from full height to nothing within 13 ticks
        }
    }

    // Every marker has sunk to the bottom edge: a red line under each of the 32 bars of
    // 8 pixels, black in the 1-pixel gaps and after the last bar at x = 287.
    for (int x = 0; x < kWidth; ++x) {
        const bool inBar = x < 32 * 9 && x % 9 < 8;
        EXPECT_EQ(frame.pixel(x, kHeight - 2), inBar ? kRed : kBlack) << x;
    }
}

TEST_F(Spectrum, BlackWithoutAStream) {
    AudioChannel channel;
    channel.SetSpectrumColours(255, 255, 65535, 65535);
    EXPECT_TRUE(allBlack(tick(channel)));

    const std::string file = fixtures_.make("bars.wav", kLoudBars, "-c:a pcm_s16le");
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(true));
    testing::pullFrames(*sink_, 8192);
    EXPECT_FALSE(allBlack(tick(channel)));
    channel.freeBackend();  // the handle is stale now
    EXPECT_TRUE(allBlack(tick(channel)));
    EXPECT_FLOAT_EQ(channel.level(7), 1.0f);  // the state stays for the next stream
}

// One-pixel bars on a control wider than 512: one bin a bar, the control narrowed to 512,
// and no bar reads past the 512 values of the data (the sanitizers watch).
TEST_F(Spectrum, OnePixelBarsOnAWideControlNarrowItAndStayInTheData) {
    const std::string file = fixtures_.make("bars.wav", kLoudBars, "-c:a pcm_s16le");
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(true));
    testing::pullFrames(*sink_, 8192);
    channel.SetSpectrumColours(255, 255, 65535, 65535);
    QImage wide(700, kHeight, QImage::Format_RGB32);
    EXPECT_EQ(channel.DrawSpectrum(wide, 1, 0, 8, 1), 512);
    EXPECT_EQ(channel.binsPerBar(), 1);
    EXPECT_NE(wide.pixel(10, kHeight - 2), kBlack);
    EXPECT_EQ(wide.pixel(600, kHeight - 2), kBlack);  // past the last bar with data
}

TEST_F(Spectrum, ViewShowsTheFrameAndGoesBlack) {
    SpectrumView view;
    view.resize(kWidth, kHeight);
    const std::string file = fixtures_.make("bars.wav", kLoudBars, "-c:a pcm_s16le");
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(true));
    testing::pullFrames(*sink_, 8192);
    channel.SetSpectrumColours(255, 255, 65535, 65535);
    view.draw(channel, 8, 1, 8, 1);
    EXPECT_FALSE(allBlack(view.grab().toImage().convertToFormat(QImage::Format_RGB32)));
    view.setBlack();
    EXPECT_TRUE(allBlack(view.grab().toImage().convertToFormat(QImage::Format_RGB32)));
}

}  // namespace
}  // namespace ovax::audio
