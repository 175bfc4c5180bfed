#pragma once
// What a sink of the test's PulseAudio server (tests/run_with_pulseaudio.sh) plays, recorded
// from its monitor with parec, and the pactl calls that unplug a sink or end a stream.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ovax::audio::testing {

using Clock = std::chrono::steady_clock;

// Records sink.monitor as 44100 Hz 16-bit stereo from construction until stop().
class SinkRecorder {
public:
    explicit SinkRecorder(const std::string& sink);
    ~SinkRecorder();
    SinkRecorder(const SinkRecorder&) = delete;
    SinkRecorder& operator=(const SinkRecorder&) = delete;

    bool started() const { return pid_ > 0; }
    void stop();
    // After stop(): the left channel, one sample a frame.
    const std::vector<std::int16_t>& left() const { return left_; }
    // The moment frame 0 was recorded, near enough (parec's start).
    Clock::time_point startedAt() const { return startedAt_; }

private:
    std::string file_;
    pid_t pid_ = -1;
    Clock::time_point startedAt_;
    std::vector<std::int16_t> left_;
};

// A recording cut into 10 ms windows: which sound, and how high their tone is.
struct Heard {
    static constexpr int kWindowFrames = 441;
    std::vector<bool> sounding;  // per window
    std::vector<int> hertz;      // per window, from the zero crossings; 0 when silent

    explicit Heard(const std::vector<std::int16_t>& left);
    double soundSeconds() const;
    // Seconds with a tone between low and high hertz.
    double toneSeconds(int low, int high) const;
    int firstSound() const;  // window index; -1 when never
    int lastSound() const;
    // The longest silence between the first and the last sound, in seconds.
    double longestGapSeconds() const;
};

std::string commandOutput(const std::string& command);
// The index of the module that made the null sink, "" when none.
std::string sinkModule(const std::string& sink);
bool unplugSink(const std::string& sink);
bool plugSink(const std::string& sink);
// Ends every playback stream on the server (pacmd kill-sink-input).
int killSinkInputs();
// Ends the server at once (SIGKILL) / starts a fresh one on the same socket with the same
// sinks, returning once it answers (run_with_pulseaudio.sh's OVAX_PULSE_CONTROL).
bool stopServer();
bool startServer();
// The server stops answering, keeping its connections (SIGSTOP), and goes on (SIGCONT).
bool freezeServer();
bool thawServer();

}  // namespace ovax::audio::testing
