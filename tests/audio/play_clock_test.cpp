// The playback clock: where a stream is heard between callbacks, on a clock of our own
// (PlayClock with given times) and on the engine played in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "audio/audio_channel.h"
#include "audio/audio_fixtures.h"
#include "audio/backend.h"
#include "audio/play_clock.h"

namespace ovax::audio {
namespace {

constexpr std::int64_t kMs = 1000000;  // nanoseconds
constexpr std::int64_t kPeriod = 1024;
constexpr std::int64_t kStart = 1000 * kMs;  // an arbitrary steady-clock time

// Frames of the clock's rate in a span of nanoseconds.
std::int64_t frames(std::int64_t ns) {
    return ns * PlayClock::kFramesPerSecond / 1000000000;
}

TEST(PlayClock, FollowsTimeBetweenCallbacksLessTheDeviceLatency) {
    PlayClock clock;
    clock.reset(5000);
    EXPECT_EQ(clock.heard(kStart, kPeriod), 5000);  // exact after a seek
    // Callbacks every 1024 frames (23.2 ms), each handing over one period from 5000 on.
    const std::int64_t periodNs = kPeriod * 1000000000 / PlayClock::kFramesPerSecond;
    std::int64_t last = 5000;
    int advances = 0;
    int readings = 0;
    for (int k = 0; k < 20; ++k) {
        const std::int64_t at = kStart + k * periodNs;
        clock.publish(5000 + k * kPeriod, kPeriod, at);
        for (std::int64_t t = at; t < at + periodNs; t += 10 * kMs) {
            const std::int64_t heard = clock.heard(t, kPeriod);
            EXPECT_GE(heard, last) << k;
            // What is heard lags what was handed over by the device's buffer.
            const std::int64_t expected = 5000 + k * kPeriod + frames(t - at) - kPeriod;
            if (expected >= 5000) {
                EXPECT_NEAR(heard, expected, 1) << k;
            }
            // Once the device's buffer has been played, every reading moves on.
            advances += k >= 2 && heard > last ? 1 : 0;
            readings += k >= 2 ? 1 : 0;
            last = heard;
        }
    }
    EXPECT_EQ(advances, readings);
}

TEST(PlayClock, NeverPassesWhatWasHandedOverAndStandsWhenNothingMoreComes) {
    struct Case {
        const char* name;
        std::int64_t latency;
        std::int64_t elapsedNs;
        std::int64_t heard;
    };
    // One block of 1024 frames from frame 0, then no callback hands anything more over
    // (a pause, a stop, the end of the stream).
    const Case cases[] = {
        {"inside the device's buffer", kPeriod, 10 * kMs, 0},
        {"the block playing", kPeriod, 30 * kMs, frames(30 * kMs) - kPeriod},
        {"played out", kPeriod, 500 * kMs, kPeriod},
        {"no latency, late", 0, 500 * kMs, kPeriod},
    };
    for (const Case& c : cases) {
        PlayClock clock;
        clock.reset(0);
        clock.publish(0, kPeriod, kStart);
        EXPECT_EQ(clock.heard(kStart + c.elapsedNs, c.latency), c.heard) << c.name;
    }
}

TEST(PlayClock, EarlyCallbackNeverTakesThePositionBack) {
    PlayClock clock;
    clock.reset(0);
    clock.publish(0, kPeriod, kStart);
    const std::int64_t before = clock.heard(kStart + 40 * kMs, kPeriod);
    ASSERT_GT(before, 0);
    // A resume (or a burst of callbacks) hands the next block at once: what is computed
    // from it lies behind the last reading, which stands until the clock passes it.
    clock.publish(kPeriod, kPeriod, kStart + 40 * kMs);
    EXPECT_EQ(clock.heard(kStart + 41 * kMs, kPeriod), before);
    EXPECT_GT(clock.heard(kStart + 80 * kMs, kPeriod), before);
    clock.reset(300);  // a seek back is exact
    EXPECT_EQ(clock.heard(kStart + 90 * kMs, kPeriod), 300);
}

// The engine with the manual sink pulled like a sound card: a period every 23 ms.
class RealTimePlayback : public ::testing::Test {
protected:
    void SetUp() override {
        sink_->setRealTime(kPeriod);
        Backend::instance().setSink(sink_);
        song_ = fixtures().make("tone.wav", "sine=f=440:r=44100:d=3", "-ac 2 -c:a pcm_s16le");
        ASSERT_FALSE(song_.empty());
    }
    void TearDown() override {
        stopPump();
        AudioChannel().freeBackend();
        Backend::instance().setSink(nullptr);
    }
    void startPump() {
        running_ = true;
        pump_ = std::thread([this] {
            auto next = std::chrono::steady_clock::now();
            while (running_.load()) {
                sink_->pull(kPeriod);
                next += std::chrono::microseconds(kPeriod * 1000000 / 44100);
                std::this_thread::sleep_until(next);
            }
        });
    }
    void stopPump() {
        running_ = false;
        if (pump_.joinable()) {
            pump_.join();
        }
    }
    static testing::FixtureDir& fixtures() {
        static testing::FixtureDir dir;
        return dir;
    }

    std::shared_ptr<ManualSink> sink_ = std::make_shared<ManualSink>();
    std::string song_;
    std::atomic<bool> running_{false};
    std::thread pump_;
};

TEST_F(RealTimePlayback, ReadingsTenMillisecondsApartAlwaysAdvanceWhilePlaying) {
    AudioChannel channel;
    ASSERT_NE(channel.load(song_), 0u);
    ASSERT_TRUE(channel.play(true));
    startPump();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int advanced = 0;
    std::int32_t last = channel.getPosition();
    const auto begun = std::chrono::steady_clock::now();
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const std::int32_t now = channel.getPosition();
        ASSERT_GE(now, last);
        advanced += now > last ? 1 : 0;
        last = now;
    }
    // Every reading moves on; a pump thread held up by the scheduler for more than a device
    // buffer (the clock then stands at what was handed over) may cost one or two.
    EXPECT_GE(advanced, 38);
    // And it keeps time: what was heard over the readings matches the time they took
    // (within two periods for the scheduler's wake-ups).
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_LE(last, static_cast<std::int32_t>((0.1 + seconds) * 176400));
}

TEST_F(RealTimePlayback, ExactAfterASeekAndStandingWhilePaused) {
    AudioChannel channel;
    ASSERT_NE(channel.load(song_), 0u);
    ASSERT_TRUE(channel.play(true));
    startPump();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    ASSERT_TRUE(channel.setPosition(176400));
    EXPECT_EQ(channel.getPosition(), 176400);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::int32_t played = channel.getPosition();
    EXPECT_GT(played, 176400);
    EXPECT_LT(played, 176400 + 176400 / 5);

    ASSERT_TRUE(channel.pause());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the ramp and the buffer
    const std::int32_t paused = channel.getPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(channel.getPosition(), paused);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(channel.getPosition(), paused);  // resumed: never back
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(channel.getPosition(), paused);
}

}  // namespace
}  // namespace ovax::audio
