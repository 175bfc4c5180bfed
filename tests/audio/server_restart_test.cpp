// The sound server goes away mid-song and a fresh one starts on the same socket
// (tests/run_with_pulseaudio.sh restarts it): the engine waits with the song at its place,
// then goes on from there once the new server answers, faded in after a short wait, paused
// after a long one. Judged on what the new server's sink records.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <thread>

#include "audio/audio_channel.h"
#include "audio/audio_fixtures.h"
#include "audio/backend.h"
#include "audio/output_route.h"
#include "audio/sink_recorder.h"

namespace ovax::audio::testing {
namespace {

using namespace std::chrono_literals;

// A sweep whose pitch tells the place: 300 Hz at the start, 100 Hz more every second.
const char* kSweep = "aevalsrc=0.5*sin(2*PI*(300*t+50*t*t)):s=44100:d=12";
double sweepSecondsAt(double hertz) {
    return (hertz - 300.0) / 100.0;
}
constexpr double kBytesPerSecond = 44100 * 4;

// The pitch of frames [first, first + 4410) from their zero crossings.
double hertzAt(const std::vector<std::int16_t>& left, std::size_t first) {
    constexpr std::size_t kFrames = 4410;
    int crossings = 0;
    for (std::size_t i = first + 1; i < first + kFrames && i < left.size(); ++i) {
        crossings += (left[i - 1] < 0) != (left[i] < 0) ? 1 : 0;
    }
    return crossings / 2.0 / (static_cast<double>(kFrames) / 44100.0);
}

double rms(const std::vector<std::int16_t>& left, std::size_t first, std::size_t frames) {
    double energy = 0.0;
    for (std::size_t i = first; i < first + frames && i < left.size(); ++i) {
        energy += static_cast<double>(left[i]) * left[i];
    }
    return std::sqrt(energy / static_cast<double>(frames));
}

class ServerRestartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("OVAX_PULSE_CONTROL"), nullptr)
            << "run through run_with_pulseaudio.sh";
        file_ = dir_.make("sweep.wav", kSweep);
        ASSERT_FALSE(file_.empty());
    }
    void TearDown() override {
        if (std::system("pactl info >/dev/null 2>&1") != 0) {
            startServer();
        }
        AudioChannel().freeBackend();
    }
    // Waits (at most limit) for the main route to report note; true when it did.
    static bool waitForNote(OutputNote note, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (OutputRoute::instance().last().note != note && Clock::now() < deadline) {
            std::this_thread::sleep_for(5ms);
        }
        return OutputRoute::instance().last().note == note;
    }
    // Plays the sweep for a second and a half, then ends the server; the place it stood at.
    double playThenEndServer(AudioChannel& channel) {
        EXPECT_NE(channel.load(file_), 0u);
        EXPECT_TRUE(channel.play(false));
        const auto deadline = Clock::now() + 4s;
        while (channel.getPosition() < kBytesPerSecond / 5 && Clock::now() < deadline) {
            std::this_thread::sleep_for(10ms);
        }
        std::this_thread::sleep_for(1300ms);
        const double at = channel.getPosition() / kBytesPerSecond;
        EXPECT_TRUE(stopServer());
        EXPECT_TRUE(waitForNote(OutputNote::ServerLost, 1s)) << "the loss was not told";
        return at;
    }
    FixtureDir dir_;
    std::string file_;
};

