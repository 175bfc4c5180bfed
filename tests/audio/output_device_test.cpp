// The engine on a real sound server (tests/run_with_pulseaudio.sh: null sinks "desk", the
// default, "hall" and "phones"), judged on what each sink's monitor recorded.
#include <gtest/gtest.h>

#include <algorithm>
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

// 3 s at 440 Hz, then 3 s at 880 Hz: where the music went on shows in the tone.
const char* kTwoTones = "aevalsrc=0.5*sin(2*PI*(if(lt(t\\,3)\\,440\\,880))*t):s=44100:d=6";
const char* kTone = "sine=frequency=440:sample_rate=44100:duration=%d";
// Stream positions count 16-bit stereo bytes at 44100 frames a second.
constexpr std::int64_t kBytesPerSecond = 44100 * 4;

std::string tone(FixtureDir& dir, const std::string& name, int seconds) {
    char source[128];
    std::snprintf(source, sizeof source, kTone, seconds);
    return dir.make(name, source, "-af volume=0.5");
}

class OutputDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("PULSE_SERVER"), nullptr) << "run through run_with_pulseaudio.sh";
        for (const char* sink : {"desk", "hall", "phones"}) {
            if (sinkModule(sink).empty()) {
                ASSERT_TRUE(plugSink(sink));
            }
        }
        ASSERT_EQ(std::system("pactl set-default-sink desk"), 0);
    }
    void TearDown() override {
        AudioChannel().freeBackend();
        OutputRoute::instance().choose({});
        OutputRoute::of(OutputRole::Prelisten).choose({});
    }
    // Waits until the channel's stream has run out, at most limit.
    static void waitForEnd(AudioChannel& channel, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (channel.playing() && Clock::now() < deadline) {
            std::this_thread::sleep_for(20ms);
        }
    }
    // How long after since the route made a report past the one numbered before (at most 3 s).
    static Clock::duration untilReported(const OutputRoute& route, unsigned before,
                                         Clock::time_point since) {
        while (route.serial() == before && Clock::now() - since < 3s) {
            std::this_thread::sleep_for(5ms);
        }
        return Clock::now() - since;
    }
    FixtureDir dir_;
};

TEST_F(OutputDeviceTest, ListsTheServerOutputsByTheirNames) {
    const auto names = Backend::instance().outputNames();
    for (const char* sink : {"desk", "hall", "phones"}) {
        EXPECT_NE(std::find(names.begin(), names.end(), sink), names.end()) << sink;
    }
}

TEST_F(OutputDeviceTest, ShowPlaysOnTheChosenOutputOnly) {
    const std::string file = tone(dir_, "tone.wav", 2);
    ASSERT_FALSE(file.empty());
    OutputRoute::instance().choose("hall");
    SinkRecorder hall("hall"), desk("desk"), phones("phones");
    ASSERT_TRUE(hall.started() && desk.started() && phones.started());
    std::this_thread::sleep_for(200ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    waitForEnd(channel, 5s);
    std::this_thread::sleep_for(300ms);
    hall.stop();
    desk.stop();
    phones.stop();
    EXPECT_EQ(Backend::instance().openOutput(), "hall");
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::OnChosen);
    EXPECT_NEAR(Heard(hall.left()).toneSeconds(400, 480), 2.0, 0.15);
    EXPECT_EQ(Heard(desk.left()).soundSeconds(), 0.0);
    EXPECT_EQ(Heard(phones.left()).soundSeconds(), 0.0);
}

