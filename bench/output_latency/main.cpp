// The time from a start to the first sample at a real sound server's output, and the gaps
// in a long play there. Run through bench/output_latency.sh, which starts a private
// PulseAudio with the null sink "hall"; the sink's monitor is read with parec, and every
// block read is stamped with the steady clock, so a frame's time at the output is the
// stamp of its block less the frames after it.
//   ovax-output-latency TONE LONG_TONE PERIOD_FRAMES STARTS SOAK_SECONDS
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/output_route.h"
#include "audio/output_sink.h"
#include "audio/pulse_output.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRate = 44100.0;
constexpr int kLoud = 1000;  // the tones are far louder; silence is 0

// Reads the monitor on a thread of its own: the frame count so far, the time of the first
// loud frame after a mark, and the silent runs inside the sound.
class MonitorReader {
public:
    explicit MonitorReader(const std::string& sink) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> args = {
            "parec",          "-d",           sink + ".monitor", "--raw",
            "--format=s16le", "--rate=44100", "--channels=2",    "--latency-msec=2"};
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        pipe_ = fdopen(fds[0], "r");
        thread_ = std::thread([this] { run(); });
    }
    ~MonitorReader() {
        running_ = false;
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        if (pipe_ != nullptr) {
            fclose(pipe_);
        }
    }
    // From now on, wait for the first loud frame.
    void arm() {
        std::lock_guard lock(mutex_);
        armed_ = true;
        firstLoud_ = {};
    }
    // The output time of the first loud frame since arm(); nullopt-like epoch when none.
    Clock::time_point firstLoud() {
        std::lock_guard lock(mutex_);
        return firstLoud_;
    }
    // Silent runs of at least minFrames between loud frames since the count began.
    void countGaps(bool on) {
        std::lock_guard lock(mutex_);
        counting_ = on;
        if (on) {
            gaps_ = 0;
            longestGap_ = 0;
            silentRun_ = 0;
            seenLoud_ = false;
        }
    }
    int gaps() {
        std::lock_guard lock(mutex_);
        return gaps_;
    }
    double longestGapMs() {
        std::lock_guard lock(mutex_);
        return longestGap_ * 1000.0 / kRate;
    }

private:
    void run() {
        std::vector<std::int16_t> block(2 * 64);
        while (running_ && pipe_ != nullptr) {
            const std::size_t got = fread(block.data(), sizeof(std::int16_t) * 2, 64, pipe_);
            const Clock::time_point now = Clock::now();
            if (got == 0) {
                break;
            }
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < got; ++i) {
                const bool loud = std::abs(block[2 * i]) > kLoud;
                if (loud && armed_) {
                    const double after = static_cast<double>(got - i) / kRate;
                    firstLoud_ = now - std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(after));
                    armed_ = false;
                }
                if (counting_) {
                    // A sine crosses zero twice a period: a run of quiet samples longer than
                    // 5 ms in a 440 Hz tone is a gap.
                    if (loud) {
                        if (seenLoud_ && silentRun_ > kGapFrames) {
                            ++gaps_;
                            longestGap_ = std::max(longestGap_, silentRun_);
                        }
                        silentRun_ = 0;
                        seenLoud_ = true;
                    } else {
                        ++silentRun_;
                    }
                }
            }
        }
    }
    static constexpr long kGapFrames = 220;

    FILE* pipe_ = nullptr;
    pid_t pid_ = -1;
    std::atomic<bool> running_{true};
    std::thread thread_;
    std::mutex mutex_;
    bool armed_ = false;
    Clock::time_point firstLoud_{};
    bool counting_ = false;
    bool seenLoud_ = false;
    long silentRun_ = 0;
    long longestGap_ = 0;
    int gaps_ = 0;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s TONE LONG_TONE PERIOD_FRAMES STARTS SOAK_SECONDS\n",
                     argv[0]);
        return 2;
    }
    const std::string tone = argv[1];
    const std::string longTone = argv[2];
    const int period = std::atoi(argv[3]);
    const int starts = std::atoi(argv[4]);
    const int soakSeconds = std::atoi(argv[5]);
    using namespace ovax::audio;
    DeviceSink::setPeriodFrames(period);
    OutputRoute::instance().choose("hall");
    MonitorReader monitor("hall");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    AudioChannel channel;
    std::vector<double> loadToSound, playToSound;
    double first = -1;
    for (int i = 0; i < starts; ++i) {
        monitor.arm();
        const Clock::time_point loadAt = Clock::now();
        if (channel.load(tone) == 0) {
            std::fprintf(stderr, "cannot open %s\n", tone.c_str());
            return 1;
        }
        const Clock::time_point playAt = Clock::now();
        channel.play(true);
        const Clock::time_point deadline = playAt + std::chrono::seconds(2);
        while (monitor.firstLoud() == Clock::time_point{} && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const Clock::time_point heard = monitor.firstLoud();
        if (heard == Clock::time_point{}) {
            std::fprintf(stderr, "start %d: nothing heard\n", i);
            return 1;
        }
        if (i == 0) {
            first = ms(heard - loadAt);  // the device opens here
        } else {
            loadToSound.push_back(ms(heard - loadAt));
            playToSound.push_back(ms(heard - playAt));
        }
        // Let the short tone end, and a random wait, so starts fall anywhere in a period.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + std::rand() % 97));
    }
    auto summary = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        char text[160];
        if (v.empty()) {
            return std::string("-");
        }
        std::snprintf(text, sizeof text, "median %.1f ms, p95 %.1f ms, max %.1f ms (min %.1f)",
                      v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back(),
                      v.front());
        return std::string(text);
    };
    if (PulseOutput::wanted()) {
        // The period is SDL's; PulseAudio gets a stream of the engine's own.
        std::printf("PulseAudio stream: %d ms queued, requests of %d ms\n", PulseOutput::kBufferMs,
                    PulseOutput::kRequestMs);
    } else {
        std::printf("SDL period %d frames (%.1f ms)\n", period, period * 1000.0 / kRate);
    }
    std::printf("  first start (opens the device): %.1f ms\n", first);
    std::printf("  load+play -> first sample: %s\n", summary(loadToSound).c_str());
    std::printf("  play -> first sample:      %s\n", summary(playToSound).c_str());

    if (soakSeconds > 0) {
        if (channel.load(longTone) == 0) {
            std::fprintf(stderr, "cannot open %s\n", longTone.c_str());
            return 1;
        }
        monitor.countGaps(true);
        channel.play(true);
        const Clock::time_point end = Clock::now() + std::chrono::seconds(soakSeconds);
        while (Clock::now() < end && channel.playing()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        channel.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::printf("  %d s play: %d gaps (underruns heard), longest %.1f ms\n", soakSeconds,
                    monitor.gaps(), monitor.longestGapMs());
    }
    channel.freeBackend();
    return 0;
}
