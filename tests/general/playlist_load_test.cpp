// A saved general playlist as large as its file can be: read quickly, with the window
// answering meanwhile, and shown and saved back as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <string>

#include "general/gridfile/grid_file.h"
#include "general/playlist_grid.h"
#include "ui/grid.h"

namespace ovax::general {
namespace {

// The most entries a playlist file may hold: the rows' limit less the header row.
constexpr int kLargestList = kMaxGridRows - 1;

// A list as the playlist saves it after drops, with what another writer may add: songs with
// paths of every length, Chinese names and durations, centred numbers and durations, a few
// coloured cells, a taller row, empty rows between and after the songs.
GridModel largeList(int entries) {
    GridModel list;
    list.resize(entries + 1, 4);
    list.columnWidths = {33, 0, 139, 45};
    const char* header[] = {"序号", "位置", "歌曲名称", "时长"};
    for (int c = 0; c < 4; ++c) {
        list.setText(0, c, header[c]);
        list.cell(0, c).format = kFormatCentre;
    }
    for (int r = 1; r <= entries; ++r) {
        list.setText(r, 0, std::to_string(r));
        list.cell(r, 0).format = kFormatCentre;
        list.cell(r, 3).format = kFormatCentre;
        if (r % 97 == 0) {
            continue;  // an empty row among the songs
        }
        const std::string name = "第" + std::to_string(r) + "首 婚礼进行曲" +
                                 std::string(std::size_t(r % 23), 'x') + (r % 2 ? ".mp3" : ".WMA");
        list.setText(r, 1, "/home/主持人/音乐/" + std::to_string(r % 50) + "/" + name);
        list.setText(r, 2, name);
        list.setText(r, 3, std::to_string(10 + r % 90) + ":" + std::to_string(10 + r % 50));
        if (r % 1000 == 1) {
            list.cell(r, 2).background = 0x00FFFF;
            list.cell(r, 2).textColour = 0x0000FF;
        }
    }
    list.rowHeights[std::size_t(entries / 2)] = 30;
    return list;
}

// The list's file as the playlist writes it; its bytes, or none when it was not written.
std::string writeList(const QString& path, const GridModel& list) {
    const std::string bytes = encodeGridFile(list);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size())) {
        return {};
    }
    return bytes;
}

std::string readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

// Loads with the window's events running, as the tab switch does; the longest the event
// loop went without running a 5 ms timer, and how long the load took.
struct TimedLoad {
    bool loaded = false;
    qint64 elapsedMs = 0;
    qint64 longestGapMs = 0;
};
TimedLoad loadWithTimerRunning(PlaylistGrid& grid, const QString& path) {
    TimedLoad out;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { out.longestGapMs = std::max(out.longestGapMs, sinceTick.restart()); });
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    out.loaded = grid.load(path, nullptr, [] { QCoreApplication::processEvents(); });
    out.elapsedMs = clock.elapsed();
    out.longestGapMs = std::max(out.longestGapMs, sinceTick.elapsed());
    return out;
}

TEST(PlaylistLoad, TheLargestListLoadsQuicklyShowsItAllAndSavesBackByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath("播放列表.lst");
    const GridModel list = largeList(kLargestList);
    const std::string saved = writeList(path, list);
    ASSERT_FALSE(saved.empty());

    PlaylistGrid grid;
    grid.writeHeader();
    grid.setCursor(3, 2);
    const TimedLoad load = loadWithTimerRunning(grid, path);
    ASSERT_TRUE(load.loaded);
    // A fraction of a second in a build for use; the sanitizers' build is some times
    // slower. A grid that grows by the square of its rows takes minutes.
    EXPECT_LT(load.elapsedMs, 10000);

    EXPECT_EQ(grid.gridRowCount(), kLargestList + 1);
    EXPECT_EQ(grid.cursorRow(), -1);  // a list read in has no cursor row yet
    EXPECT_EQ(grid.lastFilledRow(), kLargestList);
    for (const int r : {1, 97, 1001, kLargestList / 2, kLargestList}) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(grid.cellText(r, c).toStdString(), list.text(r, c)) << c;
        }
        EXPECT_TRUE(grid.isCentred(r, 0));
        EXPECT_FALSE(grid.isCentred(r, 2));
    }
    EXPECT_EQ(grid.cellBackground(1001, 2), ui::colourFromBgr(0x00FFFF));
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("歌曲名称"));
    EXPECT_EQ(grid.rowHeight(kLargestList / 2 - 1), 30);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_FALSE(grid.hasUnsavedEdits());

    const QString again = dir.filePath("again.lst");
    ASSERT_TRUE(grid.save(again));
    const std::string back = readBytes(again);
    ASSERT_EQ(back.size(), saved.size());
    EXPECT_TRUE(back == saved) << "the bytes differ from offset "
                               << std::mismatch(back.begin(), back.end(), saved.begin()).first -
                                      back.begin();
}

TEST(PlaylistLoad, TheWindowAnswersWhileALargeListIsRead) {
    QTemporaryDir dir;
    const QString path = dir.filePath("播放列表.lst");
    ASSERT_FALSE(writeList(path, largeList(kLargestList)).empty());
    PlaylistGrid grid;
    grid.resize(237, 385);
    grid.show();
    const TimedLoad load = loadWithTimerRunning(grid, path);
    ASSERT_TRUE(load.loaded);
    // The file is read aside; only putting the read list in place holds the window, briefly.
    EXPECT_LT(load.longestGapMs, 100) << "the load took " << load.elapsedMs << " ms";
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.cellText(kLargestList, 0), QString::number(kLargestList));
}

}  // namespace
}  // namespace ovax::general