// The device keeps sound queued against late wake-ups. A start from silence does not wait
// behind that queue, and neither does a pause (PauseAndStopWithoutFadeAreHeardAtOnce): so a
// tone resumed and paused again is heard as long as it was played.
TEST_F(OutputDeviceTest, AStartFromSilenceAndAPauseDoNotWaitBehindTheQueue) {
    const std::string file = tone(dir_, "long.wav", 20);
    ASSERT_FALSE(file.empty());
    OutputRoute::instance().choose("hall");
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));  // opens the device
    ASSERT_TRUE(channel.pause());
    std::vector<double> longer;
    for (int i = 0; i < 5; ++i) {
        SinkRecorder hall("hall");
        ASSERT_TRUE(hall.started());
        std::this_thread::sleep_for(600ms);  // the queue holds nothing but silence now
        const Clock::time_point resumed = Clock::now();
        ASSERT_TRUE(channel.play(false));
        std::this_thread::sleep_for(500ms);
        const Clock::time_point paused = Clock::now();
        ASSERT_TRUE(channel.pause());
        std::this_thread::sleep_for(400ms);
        hall.stop();
        const double played = std::chrono::duration<double>(paused - resumed).count();
        // parec may join late: only a recording that holds the whole sound counts.
        const Heard heard(hall.left());
        if (heard.firstSound() > 0 && heard.lastSound() + 1 < int(heard.sounding.size())) {
            longer.push_back(heard.soundSeconds() - played);
        }
    }
    ASSERT_GE(longer.size(), 3u) << "the recordings missed the sound";
    std::sort(longer.begin(), longer.end());
    const double median = longer[longer.size() / 2];
    std::cout << "heard longer than played by " << median * 1000 << " ms (median)\n";
    // The windows of Heard are 10 ms; the start and the pause each take a request or two.
    EXPECT_LT(std::abs(median), 0.03) << "a start or a pause waited behind the queue";
}

TEST_F(OutputDeviceTest, AbsentChoicePlaysOnTheSystemDefaultAndSaysSo) {
    const std::string file = tone(dir_, "tone.wav", 1);
    OutputRoute::instance().choose("nowhere");
    SinkRecorder desk("desk");
    std::this_thread::sleep_for(200ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    waitForEnd(channel, 4s);
    std::this_thread::sleep_for(300ms);
    desk.stop();
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::ChosenMissing);
    EXPECT_EQ(OutputRoute::instance().last().chosen, "nowhere");
    EXPECT_NEAR(Heard(desk.left()).soundSeconds(), 1.0, 0.15);
}