TEST_F(ServerRestartTest, AShortRestartGoesOnFromThePlaceWithAFadeIn) {
    AudioChannel channel;
    const double at = playThenEndServer(channel);
    // Meanwhile the song stands where it was heard, asked to play, and calls answer.
    std::this_thread::sleep_for(800ms);
    const double meanwhile = channel.getPosition() / kBytesPerSecond;
    EXPECT_NEAR(meanwhile, at, 0.15);
    EXPECT_TRUE(channel.playing());
    EXPECT_TRUE(channel.setVolume(100));

    ASSERT_TRUE(startServer());
    const auto answered = Clock::now();
    SinkRecorder desk("desk");
    ASSERT_TRUE(desk.started());
    ASSERT_TRUE(waitForNote(OutputNote::BackFadedIn, 3s)) << "not back after the restart";
    const auto back = Clock::now() - answered;
    // A fresh null sink hands its monitor the sound up to two seconds late.
    std::this_thread::sleep_for(4500ms);
    desk.stop();
    std::cout << "back " << std::chrono::duration_cast<std::chrono::milliseconds>(back).count()
              << " ms after the new server answered\n";
    EXPECT_LT(back, 1s);

    const Heard heard(desk.left());
    ASSERT_GE(heard.firstSound(), 0) << "nothing on the new server";
    // parec starts with the server; the first sound is within a second of it.
    EXPECT_LT(heard.firstSound() * 0.01, 1.0);
    const std::size_t first = static_cast<std::size_t>(heard.firstSound()) * Heard::kWindowFrames;
    // The pitch of the first 100 ms heard is that of their middle.
    const double wentOnAt = sweepSecondsAt(hertzAt(desk.left(), first)) - 0.05;
    std::cout << "stood at " << at << " s, went on at " << wentOnAt << " s\n";
    EXPECT_NEAR(wentOnAt, meanwhile, 0.2);
    // Faded in: quiet at first, full a second later.
    EXPECT_LT(rms(desk.left(), first, 2205), 0.5 * rms(desk.left(), first + 66150, 2205));
    EXPECT_EQ(heard.longestGapSeconds(), 0.0);
}

// A server that keeps the connection but does not answer (stopped, swapping) holds no call:
// a pause, a seek and a stop come back within a fraction of a second, and the music goes on
// once the server answers again.
TEST_F(ServerRestartTest, AServerThatDoesNotAnswerHoldsNoCall) {
    AudioChannel channel;
    ASSERT_NE(channel.load(file_), 0u);
    ASSERT_TRUE(channel.play(false));
    const auto deadline = Clock::now() + 4s;
    while (channel.getPosition() < kBytesPerSecond / 2 && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(freezeServer());
    const auto timed = [](const char* what, auto call) {
        const auto begin = Clock::now();
        call();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin).count();
        EXPECT_LT(ms, 600) << what << " waited for the server";
    };
    timed("a pause", [&] { channel.pause(); });
    timed("a play", [&] { channel.play(false); });
    timed("a seek", [&] { channel.setPosition(static_cast<std::int64_t>(kBytesPerSecond)); });
    timed("a stop", [&] { channel.stop(); });
    ASSERT_TRUE(thawServer());
    ASSERT_TRUE(channel.play(false));
    SinkRecorder desk("desk");
    std::this_thread::sleep_for(1500ms);
    desk.stop();
    EXPECT_GE(Heard(desk.left()).firstSound(), 0) << "silent after the server went on";
}

TEST_F(ServerRestartTest, ALongRestartLeavesTheSongPausedAtThePlace) {
    AudioChannel channel;
    const double at = playThenEndServer(channel);
    std::this_thread::sleep_for(std::chrono::milliseconds(Backend::kShortGapMs + 500));
    const unsigned pausesBefore = OutputRoute::instance().pausesForHost();
    ASSERT_TRUE(startServer());
    SinkRecorder desk("desk");
    ASSERT_TRUE(waitForNote(OutputNote::BackPaused, 3s)) << "not back after the restart";
    EXPECT_EQ(OutputRoute::instance().pausesForHost(), pausesBefore + 1);
    const std::int64_t standing = channel.getPosition();
    std::this_thread::sleep_for(700ms);
    EXPECT_FALSE(channel.playing());
    EXPECT_EQ(channel.getPosition(), standing) << "it played on by itself";
    EXPECT_NEAR(standing / kBytesPerSecond, at, 0.15);
    // Played again, it goes on from there. (A fresh null sink's monitor starts late, so
    // the recording cannot tell when the first sound came.)
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(3000ms);  // the monitor's lag, as above
    desk.stop();
    const Heard heard(desk.left());
    ASSERT_GE(heard.firstSound(), 0);
    const std::size_t first = static_cast<std::size_t>(heard.firstSound()) * Heard::kWindowFrames;
    EXPECT_NEAR(sweepSecondsAt(hertzAt(desk.left(), first)) - 0.05, at, 0.2);
}

}  // namespace
}  // namespace ovax::audio::testing
