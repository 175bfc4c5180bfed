// Loading a saved general playlist of 1,000, 10,000 and 99,999 songs (the most its file
// takes) into the playlist grid, as the tab switch does: the file read and decoded aside,
// the window's events running, the list put in place. Reported per song (flat when the load
// grows linearly) and against the floor of reading the file's bytes; the memory the load
// takes is the peak resident size it adds.
//
// One QApplication per process: whichever benchmark runs first makes it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "general/gridfile/grid_file.h"
#include "general/playlist_grid.h"
#include "general/playlist_model.h"

namespace {

using namespace ovax::general;

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    static int argc = 1;
    static char name[] = "ovax-bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
}

// A list as drops make it: numbers and durations centred, paths and names of the length a
// music folder gives.
std::string writeList(const std::string& path, int songs) {
    GridModel list;
    list.resize(songs + 1, 4);
    list.columnWidths = {33, 0, 139, 45};
    const char* header[] = {"序号", "位置", "歌曲名称", "时长"};
    for (int c = 0; c < 4; ++c) {
        list.setText(0, c, header[c]);
        list.cell(0, c).format = kFormatCentre;
    }
    for (int r = 1; r <= songs; ++r) {
        const std::string name =
            std::to_string(r) + " 婚礼进行曲 " + std::string(r % 17, 'a') + ".mp3";
        list.setText(r, 0, std::to_string(r));
        list.setText(r, 1, "/home/host/音乐/wedding/" + name);
        list.setText(r, 2, name);
        list.setText(r, 3, "03:" + std::to_string(10 + r % 50));
        list.cell(r, 0).format = kFormatCentre;
        list.cell(r, 3).format = kFormatCentre;
    }
    const std::string bytes = encodeGridFile(list);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Kilobytes from /proc/self/status: the resident size now (VmRSS) or its peak (VmHWM).
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::atol(line.c_str() + key.size());
        }
    }
    return 0;
}

void resetPeakResidentSize() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void GeneralPlaylistLoad(benchmark::State& state) {
    ensureApplication();
    const int songs = int(state.range(0));
    QTemporaryDir dir;
    const std::string path = dir.filePath("播放列表.lst").toStdString();
    const std::size_t fileBytes = writeList(path, songs).size();

    double loadMs = 0, readMs = 0, decodeMs = 0;
    long addedKb = 0;
    for (auto _ : state) {
        // The floor: the file's bytes into memory, nothing made of them.
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(readBytes(path));
        readMs += timer.nsecsElapsed() / 1e6;

        // Reading and decoding alone, as the thread aside does it.
        timer.restart();
        benchmark::DoNotOptimize(readPlaylistFile(path, PlaylistGrid::kColumns));
        decodeMs += timer.nsecsElapsed() / 1e6;

        PlaylistGrid grid;
        grid.resize(237, 385);
        grid.show();
        QCoreApplication::processEvents();
        const long before = statusKb("VmRSS");
        resetPeakResidentSize();
        timer.restart();
        const bool loaded = grid.load(QString::fromStdString(path), nullptr,
                                      [] { QCoreApplication::processEvents(); });
        QCoreApplication::processEvents();  // the first paint of the list
        const double elapsed = timer.nsecsElapsed() / 1e6;
        state.SetIterationTime(elapsed / 1e3);
        loadMs += elapsed;
        addedKb = std::max(addedKb, statusKb("VmHWM") - before);
        if (!loaded || grid.gridRowCount() != songs + 1) {
            state.SkipWithError("the list did not load whole");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["us_per_song"] = loadMs / n * 1e3 / songs;
    state.counters["read_bytes_ms"] = readMs / n;
    state.counters["load_vs_read_bytes"] = loadMs / readMs;
    state.counters["decode_vs_read_bytes"] = decodeMs / readMs;
    state.counters["file_MB"] = double(fileBytes) / (1 << 20);
    state.counters["peak_added_MB"] = double(addedKb) / 1024;
    state.counters["load_vs_1s_goal"] = loadMs / n / 1000.0;
}
BENCHMARK(GeneralPlaylistLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(kMaxGridRows - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
