// Dropping a folder of 500 MP3 files onto the show editor: the import fills 500 rows with
// measured durations. Compared with the bare measuring of the same 500 files (the floor the
// audio layer sets) and with the 2 s a host may wait.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>

#include "audio/audio_channel.h"
#include "editor/audio_import.h"
#include "editor/editor_grid.h"
#include "editor/editor_window.h"
#include "storage/table_engine.h"
#include "ui/scripted_prompts.h"

namespace {

constexpr int kSongs = 500;

QApplication& application() {
    static int argc = 1;
    static char name[] = "ovax-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static QApplication app(argc, argv);
    return app;
}

// 500 copies of a 10 s, 128 kbit/s MP3 (with the header ffmpeg writes), made once.
const QTemporaryDir& songFolder() {
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        made = true;
        const QString first = dir.filePath("song000.mp3");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                "sine=frequency=440:sample_rate=44100:duration=10", "-ac", "2",
                                "-b:a", "128k", first});
        ffmpeg.waitForFinished(60000);
        for (int i = 1; i < kSongs; ++i) {
            QFile::copy(first, dir.filePath(QString::asprintf("song%03d.mp3", i)));
        }
    }
    return dir;
}

void EditorImportFolderOf500Mp3(benchmark::State& state) {
    application();
    const QString folder = songFolder().path();
    QTemporaryDir data;
    ovax::ui::ScriptedPrompts prompts;
    ovax::audio::AudioChannel channel;
    double importMs = 0;
    double measureMs = 0;
    for (auto _ : state) {
        ovax::editor::EditorWindow window(data.path(), channel);
        window.show();
        prompts.queueText(QStringLiteral("1"));
        window.newShow();
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        window.importDroppedItems({folder});
        const double elapsed = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1e3);
        importMs += elapsed;
        if (window.grid().dataRows() != kSongs || window.grid().text(kSongs, 4) != "00:09") {
            state.SkipWithError("the import did not fill 500 rows with durations");
            break;
        }

        // The floor: the same 500 measurements with nothing else around them.
        const QStringList files = ovax::editor::ListFolderFiles(folder);
        timer.restart();
        for (const QString& file : files) {
            benchmark::DoNotOptimize(ovax::editor::MeasureSong(channel, file, [] {}));
        }
        measureMs += timer.nsecsElapsed() / 1e6;

        prompts.queueAnswer(ovax::ui::Answer::Discard);
        window.close();
        ovax::storage::TableEngine::instance().closeAll();
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = importMs / n;
    state.counters["measure_only_ms"] = measureMs / n;
    state.counters["import_vs_measure"] = importMs / measureMs;
    state.counters["import_vs_2s_budget"] = importMs / n / 2000.0;
}
BENCHMARK(EditorImportFolderOf500Mp3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
