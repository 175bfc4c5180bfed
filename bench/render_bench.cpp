// The show renderer against the ffmpeg tool: a 4.5-minute MP3 rendered as a row (one pass,
// fades of 500 ms, volume 80) into FLAC on one core, beside `ffmpeg -threads 1 -i in.mp3
// out.flac` of the same song. Counters: realtime (seconds of music a second, goal >= 50)
// and ratio (render / ffmpeg, the floor being 1).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "render/show_render.h"

namespace {

namespace fs = std::filesystem;
namespace render = ovax::render;
namespace player = ovax::player;

double secondsOf(const std::function<void()>& work) {
    const auto begin = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_RenderMp3ToFlacAgainstFfmpeg(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "ovax-render-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path dir = pattern;
    const fs::path song = dir / "song.mp3";
    const std::string make = "ffmpeg -nostdin -v error -y -f lavfi -i "
                             "'aevalsrc=0.5*sin(2*PI*(220+40*sin(t))*t)|0.5*sin(2*PI*330*t):s=44100:d=270' "
                             "-c:a libmp3lame -b:a 192k '" + song.string() + "'";
    if (std::system(make.c_str()) != 0) {
        state.SkipWithError("ffmpeg could not make the song");
        return;
    }
    render::RenderRow row{1, "开场", "", song.string(),
                          player::RowTiming{1, "00:00", "00:00", "04:30", 500, 500, 80}};
    for (auto _ : state) {
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        render::RenderOptions options;
        options.folder = (dir / "out").string();
        double music = 0.0;
        const double rendered = secondsOf([&] {
            const render::RenderResult result = render::renderShow({row}, options);
            music = result.rows.empty() ? 0.0 : result.rows.front().seconds;
        });
        const std::string ffmpeg = "ffmpeg -nostdin -v error -y -threads 1 -i '" + song.string() +
                                   "' '" + (dir / "ffmpeg.flac").string() + "'";
        const double tool = secondsOf([&] { benchmark::DoNotOptimize(std::system(ffmpeg.c_str())); });
        state.SetIterationTime(rendered);
        state.counters["render_s"] = rendered;
        state.counters["ffmpeg_s"] = tool;
        state.counters["ratio"] = rendered / tool;
        state.counters["realtime"] = music / rendered;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RenderMp3ToFlacAgainstFfmpeg)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
