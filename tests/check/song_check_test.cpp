// The show check on songs made by ffmpeg at test time: loudness against ffmpeg's own EBU R128
// meter, damaged songs named with their place, points, fades and volumes judged per row, and
// files that would hold a check up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <regex>

#include "audio/audio_fixtures.h"
#include "check/show_check.h"
#include "check/song_analysis.h"
#include "common/blocking_file.h"

namespace ovax::check {
namespace {

using audio::testing::FixtureDir;

struct Reference {
    double lufs = NAN;
    double lra = NAN;
    double truePeak = NAN;
};

// ffmpeg's ebur128 filter over the whole file: the summary it prints at the end.
Reference ffmpegLoudness(const std::string& path) {
    const std::string command = "ffmpeg -nostdin -nostats -hide_banner -i '" + path +
                                "' -af ebur128=peak=true -f null - 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, got);
        }
        pclose(pipe);
    }
    Reference reference;
    const auto summary = output.rfind("Summary:");
    if (summary == std::string::npos) {
        return reference;
    }
    const std::string tail = output.substr(summary);
    std::smatch match;
    if (std::regex_search(tail, match, std::regex(R"(I:\s+(-?[0-9.]+|-inf) LUFS)"))) {
        reference.lufs = std::stod(match[1]);
    }
    if (std::regex_search(tail, match, std::regex(R"(LRA:\s+(-?[0-9.]+) LU)"))) {
        reference.lra = std::stod(match[1]);
    }
    if (std::regex_search(tail, match, std::regex(R"(Peak:\s+(-?[0-9.]+|-inf) dBFS)"))) {
        reference.truePeak = std::stod(match[1]);
    }
    return reference;
}

struct LoudnessCase {
    const char* name;
    const char* source;  // lavfi, mono, 44100 Hz
    int channels;
    double level;  // LUFS
};

std::ostream& operator<<(std::ostream& out, const LoudnessCase& c) {
    return out << c.name << ' ' << c.channels << "ch " << c.level << " LUFS";
}

constexpr const char* kSine = "sine=f=997:r=44100:d=8";
constexpr const char* kNoise = "anoisesrc=c=pink:r=44100:a=0.3:d=8:s=7";
// Chords that swell and fall, with a beat: a range of loudness, as in music.
constexpr const char* kMusic =
    "aevalsrc=(0.5+0.4*sin(2*PI*0.25*t))*(0.3*sin(2*PI*220*t)+0.2*sin(2*PI*277*t)+"
    "0.2*sin(2*PI*330*t))+0.3*exp(-20*mod(t\\,0.5))*sin(2*PI*60*t):s=44100:d=12";

class LoudnessAgainstFfmpeg : public ::testing::TestWithParam<LoudnessCase> {};

// Stereo cases go through MP3 (what hosts have), mono ones through 32-bit float WAV; the
// level is set with a gain from ffmpeg's measure of the plain signal.
TEST_P(LoudnessAgainstFfmpeg, MatchesWithinAThirdOfADecibel) {
    const LoudnessCase& c = GetParam();
    FixtureDir dir;
    const std::string plain = dir.make("plain.wav", c.source, "-c:a pcm_f32le");
    ASSERT_FALSE(plain.empty());
    const double gain = c.level - ffmpegLoudness(plain).lufs;
    ASSERT_TRUE(std::isfinite(gain));
    const std::string name = c.channels == 2 ? "song.mp3" : "song.wav";
    const std::string codec = c.channels == 2 ? "-c:a libmp3lame -b:a 256k" : "-c:a pcm_f32le";
    const std::string options = "-af volume=" + std::to_string(gain) + "dB -ac " +
                                std::to_string(c.channels) + " " + codec;
    const std::string song = dir.make(name, c.source, options);
    ASSERT_FALSE(song.empty());
    const Reference reference = ffmpegLoudness(song);
    ASSERT_NEAR(reference.lufs, c.level, 1.0) << "the fixture is not at its level";

    const SongAnalysis ours = analyseSong(song, PlayedPart{});
    ASSERT_EQ(ours.refusal, audio::SongRefusal::None);
    ASSERT_TRUE(ours.lufs && ours.lra && ours.truePeakDbtp);
    EXPECT_NEAR(*ours.lufs, reference.lufs, 0.3);
    EXPECT_NEAR(*ours.truePeakDbtp, reference.truePeak, 0.3);
    // The two meters gate and bin the short-term values differently: on a 12 s song their
    // ranges are about 1 LU apart. Loudness and peak are the figures a host acts on.
    EXPECT_NEAR(*ours.lra, reference.lra, 1.5);
}

