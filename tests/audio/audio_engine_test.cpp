// The engine through AudioChannel, with a manual sink so the output is exact.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/audio_channel.h"
#include "audio/audio_fixtures.h"
#include "audio/backend.h"

namespace ovax::audio {
namespace {

using testing::FixtureDir;
using testing::ManualSinkTest;
using testing::pullFrames;

// 0.005 * 44100 is 220.5, rounded up to whole frames. Tests skip this many frames before they
// compare exact samples; in an interleaved stereo buffer that is 2 * kRampFrames values.
constexpr int kRampFrames = 221;  // 5 ms at 44100 Hz, the longest a gain ramp takes

// The folder is made at the first call and shared by every test in the program, so a file made by
// one test can serve the next.
FixtureDir& fixtures() {
    static FixtureDir dir;
    return dir;
}

// Each fixture is made once per test program.
std::string fixture(const std::string& name, const std::string& source,
                    const std::string& options = "") {
    // The name alone is the key: a second call with the same name but another source or other
    // options gets the first file back. A new recipe therefore needs a new name. The empty path of
    // a failed ffmpeg run is remembered too.
    static std::map<std::string, std::string> made;
    auto it = made.find(name);
    if (it == made.end()) {
        it = made.emplace(name, fixtures().make(name, source, options)).first;
    }
    return it->second;
}

std::string chirpMp3() {
    return fixture("chirp.mp3", testing::kChirp, "-ac 2 -b:a 192k");
}
std::string dcWav() {
    return fixture("dc.wav", "aevalsrc=0.5|0.5:s=44100:d=3", "-c:a pcm_s16le");
}

// The loudest sample from index from to the end, 0 when nothing is left. from counts samples, not
// frames: frame n of a stereo buffer starts at 2 * n. Widening to int first lets -32768 give
// 32768.
int maxAbs(const std::vector<std::int16_t>& pcm, std::size_t from = 0) {
    int most = 0;
    for (std::size_t i = from; i < pcm.size(); ++i) {
        most = std::max(most, std::abs(static_cast<int>(pcm[i])));
    }
    return most;
}

// Every test starts with a new, closed ManualSink, and nothing is rendered until the test pulls
// frames, so positions can be compared exactly and without waiting.
class AudioEngine : public ManualSinkTest {};

TEST_F(AudioEngine, MissingOrUnreadableFileGivesNoStream) {
    const std::string notAudio = fixtures().path("notes.txt");
    ASSERT_EQ(std::system(("echo 'not audio' > '" + notAudio + "'").c_str()), 0);
    // A path that does not exist and a file that is there but holds no audio must look the same to
    // the caller: handle 0, -1 for length and position, false from each control call.
    for (const std::string& path : {fixtures().path("missing.mp3"), notAudio}) {
        AudioChannel channel;
        EXPECT_EQ(channel.load(path), 0u) << path;
        EXPECT_EQ(channel.getLength(), -1);
        EXPECT_EQ(LengthText(channel.getLength()), "00:00");
        EXPECT_EQ(channel.getPosition(), -1);
        EXPECT_FALSE(channel.play(true));
        EXPECT_FALSE(channel.pause());
        EXPECT_FALSE(channel.setVolume(50));
        EXPECT_FALSE(channel.setPosition(0));
        EXPECT_EQ(channel.PositionText(), "00:00");
    }
    // The refused play calls must not have opened the device either.
    EXPECT_FALSE(sink_->isOpen());
}

TEST_F(AudioEngine, DeviceOpensOnFirstPlayAndFreeBackendEndsEveryStream) {
    AudioChannel channel;
    const std::uint32_t first = channel.load(chirpMp3());
    ASSERT_NE(first, 0u);
    EXPECT_FALSE(sink_->isOpen());
    ASSERT_TRUE(channel.play(true));
    EXPECT_TRUE(sink_->isOpen());
    EXPECT_GT(maxAbs(pullFrames(*sink_, 4096)), 1000);

    AudioChannel old = channel;  // keeps the first handle
    channel.freeBackend();
    EXPECT_FALSE(sink_->isOpen());
    // The copy still holds the first handle, and freeing through the other channel object has to
    // end the stream for it as well.
    EXPECT_EQ(old.getLength(), -1);
    EXPECT_EQ(old.getPosition(), -1);
    EXPECT_FALSE(old.play(false));

    const std::uint32_t second = channel.load(chirpMp3());
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(old.getLength(), -1);  // the old handle never names the new stream
    ASSERT_TRUE(channel.play(true));
    EXPECT_EQ(sink_->timesOpened(), 2);
    EXPECT_GT(maxAbs(pullFrames(*sink_, 4096)), 1000);
    // Positions are in bytes: 2 channels of 2 bytes make 4 bytes a frame, so 4096 frames give
    // 16384. The count starts anew with the second stream.
    EXPECT_EQ(channel.getPosition(), 4096 * 4);
}

TEST_F(AudioEngine, SilencedStreamKeepsItsPositionMoving) {
    AudioChannel channel;
    ASSERT_NE(channel.load(chirpMp3()), 0u);
    ASSERT_TRUE(channel.setVolume(0));
    ASSERT_TRUE(channel.play(true));
    // 8820 frames are 0.2 s: silent output, yet the position must read 35280 bytes, and the text
    // still rounds down to 00:00.
    EXPECT_EQ(maxAbs(pullFrames(*sink_, 8820)), 0);
    EXPECT_EQ(channel.getPosition(), 8820 * 4);
    EXPECT_EQ(channel.PositionText(), "00:00");
    pullFrames(*sink_, 44100 - 8820 + 22050);  // 1.5 s in all: rounds to 2
    EXPECT_EQ(channel.PositionText(), "00:02");
    ASSERT_TRUE(channel.setVolume(100));
    EXPECT_GT(maxAbs(pullFrames(*sink_, 2048)), 1000);
}

// After every seek the frames that come out are the decoded file's frames from exactly
// that place, and the position counts them.
TEST_F(AudioEngine, PositionsMatchTheDecodedPcmAfterSeeks) {
    const std::string files[] = {
        chirpMp3(),
        fixture("chirp48k.wav", testing::kChirp, "-ac 2 -ar 48000"),  // resampled on the way
        fixture("chirp.flac", testing::kChirp, "-ac 2"),
        fixture("chirp.ogg", testing::kChirp, "-ac 2"),
    };
    // Places in frames, in mixed order so that seeks go both forwards and backwards, and mostly
    // off the round seconds so that a seek landing only near its target shows up.
    const std::int64_t targets[] = {0, 44100 + 123, 3 * 44100 + 1, 22050 + 7, 2 * 44100 + 999};
    constexpr int kFrames = 4096;
    AudioChannel channel;
    for (const std::string& file : files) {
        ASSERT_FALSE(file.empty());
        const auto reference = testing::decodeWithFfmpeg(file);
        ASSERT_NE(channel.load(file), 0u) << file;
        ASSERT_TRUE(channel.play(true));
        // Moves playback away from the start, so that the first target, 0, is a real seek back.
        pullFrames(*sink_, 3000);
        for (std::int64_t target : targets) {
            ASSERT_TRUE(channel.setPosition(static_cast<std::int32_t>(target * 4))) << file;
            EXPECT_EQ(channel.getPosition(), target * 4);
            const auto out = pullFrames(*sink_, kFrames);
            EXPECT_EQ(channel.getPosition(), (target + kFrames) * 4) << file << " @" << target;
            ASSERT_LE(static_cast<std::size_t>((target + kFrames) * 2), reference.size());
            int worst = 0;
            // The first 221 frames after a seek may still be fading in and are left out. Both
            // buffers are interleaved, so frame 44223 of the file starts at sample 88446 of the
            // reference.
            for (int i = 2 * kRampFrames; i < 2 * kFrames; ++i) {
                worst = std::max(worst, std::abs(out[i] - reference[2 * target + i]));
            }
            // Two steps of a 16-bit sample are allowed for rounding differences between the two
            // decoders; a misplaced frame of the sweep would differ far more.
            EXPECT_LE(worst, 2) << file << " @" << target;
        }
    }
}

TEST_F(AudioEngine, LengthComesFromTheContainerOrFromDecoding) {
    AudioChannel channel;
    ASSERT_NE(channel.load(dcWav()), 0u);
    // 176400 is one second in bytes: 44100 frames of 4 bytes.
    EXPECT_EQ(channel.getLength(), 3 * 176400);
    // MP3: the encoder delay at the start is not counted.
    ASSERT_NE(channel.load(chirpMp3()), 0u);
    // The slack is 1200 frames, a little more than one MP3 frame of 1152 samples.
    EXPECT_NEAR(channel.getLength(), 4 * 176400, 1200 * 4);

    // FLAC written to a pipe has no length in its header: the length is the end of its
    // last packet, and the decoded length once decoding has got there.
    const std::string streamed = fixtures().path("streamed.flac");
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -f lavfi -i 'sine=f=440:d=3' -ac 2 "
                           "-f flac - > '" +
                           streamed + "'")
                              .c_str()),
              0);
    ASSERT_NE(channel.load(streamed), 0u);
    EXPECT_NEAR(channel.getLength(), 3 * 176400, 4608 * 4);
    ASSERT_TRUE(channel.play(true));
    pullFrames(*sink_, 2 * 44100);
    // Only 2 of the 3 seconds have been pulled, so this exact length relies on decoding having
    // reached the end well ahead of what is played.
    EXPECT_EQ(channel.getLength(), 3 * 176400);
    // Asks for 1000 frames more than the file has left; the position must stop at the end and not
    // count the silence after it.
    pullFrames(*sink_, 44100 + 1000);
    EXPECT_EQ(channel.getPosition(), 3 * 176400);  // the stream ended there
}

