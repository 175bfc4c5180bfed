// The row editor's waveform of a 5-minute MP3 (a chirp with a beat): the time from the load
// to the first peaks drawn, to the whole song drawn, against the time `ffmpeg -f null` takes
// to decode the same file (its process start included), and the second opening, read from
// the cache. Each run starts from an empty cache folder of its own.
//
// One QApplication per process: whichever benchmark runs first makes it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "audio/peaks.h"
#include "editor/waveform_view.h"

namespace {

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "ovax-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static QApplication app(argc, argv);
}

struct BenchSong {
    QTemporaryDir dir;
    QString song;
    BenchSong() {
        song = dir.filePath("chirp.mp3");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      "aevalsrc=0.4*sin(2*PI*(200*t+3*t*t))+0.5*exp(-12*mod(t\\,0.5))*"
                      "sin(2*PI*55*t)|0.4*sin(2*PI*(210*t+3*t*t))+0.5*exp(-12*mod(t\\,0.5))*"
                      "sin(2*PI*55*t):s=44100:d=300",
                      "-b:a", "192k", song});
        ffmpeg.waitForFinished(300000);
    }
};

BenchSong& benchSong() {
    static BenchSong song;
    return song;
}

double ffmpegDecodeMs(const QString& song) {
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-i", song, "-f", "null", "-"});
    ffmpeg.waitForFinished(300000);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the events until done() or 60 s.
template <class Done>
void runUntil(Done done) {
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void WaveformOfAFiveMinuteMp3(benchmark::State& state) {
    ensureApplication();
    BenchSong& song = benchSong();
    double first = 0, whole = 0, cached = 0, floor = 0;
    for (auto _ : state) {
        QTemporaryDir cache;
        setenv("XDG_CACHE_HOME", cache.path().toLocal8Bit().constData(), 1);
        floor += ffmpegDecodeMs(song.song);

        ovax::editor::WaveformView view;
        view.resize(345, 106);
        view.show();
        bool arrived = false;
        QObject::connect(&view, &ovax::editor::WaveformView::peaksArrived, &view,
                         [&] { arrived = true; });
        QElapsedTimer timer;
        timer.start();
        view.load(song.song);
        runUntil([&] { return arrived; });
        view.repaint();
        first += double(timer.nsecsElapsed()) / 1e6;
        runUntil([&] { return view.complete(); });
        view.repaint();
        whole += double(timer.nsecsElapsed()) / 1e6;

        ovax::editor::WaveformView again;
        again.resize(345, 106);
        again.show();
        timer.restart();
        again.load(song.song);
        runUntil([&] { return again.complete(); });
        again.repaint();
        cached += double(timer.nsecsElapsed()) / 1e6;
        if (!view.complete() || !again.fromCache()) {
            state.SkipWithError("the peaks did not come, or not from the cache");
            break;
        }
    }
    const double runs = double(state.iterations());
    state.counters["first_ms"] = first / runs;
    state.counters["whole_ms"] = whole / runs;
    state.counters["ffmpeg_null_ms"] = floor / runs;
    state.counters["whole_vs_ffmpeg"] = whole / floor;
    state.counters["first_vs_150ms"] = first / runs / 150.0;
    state.counters["cached_ms"] = cached / runs;
    state.counters["cached_vs_50ms"] = cached / runs / 50.0;
    state.counters["peak_bytes"] =
        double((300LL * 44100 / ovax::audio::PeakFramesPerBucket(300LL * 44100) + 1) *
               sizeof(ovax::audio::PeakBucket));
}
BENCHMARK(WaveformOfAFiveMinuteMp3)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