// The chosen sink is unplugged mid-song: the song goes on from where it was on the
// default, after a gap under a second.
TEST_F(OutputDeviceTest, UnpluggedOutputPlaysOnFromTheSamePlaceOnTheDefault) {
    const std::string file = dir_.make("two.wav", kTwoTones);
    ASSERT_FALSE(file.empty());
    OutputRoute::instance().choose("hall");
    SinkRecorder desk("desk");
    std::this_thread::sleep_for(200ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    // A null sink left idle has rendered up to two seconds of silence ahead of the clock
    // and takes back only what a stream's short latency allows: the song may wait that long
    // before it moves. Where it was when unplugged is what the default must go on from.
    const auto deadline = Clock::now() + 4s;
    while (channel.getPosition() < kBytesPerSecond / 5 && Clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(1300ms);
    const double at = static_cast<double>(channel.getPosition()) / kBytesPerSecond;
    const unsigned reports = OutputRoute::instance().serial();
    const auto unplugged = Clock::now();
    ASSERT_TRUE(unplugSink("hall"));
    const auto movedOn = untilReported(OutputRoute::instance(), reports, unplugged);
    waitForEnd(channel, 8s);
    std::this_thread::sleep_for(300ms);
    desk.stop();

    const Heard heard(desk.left());
    ASSERT_GE(heard.firstSound(), 0) << "nothing on the default after the unplug";
    // The null sink's monitor does not keep wall time, so the time to move on is taken
    // from the engine's report; the new stream starts at once.
    EXPECT_LT(movedOn, 500ms);
    std::cout << "moved to the default "
              << std::chrono::duration_cast<std::chrono::milliseconds>(movedOn).count()
              << " ms after the unplug\n";
    EXPECT_LT(heard.longestGapSeconds(), 0.5);
    // Went on where it was: what is left of the low tone (all 3 s when started again),
    // then all of the high one.
    EXPECT_GT(at, 1.0);
    EXPECT_NEAR(heard.toneSeconds(400, 480), 3.0 - at, 0.6) << "unplugged at " << at << " s";
    EXPECT_NEAR(heard.toneSeconds(820, 940), 3.0, 0.15);
    const OutputReport report = OutputRoute::instance().last();
    EXPECT_EQ(report.note, OutputNote::Lost);
    EXPECT_EQ(report.lost, "hall");
    EXPECT_EQ(Backend::instance().openOutput(), "");
}

TEST_F(OutputDeviceTest, KilledStreamPlaysOnWithAShortGap) {
    const std::string file = dir_.make("two.wav", kTwoTones);
    SinkRecorder desk("desk");
    std::this_thread::sleep_for(200ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(1500ms);
    const unsigned reports = OutputRoute::instance().serial();
    const auto killed = Clock::now();
    ASSERT_EQ(killSinkInputs(), 1);
    const auto movedOn = untilReported(OutputRoute::instance(), reports, killed);
    waitForEnd(channel, 8s);
    std::this_thread::sleep_for(300ms);
    desk.stop();

    const Heard heard(desk.left());
    EXPECT_LT(movedOn, 500ms);
    EXPECT_LT(heard.longestGapSeconds(), 0.5);
    std::cout << "a new stream "
              << std::chrono::duration_cast<std::chrono::milliseconds>(movedOn).count()
              << " ms after the kill; longest silence recorded " << heard.longestGapSeconds() * 1000
              << " ms\n";
    // Not started again: the low tone is heard for its 3 s once, not 1.5 s more.
    EXPECT_NEAR(heard.toneSeconds(400, 480), 3.0, 0.3);
    EXPECT_NEAR(heard.toneSeconds(820, 940), 3.0, 0.15);
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::Lost);
    EXPECT_EQ(OutputRoute::instance().last().lost, "");
}

// The chosen output comes back while the song plays on the default: the song ends there,
// the next one starts on the chosen output.
TEST_F(OutputDeviceTest, ReturnsToTheChosenOutputAtTheNextStartOnly) {
    const std::string first = tone(dir_, "first.wav", 3);
    const std::string second = tone(dir_, "second.wav", 1);
    OutputRoute::instance().choose("hall");
    AudioChannel channel;
    ASSERT_NE(channel.load(first), 0u);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(unplugSink("hall"));
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(Backend::instance().openOutput(), "");
    ASSERT_TRUE(plugSink("hall"));
    SinkRecorder hall("hall"), desk("desk");
    std::this_thread::sleep_for(200ms);
    waitForEnd(channel, 5s);
    hall.stop();
    const Heard duringFirst(hall.left());
    EXPECT_EQ(duringFirst.soundSeconds(), 0.0) << "moved back in the middle of a song";

    SinkRecorder hallAgain("hall");
    desk.stop();  // holds what the first song played after the unplug
    std::this_thread::sleep_for(200ms);
    ASSERT_NE(channel.load(second), 0u);
    ASSERT_TRUE(channel.play(false));
    waitForEnd(channel, 4s);
    std::this_thread::sleep_for(300ms);
    hallAgain.stop();
    EXPECT_GT(Heard(desk.left()).soundSeconds(), 1.0);
    EXPECT_NEAR(Heard(hallAgain.left()).soundSeconds(), 1.0, 0.15);
    EXPECT_EQ(Backend::instance().openOutput(), "hall");
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::BackOnChosen);
}

// Pre-listen: the show goes on on its output while the host listens to another row on the
// headphones; neither hears the other.
TEST_F(OutputDeviceTest, ShowOnTheMainOutputAndPrelistenOnTheOtherAtTheSameTime) {
    const std::string show = tone(dir_, "show.wav", 3);
    const std::string check =
        dir_.make("check.wav", "sine=frequency=880:sample_rate=44100:d=2", "-af volume=0.5");
    ASSERT_FALSE(show.empty() || check.empty());
    OutputRoute::instance().choose("hall");
    OutputRoute::of(OutputRole::Prelisten).choose("phones");
    SinkRecorder hall("hall"), phones("phones"), desk("desk");
    std::this_thread::sleep_for(200ms);
    AudioChannel showChannel;
    AudioChannel prelisten(OutputRole::Prelisten);
    ASSERT_NE(showChannel.load(show), 0u);
    ASSERT_TRUE(showChannel.play(true));
    std::this_thread::sleep_for(500ms);
    ASSERT_NE(prelisten.load(check), 0u);
    ASSERT_TRUE(prelisten.play(true));
    waitForEnd(showChannel, 5s);
    waitForEnd(prelisten, 2s);
    std::this_thread::sleep_for(300ms);
    hall.stop();
    phones.stop();
    desk.stop();
    EXPECT_EQ(Backend::instance().openOutput(OutputRole::Main), "hall");
    EXPECT_EQ(Backend::instance().openOutput(OutputRole::Prelisten), "phones");
    const Heard onHall(hall.left()), onPhones(phones.left());
    EXPECT_NEAR(onHall.toneSeconds(400, 480), 3.0, 0.15);
    EXPECT_EQ(onHall.toneSeconds(820, 940), 0.0) << "the pre-listen reached the room";
    EXPECT_LT(onHall.longestGapSeconds(), 0.05);
    EXPECT_NEAR(onPhones.toneSeconds(820, 940), 2.0, 0.15);
    EXPECT_EQ(onPhones.toneSeconds(400, 480), 0.0) << "the show reached the headphones";
    EXPECT_EQ(Heard(desk.left()).soundSeconds(), 0.0);
}

// With no pre-listen output, or an absent one, nothing plays: the system default may be
// the room.
TEST_F(OutputDeviceTest, PrelistenWithoutItsOutputPlaysNowhereAndSaysWhy) {
    const std::string file = tone(dir_, "tone.wav", 1);
    struct Case {
        const char* chosen;
        OutputNote note;
    };
    for (const Case& c : {Case{"", OutputNote::Off}, Case{"nowhere", OutputNote::ChosenMissing}}) {
        SCOPED_TRACE(c.chosen);
        OutputRoute::of(OutputRole::Prelisten).choose(c.chosen);
        SinkRecorder desk("desk"), hall("hall"), phones("phones");
        std::this_thread::sleep_for(200ms);
        AudioChannel prelisten(OutputRole::Prelisten);
        ASSERT_NE(prelisten.load(file), 0u);
        EXPECT_FALSE(prelisten.play(true));
        std::this_thread::sleep_for(500ms);
        desk.stop();
        hall.stop();
        phones.stop();
        EXPECT_EQ(OutputRoute::of(OutputRole::Prelisten).last().note, c.note);
        EXPECT_FALSE(Backend::instance().deviceOpen(OutputRole::Prelisten));
        EXPECT_FALSE(Backend::instance().deviceOpen(OutputRole::Main));
        for (const SinkRecorder* sink : {&desk, &hall, &phones}) {
            EXPECT_EQ(Heard(sink->left()).soundSeconds(), 0.0);
        }
    }
}

// The headphones are unplugged mid pre-listen: the pre-listen stops (it never moves to the
// default) and the show plays on, untouched.
TEST_F(OutputDeviceTest, UnpluggedPrelistenStopsAndTheShowPlaysOn) {
    const std::string show = dir_.make("two.wav", kTwoTones);
    const std::string check = tone(dir_, "check.wav", 4);
    OutputRoute::instance().choose("hall");
    OutputRoute::of(OutputRole::Prelisten).choose("phones");
    SinkRecorder hall("hall"), desk("desk");
    std::this_thread::sleep_for(200ms);
    AudioChannel showChannel;
    AudioChannel prelisten(OutputRole::Prelisten);
    ASSERT_NE(showChannel.load(show), 0u);
    ASSERT_NE(prelisten.load(check), 0u);
    ASSERT_TRUE(showChannel.play(true));
    ASSERT_TRUE(prelisten.play(true));
    std::this_thread::sleep_for(1500ms);
    OutputRoute& route = OutputRoute::of(OutputRole::Prelisten);
    const unsigned reports = route.serial();
    const auto unplugged = Clock::now();
    ASSERT_TRUE(unplugSink("phones"));
    const auto noticed = untilReported(route, reports, unplugged);
    std::cout << "pre-listen stopped "
              << std::chrono::duration_cast<std::chrono::milliseconds>(noticed).count()
              << " ms after the unplug\n";
    EXPECT_LT(noticed, 1s);
    EXPECT_EQ(route.last().note, OutputNote::Lost);
    EXPECT_EQ(route.last().lost, "phones");
    EXPECT_FALSE(prelisten.playing());
    waitForEnd(showChannel, 8s);
    std::this_thread::sleep_for(300ms);
    hall.stop();
    desk.stop();

    const Heard onHall(hall.left());
    EXPECT_LT(onHall.longestGapSeconds(), 0.05);
    EXPECT_NEAR(onHall.toneSeconds(400, 480), 3.0, 0.15);
    EXPECT_NEAR(onHall.toneSeconds(820, 940), 3.0, 0.15);
    EXPECT_EQ(Heard(desk.left()).soundSeconds(), 0.0) << "the pre-listen moved to the default";
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::OnChosen);
    EXPECT_EQ(Backend::instance().openOutput(OutputRole::Main), "hall");
}