// The output of a constant signal under volume changes, a pause and a stop: every change
// of gain is a ramp, never a jump.
TEST_F(AudioEngine, VolumeChangesPausesAndStopsRamp) {
    AudioChannel channel;
    ASSERT_NE(channel.load(dcWav()), 0u);
    // The level is measured from the reference decoding instead of being worked out from 0.5, so
    // the exact comparisons below do not depend on how ffmpeg rounds.
    const int level = maxAbs(testing::decodeWithFfmpeg(dcWav()));
    ASSERT_GT(level, 16000);
    std::vector<std::int16_t> out;
    // Every piece is also appended to out, so the step check at the end covers the joins between
    // pulls, where a volume change takes effect. All output in this test has to come through here.
    auto pull = [&](int frames) {
        auto piece = pullFrames(*sink_, frames);
        out.insert(out.end(), piece.begin(), piece.end());
        return piece;
    };

    ASSERT_TRUE(channel.play(true));
    // Index 2 * 1023 is the left sample of the last of 1024 frames, long after the ramp of at most
    // 221 frames is over.
    EXPECT_EQ(pull(1024)[2 * 1023], level);  // faded in from silence
    channel.setVolume(0);
    EXPECT_EQ(maxAbs(pull(1024), 2 * kRampFrames), 0);
    channel.setVolume(100);
    // 300 frames are enough for the ramp up to 100 to finish before the next change starts.
    pull(300);
    channel.setVolume(30);
    EXPECT_NEAR(pull(1024)[2 * 1023], level * 0.3, 2);

    ASSERT_TRUE(channel.pause());
    const std::int32_t pausedAt = channel.getPosition();
    EXPECT_EQ(maxAbs(pull(1024), 2 * kRampFrames), 0);
    const std::int32_t stoppedAt = channel.getPosition();
    EXPECT_GT(stoppedAt, pausedAt);  // the ramp to silence plays before the pause
    EXPECT_LE(stoppedAt - pausedAt, kRampFrames * 4);
    // The ramp ended in the pull before, so a paused stream must not advance by a single frame
    // here.
    pull(1024);
    EXPECT_EQ(channel.getPosition(), stoppedAt);

    ASSERT_TRUE(channel.play(false));  // resumes where the ramp ended
    EXPECT_NEAR(pull(1024)[2 * 1023], level * 0.3, 2);
    EXPECT_EQ(channel.getPosition(), stoppedAt + 1024 * 4);
    channel.stop();
    EXPECT_EQ(maxAbs(pull(1024), 2 * kRampFrames), 0);

    // The steepest allowed ramp runs from full level to silence in 5 ms. For a level of 16384 that
    // is 74.3 a frame, rounded up to 75, plus 1 for sample rounding: 76.
    const int maxStep = static_cast<int>(std::ceil(level / (0.005 * 44100))) + 1;
    // The first sample counts as a step from silence, which catches a start without a fade. The
    // loop then compares samples two apart, the same channel in neighbouring frames.
    int worst = std::abs(static_cast<int>(out[0]));
    for (std::size_t i = 2; i < out.size(); ++i) {
        worst = std::max(worst, std::abs(out[i] - out[i - 2]));
    }
    EXPECT_LE(worst, maxStep);
}

