// The audio engine's latencies and decoding cost, on a 5-minute MP3 made at start-up.
// BM_DecodeWholeFile runs beside BM_DecodeWholeFileFfmpegCli, the ffmpeg tool decoding
// the same file to the same PCM: the ratio of the two is the figure to read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/audio_channel.h"
#include "audio/backend.h"

namespace {

using ovax::audio::AudioChannel;
using ovax::audio::Backend;
using ovax::audio::ManualSink;

class BenchAudio {
public:
    BenchAudio() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ovax-audio-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        dir_ = pattern;
        const std::string out = (dir_ / "five-minutes.mp3").string();
        // A tone with a beep every second, 192 kbit/s stereo.
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i 'sine=f=440:r=44100:beep_factor=4:d=300' "
            "-ac 2 -b:a 192k '" +
            out + "'";
        if (std::system(command.c_str()) == 0) {
            fiveMinutes_ = out;
        }
    }
    ~BenchAudio() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& fiveMinutes() const { return fiveMinutes_; }

private:
    std::filesystem::path dir_;
    std::string fiveMinutes_;
};

const std::string& fiveMinuteMp3() {
    static BenchAudio audio;
    return audio.fiveMinutes();
}

bool hasSound(const std::vector<std::int16_t>& pcm) {
    return std::any_of(pcm.begin(), pcm.end(), [](std::int16_t s) { return s != 0; });
}

// The manual sink as the device, for the length of one benchmark.
class ManualDevice {
public:
    ManualDevice() { Backend::instance().setSink(sink_); }
    ~ManualDevice() {
        AudioChannel().freeBackend();
        Backend::instance().setSink(nullptr);
    }
    ManualSink& sink() { return *sink_; }

private:
    std::shared_ptr<ManualSink> sink_ = std::make_shared<ManualSink>();
};

// Load, Play from the start as the show player does, until the device gets real frames:
// what starting a cue costs (the previous stream of the channel is freed on the way).
void BM_LoadToFirstFrame(benchmark::State& state) {
    const std::string& file = fiveMinuteMp3();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the test file");
        return;
    }
    ManualDevice device;
    AudioChannel channel;
    for (auto _ : state) {
        if (channel.load(file) == 0 || !channel.play(true)) {
            state.SkipWithError("load failed");
            break;
        }
        while (!hasSound(device.sink().pull(64))) {
        }
    }
}
BENCHMARK(BM_LoadToFirstFrame)->Unit(benchmark::kMillisecond);

// SetPosition to places all over the file, until the device gets frames from there.
void BM_SeekToFirstFrame(benchmark::State& state) {
    const std::string& file = fiveMinuteMp3();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the test file");
        return;
    }
    ManualDevice device;
    AudioChannel channel;
    if (channel.load(file) == 0 || !channel.play(false)) {
        state.SkipWithError("load failed");
        return;
    }
    std::int64_t second = 0;
    for (auto _ : state) {
        second = (second + 37) % 290;
        if (!channel.setPosition(static_cast<std::int32_t>(second * 44100 * 4 + 4 * 123))) {
            state.SkipWithError("seek failed");
            break;
        }
        while (!hasSound(device.sink().pull(64))) {
        }
    }
}
BENCHMARK(BM_SeekToFirstFrame)->Unit(benchmark::kMillisecond);

// Every frame of the file through the decoder thread, the ring and the mixer.
void BM_DecodeWholeFile(benchmark::State& state) {
    const std::string& file = fiveMinuteMp3();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the test file");
        return;
    }
    ManualDevice device;
    AudioChannel channel;
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (channel.load(file) == 0 || !channel.play(false)) {
            state.SkipWithError("load failed");
            break;
        }
        std::int32_t last = -1;
        while (channel.getPosition() != last) {
            last = channel.getPosition();
            device.sink().pull(8192);
        }
        frames = last / 4;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_DecodeWholeFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same file to the same PCM by the ffmpeg tool, into /dev/null.
void BM_DecodeWholeFileFfmpegCli(benchmark::State& state) {
    const std::string& file = fiveMinuteMp3();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the test file");
        return;
    }
    const std::string command =
        "ffmpeg -nostdin -v error -i '" + file + "' -f s16le -ac 2 -ar 44100 - > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed");
            break;
        }
    }
}
BENCHMARK(BM_DecodeWholeFileFfmpegCli)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