// The lost output comes back while the song plays on the default: the report of the loss
// gives way at once, first to one that says the next song goes back there, then, once the
// server has moved the music there itself, to one that says it plays there.
TEST_F(OutputDeviceTest, AReturningOutputReplacesTheReportOfItsLoss) {
    const std::string file = tone(dir_, "long.wav", 8);
    OutputRoute::instance().choose("hall");
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(500ms);
    unsigned reports = OutputRoute::instance().serial();
    ASSERT_TRUE(unplugSink("hall"));
    untilReported(OutputRoute::instance(), reports, Clock::now());
    ASSERT_EQ(OutputRoute::instance().last().note, OutputNote::Lost);

    reports = OutputRoute::instance().serial();
    const auto plugged = Clock::now();
    ASSERT_TRUE(plugSink("hall"));
    const auto told = untilReported(OutputRoute::instance(), reports, plugged);
    EXPECT_LT(told, 1s);
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::ChosenReturned);
    EXPECT_EQ(Backend::instance().openOutput(), "") << "moved in the middle of the song";

    SinkRecorder hall("hall");
    std::this_thread::sleep_for(200ms);
    reports = OutputRoute::instance().serial();
    const auto moved = Clock::now();
    ASSERT_EQ(std::system("for i in $(pactl list short sink-inputs | cut -f1); do "
                          "pactl move-sink-input $i hall; done"),
              0);
    EXPECT_LT(untilReported(OutputRoute::instance(), reports, moved), 1s);
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::BackOnChosen);
    std::this_thread::sleep_for(2500ms);
    hall.stop();
    EXPECT_GT(Heard(hall.left()).toneSeconds(400, 480), 0.5);
}

