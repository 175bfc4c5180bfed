// Key to silence and key to sound through a real sound server, for the engine and, on the
// same server and sink, for paplay and mpv. Run through bench/key_latency.sh, which starts
// a private PulseAudio with the null sink "hall" (tests/run_with_pulseaudio.sh); the
// sink's monitor tells when the sound stops and starts (monitor_reader.h).
//   ovax-key-latency LONG_TONE TRIES
// For each player: "pause" is a pause with fade 0 (paplay has none: its stream is ended,
// SIGKILL, which the server drops at once), "play" a resume from that pause (paplay: a new
// paplay started). Times are medians over TRIES, with p95 and the extremes.
#include <sys/socket.h>
#include <sys/un.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "audio/audio_channel.h"
#include "audio/live_timing.h"
#include "audio/output_route.h"
#include "monitor_reader.h"

namespace {

using ovax::bench::Clock;
using ovax::bench::MonitorReader;
using namespace std::chrono_literals;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::string summary(std::vector<double> v) {
    if (v.empty()) {
        return "-";
    }
    std::sort(v.begin(), v.end());
    char text[160];
    std::snprintf(text, sizeof text, "median %6.1f ms, p95 %6.1f ms, min %6.1f, max %6.1f",
                  v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.front(),
                  v.back());
    return text;
}

// Waits (at most 2 s) for the monitor to report a time after key; how long after, or -1.
double waitFor(const std::function<Clock::time_point()>& heard, Clock::time_point key) {
    const auto deadline = key + 2s;
    while (heard() == Clock::time_point{} && Clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    const Clock::time_point at = heard();
    return at == Clock::time_point{} ? -1.0 : ms(at - key);
}

struct Results {
    std::vector<double> toSilence, toSound;
};

// Runs tries of: sound for a while, the pause key, silence for a while, the play key.
Results measure(MonitorReader& monitor, int tries, const std::function<void()>& pauseKey,
                const std::function<void()>& playKey) {
    Results r;
    for (int i = 0; i < tries; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250 + std::rand() % 97));
        monitor.armQuiet();
        const Clock::time_point pausedAt = Clock::now();
        pauseKey();
        const double silence = waitFor([&] { return monitor.firstQuiet(); }, pausedAt);
        std::this_thread::sleep_for(std::chrono::milliseconds(250 + std::rand() % 97));
        monitor.arm();
        const Clock::time_point playedAt = Clock::now();
        playKey();
        const double sound = waitFor([&] { return monitor.firstLoud(); }, playedAt);
        if (silence >= 0) {
            r.toSilence.push_back(silence);
        }
        if (sound >= 0) {
            r.toSound.push_back(sound);
        }
    }
    return r;
}

pid_t spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

void end(pid_t& pid) {
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// mpv's JSON IPC: one command a line on a unix socket.
class MpvControl {
public:
    explicit MpvControl(const std::string& path) {
        for (int i = 0; i < 200 && fd_ < 0; ++i) {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                fd_ = fd;
            } else {
                close(fd);
                std::this_thread::sleep_for(25ms);
            }
        }
    }
    ~MpvControl() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    bool connected() const { return fd_ >= 0; }
    void pause(bool on) {
        const std::string line = std::string(R"({"command":["set_property","pause",)") +
                                 (on ? "true" : "false") + "]}\n";
        (void)!write(fd_, line.data(), line.size());
    }

private:
    int fd_ = -1;
};

void report(const char* who, const Results& r, const char* silenceKey, const char* soundKey) {
    std::printf("%-7s %-22s %s\n", who, silenceKey, summary(r.toSilence).c_str());
    std::printf("%-7s %-22s %s\n", "", soundKey, summary(r.toSound).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LONG_TONE TRIES\n", argv[0]);
        return 2;
    }
    const std::string longTone = argv[1];
    const int tries = std::atoi(argv[2]);
    MonitorReader monitor("hall");
    std::this_thread::sleep_for(300ms);

    // The engine: a pause with fade 0 (what the player sends for a fade-out time of 0), and
    // the resume.
    ovax::audio::OutputRoute::instance().choose("hall");
    ovax::audio::AudioChannel channel;
    if (channel.load(longTone) == 0 || !channel.play(true)) {
        std::fprintf(stderr, "cannot play %s\n", longTone.c_str());
        return 1;
    }
    // A null sink that was idle has rendered far ahead; it takes a second or two to come
    // down to the stream's latency, and only then is a pause heard at once.
    std::this_thread::sleep_for(2500ms);
    const Results engine = measure(
        monitor, tries,
        [&] {
            channel.ramp(ovax::audio::RampOrder{-1, 0, 0, ovax::audio::RampEnd::Pause, 0});
        },
        [&] {
            channel.setVolume(100);
            channel.play(false);
        });
    channel.freeBackend();
    std::printf("key to silence and to sound at the sink's monitor, %d tries each\n", tries);
    report("engine", engine, "pause (fade 0)", "play (resume)");

    // paplay: started for the sound, ended for the silence.
    pid_t paplay = spawn({"paplay", "-d", "hall", longTone});
    std::this_thread::sleep_for(500ms);
    const Results paplayResults = measure(
        monitor, tries, [&] { end(paplay); },
        [&] {
            paplay = spawn({"paplay", "-d", "hall", longTone});
        });
    end(paplay);
    report("paplay", paplayResults, "end (SIGKILL)", "start (a new paplay)");

    // mpv, paused and resumed through its IPC socket.
    const std::string socketPath = "/tmp/ovax-key-latency-mpv-" + std::to_string(getpid());
    pid_t mpv = spawn({"mpv", "--no-config", "--really-quiet", "--no-video", "--ao=pulse",
                       "--audio-device=pulse/hall", "--loop-file=inf",
                       "--input-ipc-server=" + socketPath, longTone});
    if (mpv < 0) {
        std::printf("mpv     not installed: not measured\n");
        return 0;
    }
    {
        MpvControl control(socketPath);
        if (!control.connected()) {
            std::printf("mpv     did not answer on its IPC socket: not measured\n");
        } else {
            std::this_thread::sleep_for(800ms);
            const Results mpvResults = measure(
                monitor, tries, [&] { control.pause(true); }, [&] { control.pause(false); });
            report("mpv", mpvResults, "pause", "play (resume)");
        }
    }
    end(mpv);
    unlink(socketPath.c_str());
    return 0;
}
