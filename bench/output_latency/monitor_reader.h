#pragma once
// A sink's monitor read with parec on a thread of its own; every block read is stamped with
// the steady clock, so a frame's time at the output is the stamp of its block less the
// frames after it. Tells the first loud frame after arm(), the first quiet run after
// armQuiet(), and the silent runs inside a tone.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace ovax::bench {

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
    // From now on, wait for the first quiet run (a tone gone silent): its first frame.
    void armQuiet() {
        std::lock_guard lock(mutex_);
        armedQuiet_ = true;
        quietRun_ = 0;
        firstQuiet_ = {};
    }
    Clock::time_point firstQuiet() {
        std::lock_guard lock(mutex_);
        return firstQuiet_;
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
                if (armedQuiet_) {
                    quietRun_ = loud ? 0 : quietRun_ + 1;
                    if (quietRun_ == 1) {
                        quietStart_ = now - std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(
                                                    static_cast<double>(got - i) / kRate));
                    }
                    if (quietRun_ > kGapFrames) {
                        firstQuiet_ = quietStart_;
                        armedQuiet_ = false;
                    }
                }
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
    bool armedQuiet_ = false;
    long quietRun_ = 0;
    Clock::time_point quietStart_{};
    Clock::time_point firstQuiet_{};
    bool counting_ = false;
    bool seenLoud_ = false;
    long silentRun_ = 0;
    long longestGap_ = 0;
    int gaps_ = 0;
};

}  // namespace ovax::bench
