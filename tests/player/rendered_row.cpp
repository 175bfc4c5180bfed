/*
 * Turns a row into samples with the offline renderer and compares a live recording with them, pass
 * by pass. Both sides take the same path: fromFirstSound drops the leading silence, passStarts
 * splits what remains, and windowLevel measures short stretches of each pass. Positions are then
 * frames counted from the first sounding one, so a recording may begin at any moment. heardThrough
 * belongs before expectSoundsAsRendered, because it waits until enough has been recorded.
 */
#include "player/rendered_row.h"

#include <gtest/gtest.h>

#include <QTest>
#include <cmath>
#include <cstdlib>

#include "player/row_plan.h"
#include "render/row_render.h"

namespace ovax::player::testing {
namespace {

constexpr std::size_t kWindow = 882;  // 20 ms
// In frames, 1102.5: a pass start 1102 frames off still fits, 1103 does not.
constexpr double kPassTolerance = 0.025 * 44100;

// Averages magnitudes, so opposite signs do not cancel. There is no bounds check: the caller must
// ensure at + kWindow <= left.size().
double windowLevel(const std::vector<int>& left, std::size_t at) {
    double sum = 0.0;
    for (std::size_t i = at; i < at + kWindow; ++i) {
        sum += std::abs(left[i]);
    }
    return sum / kWindow;
}

}  // namespace

RenderedRow renderedRow(const RowSpec& spec) {
    RenderedRow out;
    const RowTiming timing{spec.loops.toInt(), spec.start,           spec.end,
                           spec.duration,      spec.fadeIn.toInt(),  spec.fadeOut.toInt(),
                           spec.song.toInt()};
    const render::RowRendering rendering = render::renderRow(
        spec.file.toStdString(), timing, [&](const std::int16_t* frames, std::size_t count) {
            // count is in frames, and a frame holds two samples.
            out.stereo.insert(out.stereo.end(), frames, frames + 2 * count);
            return true;
        });
    // Not ASSERT, which cannot be used in a function that returns a value; the row is returned
    // even after a failure.
    EXPECT_TRUE(rendering.opened) << spec.file.toStdString();
    out.passes = rendering.passes;
    return out;
}

std::vector<int> fromFirstSound(const std::vector<std::int16_t>& stereo) {
    std::size_t first = 0;
    // Only the left sample decides: {0,5, 0,0, 7,1} gives {7}, and a silent recording gives an
    // empty result.
    while (first < stereo.size() / 2 && stereo[2 * first] == 0) {
        ++first;
    }
    std::vector<int> left;
    for (std::size_t i = first; i < stereo.size() / 2; ++i) {
        left.push_back(stereo[2 * i]);
    }
    return left;
}

// Two thresholds keep small ripples from counting as passes. With full 1000, {800, 50, 0, 0, 700}
// gives {0, 4}: 800 arms the search, 50 opens the dip, and its lowest point ends at index 3.
std::vector<std::size_t> passStarts(const std::vector<int>& left, int full) {
    std::vector<std::size_t> starts{0};
    bool loud = false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const int level = std::abs(left[i]);
        if (level > full / 2) {
            loud = true;
        } else if (loud && level < full / 10) {
            // Down to the lowest point of the dip: the fade's end, a silence, a cut.
            std::size_t low = i;
            while (low + 1 < left.size() && std::abs(left[low + 1]) <= std::abs(left[low])) {
                ++low;
            }
            if (low + 1 == left.size()) {
                break;  // the end of the row
            }
            starts.push_back(low + 1);
            loud = false;
            // The loop's ++i then resumes at the pass start just stored.
            i = low;
        }
    }
    return starts;
}

std::size_t framesToHear(const RenderedRow& rendered) {
    return rendered.stereo.size() / 2 + static_cast<std::size_t>(rendered.passes) * 4410 + 13230;
}

std::vector<std::int16_t> heardThrough(const SinkPump& pump, const RenderedRow& rendered,
                                       int ms) {
    const std::size_t wanted = framesToHear(rendered);
    std::vector<std::int16_t> heard;
    // A timeout is not reported here: the caller gets whatever was heard last.
    QTest::qWaitFor(
        [&] {
            heard = pump.heard();
            return fromFirstSound(heard).size() >= wanted;
        },
        ms);
    return heard;
}

void expectSoundsAsRendered(const std::vector<std::int16_t>& live, const RenderedRow& rendered,
                            int full) {
    const std::vector<int> heard = fromFirstSound(live);
    const std::vector<int> made = fromFirstSound(rendered.stereo);
    const std::vector<std::size_t> heardPasses = passStarts(heard, full);
    const std::vector<std::size_t> madePasses = passStarts(made, full);
    ASSERT_EQ(madePasses.size(), static_cast<std::size_t>(rendered.passes))
        << "the rendering's own passes";
    ASSERT_EQ(heardPasses.size(), madePasses.size()) << "live output of " << heard.size();
    std::size_t heardEnd = 0;
    for (std::size_t p = 0; p < madePasses.size(); ++p) {
        SCOPED_TRACE("pass " + std::to_string(p + 1));
        EXPECT_NEAR(static_cast<double>(heardPasses[p]), static_cast<double>(madePasses[p]),
                    kPassTolerance);
        // Each pass aligned at its own start: the live pass change waits for the decoder.
        const std::size_t madeEnd = p + 1 < madePasses.size() ? madePasses[p + 1] : made.size();
        const std::size_t length = madeEnd - madePasses[p];
        int compared = 0;
        for (std::size_t at = 0; at + kWindow <= length; at += kWindow) {
            // Checked first because windowLevel would read past the end.
            if (heardPasses[p] + at + kWindow > heard.size()) {
                ADD_FAILURE() << "the live pass ends early, at frame " << at;
                return;
            }
            const double want = windowLevel(made, madePasses[p] + at);
            const double got = windowLevel(heard, heardPasses[p] + at);
            if (want >= 0.1 * full) {
                // 0.5 dB is about 6 % either way; want is at least a tenth of full here, which
                // keeps the ratio meaningful.
                ASSERT_NEAR(20.0 * std::log10(got / want), 0.0, 0.5) << "window at frame " << at;
                ++compared;
            } else {
                // Near silence a level in dB means little: within 1 % of the full level.
                ASSERT_NEAR(got, want, 0.01 * full) << "window at frame " << at;
            }
        }
        // Requires at least 21 loud windows, 420 ms, so a pass cannot succeed on near silence
        // alone.
        EXPECT_GT(compared, 20);
        heardEnd = heardPasses[p] + length;
    }
    // After the row nothing sounds (a 5 ms ramp's worth of slack).
    for (std::size_t i = heardEnd + 220; i < heard.size(); ++i) {
        ASSERT_LT(std::abs(heard[i]), full / 100) << "sound " << i - heardEnd
                                                  << " frames after the row's end";
    }
}

}  // namespace ovax::player::testing
