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
#include "monitor_reader.h"

extern char** environ;

namespace {

using ovax::bench::Clock;
using ovax::bench::kRate;
using ovax::bench::MonitorReader;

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
