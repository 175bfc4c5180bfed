/*
 * Runs one frame size, 806 x 597, through a table of wanted positions and available screen areas,
 * and compares what keptOnScreen returns with the expected top-left corner.
 */
#include "ui/placement.h"

#include <gtest/gtest.h>

namespace ovax::ui {
namespace {

TEST(KeptOnScreen, WhereTheFrameFitsTheRuleStandsElseTheTitleBarStaysOnTheScreen) {
    const QRect frame(0, 0, 806, 597);
    struct Case {
        const char* what;
        QPoint wanted;
        QRect available;
        QPoint placed;
    };
    // In the sixth case the frame is pushed back to the right and bottom edges: 1366 - 806 = 560
    // and 768 - 597 = 171.
    const Case cases[] = {
        {"fits where wanted", {280, 85}, {0, 0, 1366, 768}, {280, 85}},
        {"fits where wanted beside a left panel", {280, 85}, {48, 0, 1318, 768}, {280, 85}},
        // QT_SCALE_FACTOR=2 on 1366 x 768: the rule puts the window at (-61, -128).
        {"larger than the screen", {-61, -128}, {0, 0, 683, 384}, {0, 0}},
        {"larger, with a top panel", {-61, -128}, {0, 24, 683, 360}, {0, 24}},
        {"too tall only: centred across stays", {100, -50}, {0, 0, 1200, 500}, {100, 0}},
        {"fits the screen but not where wanted", {900, 300}, {0, 0, 1366, 768}, {560, 171}},
        {"on a second screen", {1500, -10}, {1366, 0, 1920, 1080}, {1500, 0}},
    };
    for (const Case& c : cases) {
        // The label names the failing case, since the cases share this one line.
        EXPECT_EQ(keptOnScreen(c.wanted, frame, c.available), c.placed) << c.what;
    }
}

}  // namespace
}  // namespace ovax::ui