std::vector<LoudnessCase> loudnessCases() {
    std::vector<LoudnessCase> cases;
    for (const auto& [name, source] : {std::pair{"sine", kSine}, std::pair{"noise", kNoise},
                                       std::pair{"music", kMusic}}) {
        for (const int channels : {1, 2}) {
            for (const double level : {-30.0, -23.0, -14.0, -9.0}) {
                cases.push_back({name, source, channels, level});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, LoudnessAgainstFfmpeg, ::testing::ValuesIn(loudnessCases()),
                         [](const auto& info) {
                             const LoudnessCase& c = info.param;
                             return std::string(c.name) + (c.channels == 1 ? "Mono" : "Stereo") +
                                    "Minus" + std::to_string(static_cast<int>(-c.level));
                         });

// Test sines are quiet (ffmpeg's sine source is at -18 dBFS): below -18 LUFS they would be
// named as too quiet, so the tests that look at other things have a lower target.
CheckOptions testOptions(const FixtureDir& dir, double target = kDefaultTargetLufs) {
    CheckOptions options;
    options.targetLufs = target;
    options.cacheFile = dir.path("cache.tsv");
    options.openLimitMs = 1000;
    return options;
}

CheckRow rowFor(const std::string& file, const std::string& duration,
                const std::string& start = "00:00", const std::string& end = "00:00",
                const std::string& volume = "100") {
    return {"环节", file, duration, start, end, "500", "500", volume};
}

bool mentions(const RowResult& row, const QString& text) {
    for (const QString& problem : row.problems) {
        if (problem.contains(text)) {
            return true;
        }
    }
    return false;
}

std::string problemsOf(const RowResult& row) {
    return row.problems.join(QStringLiteral(" | ")).toStdString();
}

// A cut-off MP3 and a WAV with a second of random bytes in its middle: both still play, and
// the check says what is wrong and where.
TEST(ShowCheck, NamesDamagedSongsWithTheirPlace) {
    FixtureDir dir;
    const std::string whole =
        dir.make("whole.mp3", "sine=f=440:r=44100:d=20", "-ac 2 -c:a libmp3lame");
    const std::string wav = dir.make("damaged.wav", "sine=f=440:r=44100:d=12", "-ac 2");
    ASSERT_FALSE(whole.empty() || wav.empty());
    const std::string cut = dir.path("cut.mp3");
    {
        std::ifstream in(whole, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    {
        std::fstream file(wav, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(44 + 5 * 176400);  // 00:05
        std::mt19937 random(1);
        for (int i = 0; i < 176400; ++i) {
            file.put(static_cast<char>(random()));
        }
    }
    const auto results =
        checkShow({rowFor(whole, "00:20"), rowFor(cut, "00:20"), rowFor(wav, "00:12")},
                  testOptions(dir, -30.0));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, RowStatus::Ok) << problemsOf(results[0]);
    EXPECT_EQ(results[1].status, RowStatus::Warning);
    EXPECT_TRUE(mentions(results[1], QStringLiteral("截断"))) << problemsOf(results[1]);
    EXPECT_TRUE(mentions(results[1], QStringLiteral("在 00:10 就结束了"))) << problemsOf(results[1]);
    EXPECT_EQ(results[2].status, RowStatus::Warning);
    EXPECT_TRUE(mentions(results[2], QStringLiteral("在 00:05 处有满幅的噪声")))
        << problemsOf(results[2]);
    EXPECT_TRUE(everyRowPlays(results));
}

// Two songs of 5 s at about -40 LUFS and 5 s at -12 (a 997 Hz sine of amplitude 0.25 on
// both channels), one rising, one falling: each row measures the part it plays (the gate of
// the integrated loudness would hide a quiet part measured with a loud one, not the other
// way round) and is judged by its points, fades and volume.
TEST(ShowCheck, JudgesEachRowOnThePartThatPlays) {
    FixtureDir dir;
    auto steps = [&dir](const std::string& name, const char* first, const char* second) {
        const std::string wave = std::string("if(lt(t\\,5)\\,") + first + "\\," + second +
                                 ")*sin(2*PI*997*t)";
        return dir.make(name, "aevalsrc=" + wave + "|" + wave + ":s=44100:d=10");
    };
    const std::string rising = steps("rising.wav", "0.01", "0.25");
    const std::string falling = steps("falling.wav", "0.25", "0.01");
    ASSERT_FALSE(rising.empty() || falling.empty());
    const std::string& song = rising;
    const auto results = checkShow(
        {
            rowFor(rising, "00:10", "00:05"),           // 1: the loud part, from its start
            rowFor(rising, "00:10", "00:00", "00:05"),  // 2: the quiet part, to its end point
            rowFor(rising, "00:10", "00:05", "00:00", "50"),
            rowFor(song, "00:10", "00:12"),           // 4: starts after the end
            rowFor(song, "00:10", "00:04", "00:03"),  // 5: ends before it starts
            rowFor(song, "00:10", "00:00", "00:15"),  // 6: ends after the song
            {"环节", song, "00:10", "00:06", "00:07", "800", "800", "100"},  // 7: fades too long
            rowFor(song, "03:10", "00:05"),           // 8: another length than stored
            rowFor(falling, "00:10", "00:05"),          // 9: the quiet part, from its start
        },
        testOptions(dir));
    ASSERT_EQ(results.size(), 9u);
    const RowResult& loud = results[0];
    ASSERT_TRUE(loud.lufs.has_value()) << problemsOf(loud);
    EXPECT_NEAR(*loud.lufs, -12.0, 0.3);
    EXPECT_EQ(loud.status, RowStatus::Ok) << problemsOf(loud);
    // -18 LUFS needs the gain 10^(-6/20), about half.
    ASSERT_TRUE(loud.suggestedVolume.has_value());
    EXPECT_NEAR(*loud.suggestedVolume, 100 * std::pow(10.0, (-18.0 - *loud.lufs) / 20.0), 1.0);
    EXPECT_NEAR(*loud.lufsAtVolume, *loud.lufs, 0.01);

    const RowResult& quiet = results[1];
    ASSERT_TRUE(quiet.lufs.has_value());
    EXPECT_LT(*quiet.lufs, -35.0);
    EXPECT_TRUE(quiet.tooQuiet);
    EXPECT_EQ(quiet.suggestedVolume, 100);
    EXPECT_EQ(quiet.status, RowStatus::Warning);
    ASSERT_TRUE(results[8].lufs.has_value());
    EXPECT_NEAR(*results[8].lufs, *quiet.lufs, 0.5);

    ASSERT_TRUE(results[2].lufsAtVolume.has_value());
    EXPECT_NEAR(*results[2].lufsAtVolume, *loud.lufs - 6.02, 0.05);

    for (const int row : {4, 5, 6}) {
        EXPECT_EQ(results[row - 1].status, RowStatus::Error) << row << ": " << problemsOf(results[row - 1]);
    }
    EXPECT_TRUE(mentions(results[3], QStringLiteral("起点 00:12")));
    EXPECT_TRUE(mentions(results[4], QStringLiteral("终点 00:03 不在起点 00:04 之后")));
    EXPECT_TRUE(mentions(results[5], QStringLiteral("终点 00:15")));
    EXPECT_TRUE(mentions(results[6], QStringLiteral("1600 毫秒"))) << problemsOf(results[6]);
    EXPECT_TRUE(mentions(results[7], QStringLiteral("03:10"))) << problemsOf(results[7]);
    EXPECT_FALSE(everyRowPlays(results));

    sortWorstFirst(const_cast<std::vector<RowResult>&>(results), -18.0);
    EXPECT_EQ(results.front().status, RowStatus::Error);
    EXPECT_EQ(results.back().status, RowStatus::Ok);
}

// A FIFO is refused at once; a file whose open blocks (as on a dead share) is given up after
// the time limit while the other rows are checked.
TEST(ShowCheck, AFifoOrABlockedFileDoesNotHoldTheCheckUp) {
    FixtureDir dir;
    const std::string song = dir.make("song.wav", "sine=f=440:r=44100:d=2", "-ac 2");
    const std::string fifo = dir.path("fifo.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string held = dir.make("held.wav", "sine=f=440:r=44100:d=2", "-ac 2");
    const testing::BlockingFile blocking(held);
    ASSERT_TRUE(blocking.holding());
    CheckOptions options = testOptions(dir, -30.0);
    options.useCache = false;
    const auto begun = std::chrono::steady_clock::now();
    const auto results =
        checkShow({rowFor(fifo, "00:02"), rowFor(held, "00:02"), rowFor(song, "00:02")}, options);
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_LT(took, std::chrono::seconds(4));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].status, RowStatus::Error);
    EXPECT_TRUE(mentions(results[0], QStringLiteral("不是普通文件"))) << problemsOf(results[0]);
    EXPECT_EQ(results[1].status, RowStatus::Error);
    EXPECT_TRUE(mentions(results[1], QStringLiteral("没有打开"))) << problemsOf(results[1]);
    EXPECT_EQ(results[2].status, RowStatus::Ok) << problemsOf(results[2]);
}

// A cancelled check ends soon and leaves out what it did not check.
TEST(ShowCheck, ACancelledCheckEndsSoon) {
    FixtureDir dir;
    const std::string song = dir.make("long.wav", "sine=f=440:r=44100:d=600", "-ac 2");
    ASSERT_FALSE(song.empty());
    CheckOptions options = testOptions(dir);
    options.threads = 2;
    std::atomic<bool> cancel{false};
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    const auto begun = std::chrono::steady_clock::now();
    const auto results = checkShow(std::vector<CheckRow>(6, rowFor(song, "10:00")), options, &cancel);
    const auto took = std::chrono::steady_clock::now() - begun;
    canceller.join();
    EXPECT_LT(took, std::chrono::seconds(3));
    EXPECT_LT(results.size(), 6u);
}

}  // namespace
}  // namespace ovax::check
