// The dedicated player's start latency: from the double-click on a row (the player stopped)
// to the first frame of its song handed to the sound device. Measured with the manual sink
// standing in for the device, which takes frames as soon as they are asked for, so the
// figure is the player's own work: the advancing test (10 ms by its definition), loading the
// file, the row's settings from the show, starting the stream at the start point. Beside it
// the floor the audio layer sets: load and play the same file on a bare channel.
//
// One QApplication per process: the editor's benchmark makes it when it runs first.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "player/player_controller.h"
#include "player/transport.h"
#include "player/player_panel.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/grid.h"
#include "ui/scripted_prompts.h"

namespace {

using ovax::audio::AudioChannel;
using ovax::audio::Backend;
using ovax::audio::ManualSink;

constexpr double kGoalMs = 15.0;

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

// A 3-minute 192 kbit/s MP3 and a show of two rows playing it, one from 01:30.
struct BenchShow {
    QTemporaryDir dir;
    QString song;
    QString show;
    BenchShow() {
        song = dir.filePath("song.mp3");
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                      "sine=f=440:r=44100:beep_factor=4:d=180", "-ac", "2", "-b:a", "192k", song});
        ffmpeg.waitForFinished(60000);
        show = dir.filePath("bench.ovx");
        auto& engine = ovax::storage::TableEngine::instance();
        if (!ovax::storage::WriteShowTemplate(show.toStdString()) ||
            !engine.open(show.toStdString(), "bench")) {
            show.clear();
            return;
        }
        for (const char* start : {"00:00", "01:30"}) {
            const std::vector<std::string> texts = {
                "入场", "",   song.toStdString(), "03:00", "1", start, "00:00", "500", "500",
                "30",   "100"};
            std::vector<ovax::storage::FieldValue> values;
            for (const std::string& t : texts) {
                values.emplace_back(ovax::storage::toStored(t));
            }
            engine.addRecord(values);
        }
        engine.close("bench");
    }
};

const BenchShow& benchShow() {
    static BenchShow show;
    return show;
}

bool songStarted(ManualSink& sink, AudioChannel& channel, std::int64_t from) {
    sink.pull(64);
    return channel.getPosition() > from;
}

void PlayerDoubleClickToFirstFrame(benchmark::State& state) {
    ensureApplication();
    const BenchShow& show = benchShow();
    if (show.show.isEmpty() || !QFile::exists(show.song)) {
        state.SkipWithError("ffmpeg could not make the song");
        return;
    }
    const int row = static_cast<int>(state.range(0));
    auto sink = std::make_shared<ManualSink>();
    Backend::instance().setSink(sink);
    {
        ovax::ui::ScriptedPrompts prompts;
        ovax::player::PlayerPanel panel;
        ovax::player::PlayerController player(panel, std::make_shared<AudioChannel>());
        player.startUp();
        prompts.queueFile(show.show);
        player.loader().openFromButton();
        AudioChannel& channel = player.showChannel();
        panel.grid()->setCurrentGridCell(row, 1);
        double totalMs = 0;
        for (auto _ : state) {
            QElapsedTimer clock;
            clock.start();
            player.transport().ChooseRow(row);  // what the grid's double-click runs
            // The song opens on a worker thread; its start comes back through the event loop.
            std::int64_t from = -1;
            while (from < 0 || !songStarted(*sink, channel, from)) {
                QCoreApplication::processEvents();
                if (from < 0 && player.transport().phase() == ovax::player::Phase::FadingIn) {
                    from = channel.getPosition();  // started there: now until the device has it
                }
            }
            const double ms = clock.nsecsElapsed() / 1e6;
            totalMs += ms;
            state.SetIterationTime(ms / 1000.0);
            state.PauseTiming();
            player.stopForGeneralPlayer();  // stopped again, without a fade
            state.ResumeTiming();
        }
        state.counters["ratio_to_15ms_goal"] = totalMs / state.iterations() / kGoalMs;
        player.shutDown();
    }
    AudioChannel().freeBackend();
    Backend::instance().setSink(nullptr);
}
BENCHMARK(PlayerDoubleClickToFirstFrame)
    ->Arg(1)  // from the start of the song
    ->Arg(2)  // from a start point of 01:30
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same file loaded and played on a bare channel until the device gets it.
void PlayerFloorLoadAndPlay(benchmark::State& state) {
    const BenchShow& show = benchShow();
    if (!QFile::exists(show.song)) {
        state.SkipWithError("ffmpeg could not make the song");
        return;
    }
    auto sink = std::make_shared<ManualSink>();
    Backend::instance().setSink(sink);
    {
        AudioChannel channel;
        for (auto _ : state) {
            channel.load(show.song.toStdString());
            channel.play(true);
            while (!songStarted(*sink, channel, 0)) {
            }
        }
    }
    AudioChannel().freeBackend();
    Backend::instance().setSink(nullptr);
}
BENCHMARK(PlayerFloorLoadAndPlay)->Unit(benchmark::kMillisecond);

}  // namespace