// The pre-listen output never carries the show: with it as the server's default, a lost
// main output goes on on another one; with nothing else left, nothing plays, the song keeps
// its place and the report says so; an output back goes on from there.
TEST_F(OutputDeviceTest, TheShowNeverFallsBackOntoThePrelistenOutput) {
    const std::string file = dir_.make("two.wav", kTwoTones);
    OutputRoute::instance().choose("hall");
    OutputRoute::of(OutputRole::Prelisten).choose("phones");
    ASSERT_EQ(std::system("pactl set-default-sink phones"), 0);
    SinkRecorder phones("phones");
    std::this_thread::sleep_for(200ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(800ms);
    unsigned reports = OutputRoute::instance().serial();
    ASSERT_TRUE(unplugSink("hall"));
    EXPECT_LT(untilReported(OutputRoute::instance(), reports, Clock::now()), 1s);
    OutputReport report = OutputRoute::instance().last();
    EXPECT_EQ(report.note, OutputNote::Lost);
    EXPECT_EQ(report.playing, "desk");
    std::this_thread::sleep_for(700ms);

    reports = OutputRoute::instance().serial();
    ASSERT_TRUE(unplugSink("desk"));
    EXPECT_LT(untilReported(OutputRoute::instance(), reports, Clock::now()), 1s);
    report = OutputRoute::instance().last();
    EXPECT_EQ(report.note, OutputNote::OnlyPrelistenLeft);
    const std::int64_t standing = channel.getPosition();
    std::this_thread::sleep_for(800ms);
    EXPECT_EQ(channel.getPosition(), standing) << "the song moved on with nothing to hear it";
    EXPECT_TRUE(channel.playing());

    reports = OutputRoute::instance().serial();
    ASSERT_TRUE(plugSink("desk"));
    EXPECT_LT(untilReported(OutputRoute::instance(), reports, Clock::now()), 1s);
    EXPECT_EQ(OutputRoute::instance().last().note, OutputNote::BackFadedIn);
    waitForEnd(channel, 8s);
    std::this_thread::sleep_for(300ms);
    phones.stop();
    EXPECT_EQ(Heard(phones.left()).soundSeconds(), 0.0) << "the show reached the headphones";
    ASSERT_EQ(std::system("pactl set-default-sink desk"), 0);
}

// A pause or a stop with fade 0 is heard at once, not after what the server still holds:
// the sound recorded ends within 30 ms of the place the engine said was heard at the key.
TEST_F(OutputDeviceTest, PauseAndStopWithoutFadeAreHeardAtOnce) {
    const std::string file = tone(dir_, "long.wav", 20);
    OutputRoute::instance().choose("hall");
    struct Case {
        const char* name;
        RampEnd then;
    };
    for (const Case& c : {Case{"pause", RampEnd::Pause}, Case{"stop", RampEnd::Stop}}) {
        SCOPED_TRACE(c.name);
        std::vector<double> after;
        for (int i = 0; i < 5; ++i) {
            SinkRecorder hall("hall");
            ASSERT_TRUE(hall.started());
            std::this_thread::sleep_for(300ms);
            AudioChannel channel;
            ASSERT_NE(channel.load(file), 0u);
            ASSERT_TRUE(channel.play(false));
            std::this_thread::sleep_for(700ms);
            const double heardAtKey = channel.getPosition() / double(kBytesPerSecond);
            ASSERT_TRUE(channel.ramp(RampOrder{-1, 0, 0, c.then, 0}));
            std::this_thread::sleep_for(600ms);
            hall.stop();
            // Sample by sample: where the tone starts and ends in the recording.
            const auto& left = hall.left();
            auto loud = [](std::int16_t v) { return std::abs(int(v)) > 1000; };  // peaks of 2048
            const auto first = std::find_if(left.begin(), left.end(), loud);
            const auto last = std::find_if(left.rbegin(), left.rend(), loud);
            if (first == left.end() || last.base() == left.end()) {
                continue;  // parec joined late or stopped early: the recording misses an end
            }
            after.push_back(double(last.base() - first) / 44100.0 - heardAtKey);
        }
        ASSERT_GE(after.size(), 3u) << "the recordings missed the sound";
        std::sort(after.begin(), after.end());
        const double median = after[after.size() / 2];
        std::cout << c.name << " with fade 0 heard " << median * 1000
                  << " ms after the key (median)\n";
        EXPECT_LT(median, 0.030);
        EXPECT_GT(median, -0.010) << "cut before the place heard at the key";
    }
}

// A ramp is heard at once too, and what the server held is rendered again seamlessly: a
// sine ramped down and up again many times keeps every half period of its waveform (a
// frame lost or played twice would shorten or lengthen one).
TEST_F(OutputDeviceTest, RampsRenderTheQueueAgainWithoutABreak) {
    const std::string file = dir_.make("loud.wav", "aevalsrc=0.5*sin(2*PI*441*t):s=44100:d=6");
    OutputRoute::instance().choose("hall");
    SinkRecorder hall("hall");
    std::this_thread::sleep_for(300ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(500ms);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(channel.ramp(RampOrder{-1, i % 2 == 0 ? 80 : 100, 2, RampEnd::Hold, 0}));
        std::this_thread::sleep_for(230ms);
    }
    waitForEnd(channel, 6s);
    std::this_thread::sleep_for(300ms);
    hall.stop();
    const auto& left = hall.left();
    const Heard heard(left);
    ASSERT_GE(heard.firstSound(), 0);
    EXPECT_EQ(heard.longestGapSeconds(), 0.0);
    // Half periods of 441 Hz are 50 frames; count those far off between the first and the
    // last sound (the fade-in and fade-out at the ends are left out).
    const std::size_t from =
        static_cast<std::size_t>(heard.firstSound() + 5) * Heard::kWindowFrames;
    const std::size_t to = static_cast<std::size_t>(heard.lastSound() - 5) * Heard::kWindowFrames;
    int odd = 0;
    std::size_t lastCrossing = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((left[i - 1] < 0) != (left[i] < 0)) {
            if (lastCrossing != 0 && std::abs(int(i - lastCrossing) - 50) > 2) {
                ++odd;
                std::cout << "odd half period " << int(i - lastCrossing) << " at " << i << "\n";
            }
            lastCrossing = i;
        }
    }
    EXPECT_EQ(odd, 0) << "the waveform broke where the queue was rendered again";
}

