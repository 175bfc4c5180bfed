// A row rendered offline, judged on what came out: the passes, the fades between them and
// the last one at the lengths set, the song volume, the start and end points. The songs
// are made at test time: a steady tone, and a rising level whose value names the place in
// the song it came from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio/audio_fixtures.h"
#include "render/row_render.h"

namespace ovax::render {
namespace {

using audio::testing::FixtureDir;

constexpr double kRate = 44100.0;
constexpr double kFramesPerStoredSecond = 177780.0 / 4.0;  // the player's seconds
constexpr double kTolerance = 0.020 * kRate;               // 20 ms

FixtureDir& fixtures() {
    static FixtureDir dir;
    return dir;
}

// A 441 Hz tone at half scale: the peak of every 100 frames is its level.
const std::string& toneSong() {
    static const std::string path = fixtures().make(
        "tone.wav", "aevalsrc=0.5*sin(2*PI*441*t)|0.5*sin(2*PI*441*t):s=44100:d=12",
        "-c:a pcm_s16le");
    return path;
}

// The level t/20 at second t: a sample tells the place it came from.
const std::string& placeSong() {
    static const std::string path =
        fixtures().make("place.wav", "aevalsrc=t/20|t/20:s=44100:d=10", "-c:a pcm_s16le");
    return path;
}

struct Rendered {
    std::vector<std::int16_t> left;
};

Rendered render(const std::string& song, const player::RowTiming& timing) {
    Rendered out;
    const RowRendering result = renderRow(
        song, timing, [&](const std::int16_t* frames, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                out.left.push_back(frames[2 * i]);
            }
            return true;
        });
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.frames, static_cast<std::int64_t>(out.left.size()));
    return out;
}

// The tone's level (0..1 of its full amplitude) in each 100-frame period.
std::vector<double> envelope(const std::vector<std::int16_t>& samples) {
    std::vector<double> levels;
    for (std::size_t at = 0; at + 100 <= samples.size(); at += 100) {
        int peak = 0;
        for (std::size_t i = at; i < at + 100; ++i) {
            peak = std::max(peak, std::abs(int{samples[i]}));
        }
        levels.push_back(peak / 16384.0);
    }
    return levels;
}

// The frames at which the envelope first crosses level going up (rising) or down, from
// the period from onwards; -1 when it does not.
double crossing(const std::vector<double>& levels, std::size_t from, double level, bool rising) {
    for (std::size_t i = std::max<std::size_t>(from, 1); i < levels.size(); ++i) {
        if (rising ? levels[i - 1] < level && levels[i] >= level
                   : levels[i - 1] > level && levels[i] <= level) {
            return i * 100.0;
        }
    }
    return -1.0;
}

TEST(RowRender, ThreePassesWithTwoSecondFadesKeepTheirLengths) {
    // Start 00:01, end 00:05: a pass ends in the player's fifth second, so it holds from its
    // start to 4 stored seconds, then fades out over 2 s; the next one fades in over 2 s.
    const player::RowTiming timing{3, "00:01", "00:05", "00:11", 2000, 2000, 100};
    const Rendered out = render(toneSong(), timing);
    const std::vector<double> levels = envelope(out.left);
    const double fade = 2.0 * kRate;
    const double hold = (4.0 - 1.0) * kFramesPerStoredSecond;  // start point to the pass end
    const double pass = hold + fade;
    EXPECT_NEAR(static_cast<double>(out.left.size()), 3 * pass, kTolerance);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const double begin = p * pass;
        const auto from = static_cast<std::size_t>(begin / 100);
        // The fade-in: 10 % to 90 % of the level in 80 % of its time.
        const double upLow = crossing(levels, from, 0.1, true);
        const double upHigh = crossing(levels, from, 0.9, true);
        EXPECT_NEAR(upLow, begin + 0.1 * fade, kTolerance);
        EXPECT_NEAR(upHigh - upLow, 0.8 * fade, kTolerance);
        // Full level until the pass ends, then the fade-out to silence.
        EXPECT_GT(*std::min_element(levels.begin() + static_cast<long>((begin + fade) / 100) + 1,
                                    levels.begin() + static_cast<long>((begin + hold) / 100) - 1),
                  0.99);
        const double downHigh = crossing(levels, from + 1, 0.9, false);
        const double downLow = crossing(levels, from + 1, 0.1, false);
        EXPECT_NEAR(downHigh, begin + hold + 0.1 * fade, kTolerance);
        EXPECT_NEAR(downLow - downHigh, 0.8 * fade, kTolerance);
    }
}

TEST(RowRender, PlaysAtTheSongVolume) {
    for (const int volume : {100, 50, 30}) {
        SCOPED_TRACE(volume);
        const player::RowTiming timing{1, "00:00", "00:03", "00:11", 0, 0, volume};
        const std::vector<double> levels = envelope(render(toneSong(), timing).left);
        ASSERT_GT(levels.size(), 200u);
        // Between the fade-in and the fade-out, the level stands at the song volume.
        for (std::size_t i = 20; i < levels.size() - 20; ++i) {
            ASSERT_NEAR(levels[i], volume / 100.0, 0.005) << "period " << i;
        }
    }
}

TEST(RowRender, PlaysFromTheStartPointToTheEndMark) {
    struct Case {
        const char* start;
        const char* end;
        const char* duration;
        double firstPlace;  // seconds of the song at the first frame
        double lastPlace;   // ... where the pass begins to fade out (or the song ends)
    };
    const double s = kFramesPerStoredSecond / kRate;  // one stored second, in seconds
    const Case cases[] = {
        {"00:02", "00:06", "00:09", 2 * s, 5 * s},
        {"00:00", "00:03", "00:09", 0.0, 2 * s},
        {"00:01", "00:00", "00:08", 1 * s, 7 * s},     // no end point: the stored length
        {"00:03", "00:00", "120:00", 3 * s, 10.0},     // a length that marks nothing: the end
        {"00:30", "00:00", "00:09", 0.0, 8 * s},       // past the song: from its beginning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.duration);
        const player::RowTiming timing{1, c.start, c.end, c.duration, 0, 0, 100};
        const std::vector<std::int16_t> out = render(placeSong(), timing).left;
        ASSERT_GT(out.size(), 1000u);
        // Past the 5 ms against a click, a sample is the place it came from.
        const double first = out[500] / 32768.0 * 20.0 - 500 / kRate;
        EXPECT_NEAR(first, c.firstPlace, 0.002);
        EXPECT_NEAR(c.firstPlace + out.size() / kRate, c.lastPlace, 0.020);
    }
}

TEST(RowRender, LoopsOfTheRowRepeatTheStartPoint) {
    // Two passes from 00:02 to 00:04 with quick fades: the place falls back at the change.
    const player::RowTiming timing{2, "00:02", "00:04", "00:09", 0, 0, 100};
    const std::vector<std::int16_t> out = render(placeSong(), timing).left;
    const double pass = (3.0 - 2.0) * kFramesPerStoredSecond;
    ASSERT_NEAR(static_cast<double>(out.size()), 2 * pass, kTolerance);
    const auto second = static_cast<std::size_t>(pass + 500);
    const double place = out[second] / 32768.0 * 20.0;
    EXPECT_NEAR(place, 2 * kFramesPerStoredSecond / kRate + 500 / kRate, 0.01);
}

}  // namespace
}  // namespace ovax::render
