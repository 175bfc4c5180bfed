// The show check against the physical floor: a show of songs (40 of 4.5 minutes, about 3 hours
// of MP3, by default; OVAX_BENCH_CHECK_SONGS and OVAX_BENCH_CHECK_SECONDS change it) checked
// in full (every song decoded to its end and measured: loudness, range, true peak) beside
// the ffmpeg tool decoding the same files to nothing (-f null), as many at a time as the check
// uses cores. The counter ratio (check / ffmpeg) is the figure to read, goal <= 1.3; cached_s
// is a second check of the unchanged show, goal < 1 s. ratio_ebur128 sets the check beside
// the ffmpeg tool making the same measurement (its ebur128 filter with the true peak), which
// tells how much of the time the measurement itself takes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "check/show_check.h"

namespace {

namespace fs = std::filesystem;

int envInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

class BenchShow {
public:
    BenchShow() {
        std::string pattern = (fs::temp_directory_path() / "ovax-check-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        const int songs = envInt("OVAX_BENCH_CHECK_SONGS", 40);
        const int seconds = envInt("OVAX_BENCH_CHECK_SECONDS", 270);
        for (int i = 0; i < songs; ++i) {
            files_.push_back((dir_ / ("song" + std::to_string(i) + ".mp3")).string());
        }
        // Music-like songs (chords that swell, a beat), each a little different, made in
        // parallel; 192 kbit/s stereo MP3 as hosts have them.
        std::string list;
        for (int i = 0; i < songs; ++i) {
            list += std::to_string(i) + '\n';
        }
        const std::string command =
            "printf '" + list + "' | xargs -P " + std::to_string(threads()) +
            " -I N ffmpeg -nostdin -v error -y -f lavfi -i "
            "'aevalsrc=(0.5+0.4*sin(2*PI*0.1*t))*(0.3*sin(2*PI*(200+N)*t)+0.2*sin(2*PI*(251+N)*t))"
            "+0.3*exp(-20*mod(t\\,0.5))*sin(2*PI*60*t):s=44100:d=" +
            std::to_string(seconds) + "' -ac 2 -b:a 192k '" + dir_.string() + "/songN.mp3'";
        ok_ = std::system(command.c_str()) == 0;
        for (const std::string& file : files_) {
            rows_.push_back({"环节", file, "00:00", "00:00", "00:00", "500", "500", "100"});
        }
    }
    ~BenchShow() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static int threads() { return static_cast<int>(std::thread::hardware_concurrency()); }
    bool ok() const { return ok_; }
    const std::vector<ovax::check::CheckRow>& rows() const { return rows_; }
    std::string cacheFile() const { return (dir_ / "cache.tsv").string(); }

    // ffmpeg decoding every file to nothing, threads() at a time, with filters when given.
    bool decodeWithFfmpeg(const std::string& filters = {}) const {
        const std::string command =
            "ls '" + dir_.string() + "'/*.mp3 | xargs -P " + std::to_string(threads()) +
            " -I F ffmpeg -nostdin -v error -i F " + (filters.empty() ? "" : "-af " + filters) +
            " -f null -";
        return std::system(command.c_str()) == 0;
    }

private:
    fs::path dir_;
    std::vector<std::string> files_;
    std::vector<ovax::check::CheckRow> rows_;
    bool ok_ = false;
};

double secondsOf(const std::function<void()>& work) {
    const auto begun = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
}

void BM_CheckShowAgainstFfmpegNull(benchmark::State& state) {
    static BenchShow show;
    if (!show.ok()) {
        state.SkipWithError("the songs could not be made with ffmpeg");
        return;
    }
    for (auto _ : state) {
        fs::remove(show.cacheFile());
        ovax::check::CheckOptions options;
        options.cacheFile = show.cacheFile();
        options.threads = BenchShow::threads();
        const double ffmpeg = secondsOf([&] { show.decodeWithFfmpeg(); });
        const double ebur128 = secondsOf([&] { show.decodeWithFfmpeg("ebur128=peak=true"); });
        std::size_t measured = 0;
        const double check = secondsOf([&] {
            for (const auto& row : ovax::check::checkShow(show.rows(), options)) {
                measured += row.lufs.has_value() ? 1 : 0;
            }
        });
        const double cached = secondsOf([&] { ovax::check::checkShow(show.rows(), options); });
        state.SetIterationTime(check);
        state.counters["check_s"] = check;
        state.counters["ffmpeg_s"] = ffmpeg;
        state.counters["ratio"] = check / ffmpeg;
        state.counters["ebur128_s"] = ebur128;
        state.counters["ratio_ebur128"] = check / ebur128;
        state.counters["cached_s"] = cached;
        state.counters["measured"] = static_cast<double>(measured);
        state.counters["threads"] = BenchShow::threads();
    }
}
BENCHMARK(BM_CheckShowAgainstFfmpegNull)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