// A fade is a line, not a staircase: each frame gets its own gain, so the level heard at the
// sink rises by no more than the fade's own slope from one half period to the next.
TEST_F(OutputDeviceTest, AFadeRisesFrameByFrameAtTheSink) {
    const std::string file = dir_.make("fade.wav", "aevalsrc=0.5*sin(2*PI*441*t):s=44100:d=4");
    OutputRoute::instance().choose("hall");
    SinkRecorder hall("hall");
    std::this_thread::sleep_for(300ms);
    AudioChannel channel;
    ASSERT_NE(channel.load(file), 0u);
    channel.setVolume(0);
    ASSERT_TRUE(channel.play(false));
    std::this_thread::sleep_for(400ms);
    // 0 to 100 % at 10 ms a percent: one second.
    ASSERT_TRUE(channel.ramp(RampOrder{-1, 100, 10, RampEnd::Hold, 0}));
    waitForEnd(channel, 6s);
    std::this_thread::sleep_for(300ms);
    hall.stop();
    const auto& left = hall.left();
    // The peak of each half period (50 frames at 441 Hz) while the fade rises.
    std::vector<int> peaks;
    int peak = 0;
    for (std::size_t i = 1; i < left.size(); ++i) {
        peak = std::max(peak, std::abs(int(left[i])));
        if ((left[i - 1] < 0) != (left[i] < 0)) {
            peaks.push_back(peak);
            peak = 0;
        }
    }
    // Full scale here is 16384; the slope is 1 % (164) in 10 ms, 19 a half period.
    constexpr int kSlopePerHalfPeriod = 19;
    int risen = 0;
    int largest = 0;
    for (std::size_t k = 1; k < peaks.size(); ++k) {
        if (peaks[k - 1] > 300 && peaks[k] < 16000) {
            largest = std::max(largest, peaks[k] - peaks[k - 1]);
            ++risen;
        }
    }
    EXPECT_GT(risen, 600) << "no fade heard";
    EXPECT_LE(largest, 3 * kSlopePerHalfPeriod) << "the fade rose in steps";
}

}  // namespace
}  // namespace ovax::audio::testing
