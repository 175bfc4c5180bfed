/*
 * Runs parec as a child process to record a sink's monitor into a temporary file, then judges the
 * sound in it, and steers the PulseAudio server through shell commands. The samples exist only
 * after SinkRecorder::stop() has ended the child and read its file back; Heard then works on that
 * left channel in 10 ms windows. The functions after it call pactl, pacmd or the control script
 * and take exit status 0 as success.
 */
#include "audio/sink_recorder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace ovax::audio::testing {

SinkRecorder::SinkRecorder(const std::string& sink) {
    file_ = (std::filesystem::temp_directory_path() /
             ("ovax-rec-" + sink + "-" + std::to_string(getpid()) + ".raw"))
                .string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 of the child becomes the file, so parec's raw output lands there; O_TRUNC drops
    // what an earlier recorder of the same sink in this process left.
    posix_spawn_file_actions_addopen(&actions, 1, file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const std::string device = sink + ".monitor";
    std::vector<std::string> args = {
        "parec",          "-d",           device,         "--raw",
        "--format=s16le", "--rate=44100", "--channels=2", "--latency-msec=10"};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn call
    // has returned.
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    startedAt_ = Clock::now();
    // posix_spawnp returns an error number instead of setting errno. The -1 then makes started()
    // false and stop() do nothing.
    if (posix_spawnp(&pid_, "parec", &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

SinkRecorder::~SinkRecorder() {
    stop();
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
}

void SinkRecorder::stop() {
    if (pid_ <= 0) {
        return;
    }
    kill(pid_, SIGTERM);
    // Waiting for the child's exit before opening the file means that nothing is still being
    // written while it is read.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    std::ifstream in(file_, std::ios::binary);
    std::int16_t frame[2];
    // A frame is 4 bytes, left sample first; an incomplete one at the end fails the read and is
    // dropped.
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
        left_.push_back(frame[0]);
    }
}

Heard::Heard(const std::vector<std::int16_t>& left) {
    constexpr double kThreshold = 1000.0;  // the test tones are far louder
    // Only full windows count: 1000 samples give two, and the last 118 are left out.
    for (std::size_t start = 0; start + kWindowFrames <= left.size(); start += kWindowFrames) {
        double energy = 0.0;
        int crossings = 0;
        for (int i = 0; i < kWindowFrames; ++i) {
            const double v = left[start + i];
            energy += v * v;
            if (i > 0 && (left[start + i - 1] < 0) != (v < 0)) {
                ++crossings;
            }
        }
        const bool on = std::sqrt(energy / kWindowFrames) > kThreshold;
        sounding.push_back(on);
        // A tone crosses zero twice a cycle and a window is 1/100 s, so the pitch comes in steps
        // of 50 Hz: 9 crossings give 450.
        hertz.push_back(on ? crossings * 100 / 2 : 0);
    }
}

double Heard::soundSeconds() const {
    return toneSeconds(1, 1000000);
}

double Heard::toneSeconds(int low, int high) const {
    int windows = 0;
    for (int h : hertz) {
        windows += h >= low && h <= high ? 1 : 0;
    }
    return windows * 0.01;
}

int Heard::firstSound() const {
    for (std::size_t i = 0; i < sounding.size(); ++i) {
        if (sounding[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int Heard::lastSound() const {
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty recording skips the loop.
    for (std::size_t i = sounding.size(); i-- > 0;) {
        if (sounding[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

double Heard::longestGapSeconds() const {
    int longest = 0;
    int run = 0;
    const int first = firstSound();
    // Without any sound lastSound() is -1 and the loop never runs, giving 0. Windows on, off, off,
    // on, off give 0.02 s, as the silence after the last sound is not counted.
    for (int i = first < 0 ? 0 : first; i <= lastSound(); ++i) {
        run = sounding[i] ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest * 0.01;
}

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    char buffer[512];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, got);
    }
    pclose(pipe);
    return out;
}

std::string sinkModule(const std::string& sink) {
    std::istringstream lines(commandOutput("pactl list short modules"));
    std::string line;
    while (std::getline(lines, line)) {
        // The space after the name keeps "desk" from matching "desk2"; plugSink() always puts
        // another argument behind the name.
        if (line.find("sink_name=" + sink + " ") != std::string::npos) {
            return line.substr(0, line.find('\t'));
        }
    }
    return {};
}

bool unplugSink(const std::string& sink) {
    const std::string module = sinkModule(sink);
    // With no module found, pactl is not run and the result is false.
    return !module.empty() && std::system(("pactl unload-module " + module).c_str()) == 0;
}

bool plugSink(const std::string& sink) {
    const std::string command = "pactl load-module module-null-sink sink_name=" + sink +
                                " sink_properties=device.description=" + sink + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

int killSinkInputs() {
    std::istringstream lines(commandOutput("pactl list short sink-inputs"));
    std::string line;
    int killed = 0;
    while (std::getline(lines, line)) {
        const std::string index = line.substr(0, line.find('\t'));
        if (!index.empty() && std::system(("pacmd kill-sink-input " + index).c_str()) == 0) {
            ++killed;
        }
    }
    return killed;
}

}  // namespace ovax::audio::testing

namespace ovax::audio::testing {
namespace {
bool controlServer(const char* what) {
    const char* control = std::getenv("OVAX_PULSE_CONTROL");
    // The null test must come first, since a std::string cannot be built from a null pointer. The
    // quotes keep a path with spaces in one piece.
    return control != nullptr &&
           std::system(("\"" + std::string(control) + "\" " + what).c_str()) == 0;
}
}  // namespace

bool stopServer() {
    return controlServer("stop");
}

bool startServer() {
    return controlServer("start");
}

bool freezeServer() {
    return controlServer("freeze");
}

bool thawServer() {
    return controlServer("thaw");
}

}  // namespace ovax::audio::testing