TEST_F(AudioEngine, StaleHandlesFromAnotherThreadFailHarmlessly) {
    AudioChannel channel;
    ASSERT_NE(channel.load(chirpMp3()), 0u);
    // The other thread takes the handle of the moment from here, under a lock: the handle
    // object is the test's; what is tested is the engine behind a handle gone stale.
    std::mutex handOver;
    AudioChannel published = channel;
    std::atomic<bool> done{false};
    std::atomic<int> calls{0};
    std::thread other([&] {
        while (!done.load()) {
            AudioChannel copy;
            {
                std::lock_guard lock(handOver);
                copy = published;  // soon stale
            }
            // calls % 101 runs through the volumes 0 to 100. The results of these calls are
            // ignored because the stream may end between any two of them, so both success and
            // failure are right.
            copy.setVolume(calls % 101);
            copy.getPosition();
            copy.getLength();
            copy.PositionText();
            copy.setPosition(4 * 1000);
            copy.play(false);
            copy.pause();
            ++calls;
        }
    });
    // Each round ends the stream while the other thread may be inside any of its calls, then
    // publishes the handle of the next one.
    for (int round = 0; round < 20; ++round) {
        channel.play(true);
        sink_->pull(512);
        channel.freeBackend();
        ASSERT_NE(channel.load(chirpMp3()), 0u);
        std::lock_guard lock(handOver);
        published = channel;
    }
    // The 20 rounds may be over before the other thread has done much, so the test waits for at
    // least 50 full turns of its calls before stopping it.
    while (calls.load() < 50) {
        std::this_thread::yield();
    }
    done = true;
    other.join();
    // With the other thread gone the outcome is certain: a handle whose stream was freed must be
    // refused.
    AudioChannel stale = channel;
    channel.freeBackend();
    EXPECT_FALSE(stale.setVolume(50));
    EXPECT_EQ(stale.getPosition(), -1);
}

