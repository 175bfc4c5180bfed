// Pre-listening a row on the headphones while the show plays on: each output into a manual
// sink of its own, so the test hears exactly what each device would get.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "audio/backend.h"
#include "audio/output_route.h"
#include "player/live_control.h"
#include "player/live_harness.h"
#include "player/prelisten.h"
#include "player/prelisten_texts.h"
#include "ui/grid.h"

namespace ovax::player::testing {
namespace {

// What a stretch of output holds: its loudest sample and its pitch.
struct Listened {
    int peak = 0;
    int hertz = 0;
};

Listened listen(audio::ManualSink& sink, int frames) {
    const std::vector<std::int16_t> out = sink.pull(frames);
    Listened heard;
    int crossings = 0;
    for (int i = 0; i < frames; ++i) {
        heard.peak = std::max(heard.peak, std::abs(static_cast<int>(out[2 * i])));
        if (i > 0 && (out[2 * i - 2] < 0) != (out[2 * i] < 0)) {
            ++crossings;
        }
    }
    heard.hertz = crossings * 44100 / (2 * frames);
    return heard;
}

class PrelistenTest : public LivePlayerTest {
protected:
    void SetUp() override {
        // 2 s at 440 Hz, then 2 s at 880 Hz: a start at 00:02 shows in the pitch.
        const QString twoTones = makeSong("two-tones.wav",
                                          "aevalsrc=0.5*sin(2*PI*(if(lt(t\\,2)\\,440\\,880))*t):"
                                          "s=44100:d=4");
        ASSERT_FALSE(levelSong().isEmpty() || twoTones.isEmpty());
        RowSpec checked{twoTones};
        checked.start = QStringLiteral("00:02");
        openShow({RowSpec{levelSong()}, checked});
        audio::Backend::instance().setSink(phones_, audio::OutputRole::Prelisten);
        panel_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel_.get()));
        panel_->grid()->setFocus();
        startPump();
    }
    void TearDown() override {
        controller_->prelisten().stop();
        audio::Backend::instance().setSink(nullptr, audio::OutputRole::Prelisten);
        audio::OutputRoute::of(audio::OutputRole::Prelisten).choose({});
    }
    void pressP() {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_P);
    }
    Prelisten& prelisten() { return controller_->prelisten(); }

    std::shared_ptr<audio::ManualSink> phones_ = std::make_shared<audio::ManualSink>();
};

TEST_F(PrelistenTest, PKeyPlaysTheSelectedRowFromItsStartOnTheHeadphonesOnly) {
    audio::OutputRoute::of(audio::OutputRole::Prelisten).choose("phones");
    doubleClickRow(1);
    ASSERT_TRUE(waitForVolume(80));
    prelisten().setVolume(40);
    QSignalSpy messages(&prelisten(), &Prelisten::message);
    panel_->grid()->setCurrentGridCell(2, 1);
    pressP();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(),
              texts::kPrelistenPlaying.arg(2).arg("two-tones.wav"));
    EXPECT_EQ(prelisten().playingRow(), 2);
    listen(*phones_, 4410);  // past the gain's ramp from silence
    const Listened heard = listen(*phones_, 8820);
    EXPECT_NEAR(heard.hertz, 880, 30) << "not from the row's start point";
    // The mono song is spread over both channels at -3 dB.
    EXPECT_NEAR(heard.peak, 0.5 * 0.7071 * 0.4 * 32768, 0.03 * 32768)
        << "not at the pre-listen volume";
    // The show plays on as it was: row 1 at its song volume, and nothing of it on the
    // headphones (the level song would lift the pitch's zero line).
    EXPECT_EQ(state().currentRow(), 1);
    EXPECT_EQ(state().playFace(), PlayFace::Pause);
    EXPECT_TRUE(waitForVolume(80));
    const std::vector<std::int16_t> phonesNow = phones_->pull(441);
    const long sum = std::accumulate(phonesNow.begin(), phonesNow.end(), 0L);
    EXPECT_LT(std::abs(sum / static_cast<long>(phonesNow.size())), 500);

    pressP();  // the same row again: stop
    EXPECT_EQ(prelisten().playingRow(), 0);
    listen(*phones_, 4410);
    EXPECT_EQ(listen(*phones_, 4410).peak, 0);
    EXPECT_TRUE(waitForVolume(80));
    EXPECT_EQ(controller_->live().status(), LiveStatus::Playing);
}

TEST_F(PrelistenTest, WithoutAPrelistenOutputNothingPlaysAndTheHostIsToldWhy) {
    QSignalSpy messages(&prelisten(), &Prelisten::message);
    doubleClickRow(1);
    ASSERT_TRUE(waitForVolume(80));
    panel_->grid()->setCurrentGridCell(2, 1);
    pressP();
    EXPECT_EQ(prelisten().playingRow(), 0);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), texts::kPrelistenOff);
    EXPECT_FALSE(audio::Backend::instance().deviceOpen(audio::OutputRole::Prelisten));
    EXPECT_EQ(listen(*phones_, 4410).peak, 0);
    EXPECT_TRUE(waitForVolume(80));
}

}  // namespace
}  // namespace ovax::player::testing
