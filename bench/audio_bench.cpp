// The audio engine's latencies and decoding cost, on a 5-minute MP3 made at start-up.
// BM_DecodeWholeFile runs beside BM_DecodeWholeFileFfmpegCli, the ffmpeg tool decoding
// the same file to the same PCM: the ratio of the two is the figure to read.
// BM_LengthOfHourLongVbrMp3 finds the length of a 60-minute VBR MP3 without a Xing header
// by reading its packets (/0), beside decoding it whole (/1): their ratio is the figure.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/decoder.h"

namespace {

using ovax::audio::AudioChannel;
using ovax::audio::Backend;
using ovax::audio::Decoder;
using ovax::audio::LengthFrom;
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

// 60 one-minute VBR encodes without a Xing header, back to back: an hour whose header
// only has a guess from the first frames' bit rate.
const std::string& hourLongVbrMp3() {
    static const std::string path = [] {
        const std::string& five = fiveMinuteMp3();
        if (five.empty()) {
            return std::string();
        }
        const std::filesystem::path dir = std::filesystem::path(five).parent_path();
        const std::string minute = (dir / "minute.mp3").string();
        const std::string hour = (dir / "hour.mp3").string();
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi "
            "-i 'aevalsrc=0.5*sin(2*PI*(200*t+40*t*t))+0.1*random(0):s=44100:d=60' "
            "-ac 2 -c:a libmp3lame -q:a 2 -write_xing 0 '" +
            minute + "' && for i in $(seq 60); do cat '" + minute + "'; done > '" + hour + "'";
        return std::system(command.c_str()) == 0 ? hour : std::string();
    }();
    return path;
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

// Opening the hour finds its length: /0 reads its packets (the way taken for it), /1
// decodes every frame (the last resort the packet scan spares).
void BM_LengthOfHourLongVbrMp3(benchmark::State& state) {
    const std::string& file = hourLongVbrMp3();
    if (file.empty()) {
        state.SkipWithError("ffmpeg could not make the test file");
        return;
    }
    const bool decodeAll = state.range(0) == 1;
    std::int64_t frames = 0;
    for (auto _ : state) {
        auto decoder = Decoder::open(file);
        if (!decoder || decoder->lengthFrom() != LengthFrom::PacketScan) {
            state.SkipWithError("the length was not found by reading the packets");
            break;
        }
        frames = decoder->length();
        if (decodeAll) {
            std::vector<ovax::audio::StereoFrame> out;
            frames = 0;
            while (decoder->decodeMore(out)) {
                frames += static_cast<std::int64_t>(out.size());
                out.clear();
            }
        }
    }
    state.counters["seconds"] = static_cast<double>(frames) / 44100.0;
}
BENCHMARK(BM_LengthOfHourLongVbrMp3)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