TEST_F(AudioEngine, FrequencyDataShowsAFullScaleSineAtAboutOne) {
    // 40 bins of 44100/1024 Hz: the sine sits in bin 40.
    const std::string sine =
        fixture("bin40.wav",
                "aevalsrc=0.999*sin(2*PI*1722.65625*t)|0.999*sin(2*PI*1722.65625*t):s=44100:d=2",
                "-c:a pcm_s16le");
    AudioChannel channel;
    ASSERT_NE(channel.load(sine), 0u);
    ASSERT_TRUE(channel.setVolume(0));  // the data is taken before the volume
    ASSERT_TRUE(channel.play(true));
    pullFrames(*sink_, 4096);
    std::array<float, kSpectrumBins> bins{};
    ASSERT_TRUE(Backend::instance().frequencyData(channel.stream(), bins));
    EXPECT_NEAR(bins[40], 1.0f, 0.05f);
    EXPECT_NEAR(bins[39], 0.5f, 0.05f);  // the Hann window's neighbours
    EXPECT_LT(bins[100], 0.01f);

    // Handle 0 and the handle of a freed stream must both be refused.
    EXPECT_FALSE(Backend::instance().frequencyData(0, bins));
    const std::uint32_t old = channel.stream();
    channel.freeBackend();
    EXPECT_FALSE(Backend::instance().frequencyData(old, bins));
}

TEST_F(AudioEngine, PlaysEveryFormatFfmpegDecodes) {
    const struct {
        const char* name;
        const char* options;
    } formats[] = {{"s.mp3", ""}, {"s.wma", ""}, {"s.wav", ""},  {"s.flac", ""},
                   {"s.ogg", ""}, {"s.m4a", ""}, {"s.opus", ""}, {"s.wv", ""}};
    AudioChannel channel;
    for (const auto& format : formats) {
        const std::string path =
            fixture(format.name, "sine=f=440:r=44100:d=2", std::string("-ac 2 ") + format.options);
        ASSERT_FALSE(path.empty()) << format.name;
        ASSERT_NE(channel.load(path), 0u) << format.name;
        // The slack is 0.05 s, since lossy formats may pad the start or the end.
        EXPECT_NEAR(channel.getLength(), 2 * 176400, 0.05 * 176400) << format.name;
        ASSERT_TRUE(channel.play(true));
        // Sample 4096 is frame 2048: the fade-in and any quiet start of a lossy format are
        // skipped, and the sound must still be there later on.
        EXPECT_GT(maxAbs(pullFrames(*sink_, 8192), 4096), 2000) << format.name;
    }
    EXPECT_NE(channel.loadPlugin("bass_wma.dll"), 0u);
    EXPECT_NE(channel.loadPlugin("bass_wv.dll"), 0u);
    EXPECT_EQ(channel.loadPlugin("bass_none.dll"), 0u);
    EXPECT_EQ(channel.backendVersion(), EXPECTED_BACKEND_VERSION);
}

TEST_F(AudioEngine, PlaysThroughSdlInRealTime) {
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before play, which opens the device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Takes away the manual sink that SetUp installed, so the backend opens a real output device.
    Backend::instance().setSink(nullptr);
    AudioChannel channel;
    ASSERT_NE(channel.load(dcWav()), 0u);
    ASSERT_TRUE(channel.play(true));
    EXPECT_TRUE(Backend::instance().deviceOpen());
    // SDL left the end signals to the program.
    for (int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << signalNumber;
    }
    const auto start = std::chrono::steady_clock::now();
    // Waits for 35280 bytes, 0.2 s of sound. The limit of 3 seconds turns a device that never asks
    // for data into a failed check instead of a hang.
    while (channel.getPosition() < 176400 / 5 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(channel.getPosition(), 176400 / 5);
    // Half of the 0.2 s is the lower limit, which leaves room for a device that takes its first
    // buffers ahead of time.
    EXPECT_GE(took, std::chrono::milliseconds(100));  // played, not raced through
    channel.freeBackend();
    EXPECT_FALSE(Backend::instance().deviceOpen());
}

}  // namespace
}  // namespace ovax::audio
