// After a long time without a sound device the engine leaves the show's stream paused where
// it stood; the player follows with a pause of its own, so the host's next Play goes on from
// there, and it never starts the music by itself.
#include <gtest/gtest.h>

#include "audio/audio_channel.h"
#include "audio/output_route.h"
#include "player/live_harness.h"
#include "player/transport.h"
#include "ui/picture_button.h"

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::playerSeconds;
using testing::RowSpec;

class OutputLossTest : public LivePlayerTest {
protected:
    void SetUp() override { ASSERT_FALSE(levelSong().isEmpty()); }
    Phase phase() { return controller_->transport().phase(); }
    // What the engine does when a device opens again after a long wait.
    void engineBackPaused() {
        channel().pause();
        audio::OutputRoute::instance().report(audio::OutputNote::BackPaused);
    }
};

TEST_F(OutputLossTest, APauseForTheHostIsFollowedWhetherFadingInOrPlaying) {
    // Row 2 fades in for long enough to be caught part way.
    openShow({RowSpec{levelSong()}, RowSpec{levelSong(), "1", "00:00", "00:00", "00:04", "2000"}});
    for (const bool fadedIn : {true, false}) {
        SCOPED_TRACE(fadedIn ? "playing" : "fading in");
        doubleClickRow(fadedIn ? 1 : 2);
        if (fadedIn) {
            ASSERT_TRUE(waitForVolume(80));
            // The fade-in's end reaches the transport as the engine's news, a moment later.
            ASSERT_TRUE(waitFor([&] { return phase() == Phase::Playing; }, 2000));
            ASSERT_TRUE(playUntil(playerSeconds(1.0)));
        } else {
            ASSERT_TRUE(playUntil(playerSeconds(0.3)));
        }
        ASSERT_EQ(phase(), fadedIn ? Phase::Playing : Phase::FadingIn);
        engineBackPaused();
        heardVolume();  // the engine's de-click ramp to silence
        const std::int64_t standing = channel().getPosition();
        ASSERT_TRUE(waitFor([&] { return phase() == Phase::Paused; }, 2000))
            << "the player still plays: " << phaseName(phase());
        EXPECT_EQ(state().playFace(), PlayFace::Play);
        EXPECT_EQ(state().pausePosition(), standing);
        EXPECT_EQ(heardVolume(), 0);

        click(panel_->playPauseButton());
        EXPECT_EQ(channel().getPosition(), standing);
        EXPECT_TRUE(waitForVolume(80, 4000));
        click(panel_->stopButton());
    }
}

TEST_F(OutputLossTest, APlayerPausedMeanwhileStaysPaused) {
    openShow({RowSpec{levelSong()}});
    click(panel_->playPauseButton());
    ASSERT_TRUE(waitForVolume(80));
    click(panel_->playPauseButton());  // the host paused during the wait
    ASSERT_EQ(phase(), Phase::Paused);
    const std::int64_t paused = state().pausePosition();
    engineBackPaused();
    waitFor([] { return false; }, 300);
    EXPECT_EQ(phase(), Phase::Paused) << "the news played it again";
    EXPECT_EQ(state().pausePosition(), paused);
    EXPECT_EQ(heardVolume(), 0);
}

}  // namespace
}  // namespace ovax::player
