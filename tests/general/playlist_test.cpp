// The playlist grid 高级表格2: drops, row operations, Save and Load through the widget.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>

#include "general/gridfile/grid_file.h"
#include "general/playable.h"
#include "general/playlist_drop.h"
#include "general/playlist_grid.h"
#include "general/playlist_texts.h"
#include "ui/grid.h"

namespace ovax::general {
namespace {

// Which measurement each file got, in order: "media:<name>" or "audio:<name>".
struct RecordingMeasures {
    QStringList calls;
    DropMeasures measures() {
        DropMeasures m;
        m.mediaDuration = [this](const QString& p) {
            calls << "media:" + QFileInfo(p).fileName();
            return QStringLiteral("01:01");
        };
        m.audioDuration = [this](const QString& p) {
            calls << "audio:" + QFileInfo(p).fileName();
            return QStringLiteral("02:02");
        };
        m.letEventsRun = [this] { ++eventRuns; };
        return m;
    }
    int eventRuns = 0;
};

// Fills data rows 1..last with songs "<r>.mp3".
void fillSongs(PlaylistGrid& grid, int last) {
    for (int r = 1; r <= last; ++r) {
        grid.setCellText(r, kColumnNumber, QString::number(r));
        grid.setCellText(r, kColumnPath, QStringLiteral("/m/%1.mp3").arg(r));
        grid.setCellText(r, kColumnName, QStringLiteral("%1.mp3").arg(r));
        grid.setCellText(r, kColumnDuration, QStringLiteral("00:%1").arg(r, 2, 10, QChar('0')));
    }
}

QStringList names(const PlaylistGrid& grid) {
    QStringList out;
    for (int r = 1; r < grid.gridRowCount(); ++r) {
        out << grid.cellText(r, kColumnName);
    }
    return out;
}

QStringList column(const PlaylistGrid& grid, int c) {
    QStringList out;
    for (int r = 1; r < grid.gridRowCount(); ++r) {
        out << grid.cellText(r, c);
    }
    return out;
}

TEST(PlaylistGrid, AsDesignedWithHeaderWidthsAndMenu) {
    PlaylistGrid grid;
    EXPECT_EQ(grid.objectName(), QStringLiteral("高级表格2"));
    EXPECT_EQ(grid.gridRowCount(), 15);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.cursorRow(), -1);
    EXPECT_EQ(grid.lastFilledRow(), 0);
    grid.writeHeader();
    EXPECT_EQ(grid.cellText(0, 0), QStringLiteral("序号"));
    EXPECT_EQ(grid.cellText(0, 1), QStringLiteral("位置"));
    EXPECT_EQ(grid.cellText(0, 2), QStringLiteral("歌曲名称"));
    EXPECT_EQ(grid.cellText(0, 3), QStringLiteral("时长"));
    EXPECT_EQ(grid.columnWidth(0), 33);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), 139);
    EXPECT_EQ(grid.columnWidth(3), 45);

    QMenu* menu = grid.contextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("右键"));
    // 插入行 and 删除行, then, after a separator, 添加文件….
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("插入行"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("删除行"));
    EXPECT_TRUE(menu->actions()[2]->isSeparator());
    EXPECT_EQ(menu->actions()[3]->text(), QStringLiteral("添加文件…"));
    // A right click on a row pops the menu up at the mouse, the row becoming the cursor row.
    fillSongs(grid, 3);
    grid.resize(237, 385);
    grid.show();
    const QRect row2 = grid.visualRect(grid.model()->index(1, kColumnName));
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, row2.center());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(grid.cursorRow(), 2);
    menu->hide();
    // The menu's items act on the cursor row.
    grid.setCursor(2, 2);
    menu->actions()[1]->trigger();
    EXPECT_EQ(names(grid).mid(0, 3), (QStringList{"1.mp3", "3.mp3", ""}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(names(grid).mid(0, 3), (QStringList{"1.mp3", "", "3.mp3"}));
}

TEST(Playable, ByExtensionForFilesAndByTheFileSystemForFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("x.mp3s"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Album.mp3"));
    const struct {
        QString path;
        PlayableKind kind;
    } cases[] = {
        {"/m/A.MP3", PlayableKind::Audio},
        {"/m/b.wma", PlayableKind::Audio},
        {"/m/c.Wav", PlayableKind::Audio},
        {"/m/d.flac", PlayableKind::Audio},
        {"/m/e.ogg", PlayableKind::Audio},
        {"/m/f.m4a", PlayableKind::Audio},
        {"/m/g.avi", PlayableKind::Media},
        {"/m/h.mid", PlayableKind::Media},
        {"/m/h.midi", PlayableKind::Media},
        {"/m/i.mp4", PlayableKind::Media},
        {"/m/j.mkv", PlayableKind::Media},
        {"/m/notes.txt", PlayableKind::None},
        {"/m/song.mp3.txt", PlayableKind::None},
        {"/m/mp3", PlayableKind::None},
        {dir.filePath("x.mp3s") + "/readme.txt", PlayableKind::None},  // ".mp3" in the folder
        {"C:\\x.mp3s\\readme", PlayableKind::None},
        {dir.filePath("Album.mp3"), PlayableKind::None},  // a folder, whatever its name
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playableKind(c.path), c.kind) << c.path.toStdString();
    }
}

TEST(PlaylistDrop, SingleFileRewritesTheCursorRowAndAddsNothing) {
    PlaylistGrid grid;
    fillSongs(grid, 5);
    grid.setCursor(3, 2);
    RecordingMeasures m;
    EXPECT_EQ(DropOnPlaylist(grid, {"/new/Song.MP3"}, m.measures()), 1);
    EXPECT_EQ(grid.gridRowCount(), 15);
    EXPECT_EQ(grid.cellText(3, 0), "3");
    EXPECT_EQ(grid.cellText(3, 1), "/new/Song.MP3");
    EXPECT_EQ(grid.cellText(3, 2), "Song.MP3");
    EXPECT_EQ(grid.cellText(3, 3), "02:02");
    EXPECT_EQ(m.calls, QStringList{"audio:Song.MP3"});
    EXPECT_EQ(m.eventRuns, 1);

    // Video and MIDI are measured by the media component.
    grid.setCursor(4, 0);
    DropOnPlaylist(grid, {"/v/clip.avi"}, m.measures());
    EXPECT_EQ(grid.cellText(4, 3), "01:01");
    EXPECT_EQ(m.calls.last(), "media:clip.avi");

    // Without a cursor row the file is measured but nothing is written.
    grid.clearCursor();
    const QStringList before = column(grid, kColumnPath);
    EXPECT_EQ(DropOnPlaylist(grid, {"/new/other.wav"}, m.measures()), 0);
    EXPECT_EQ(column(grid, kColumnPath), before);
    EXPECT_EQ(m.calls.last(), "audio:other.wav");

    // Neither playable nor a folder: nothing at all.
    m.calls.clear();
    EXPECT_EQ(DropOnPlaylist(grid, {"/m/notes.txt"}, m.measures()), 0);
    EXPECT_TRUE(m.calls.isEmpty());
}

TEST(PlaylistDrop, SeveralFilesAppendAfterTheLastFilledRow) {
    struct Case {
        int last;
        int dropped;
        int rowsAfter;
    };
    // Last filled row 3 of 15: five songs fill rows 4 to 8 and the grid keeps 15 rows.
    // Last filled row 12: rows 13 to 17, and the grid grows to 18.
    for (const Case c :
         {Case{3, 5, 15}, Case{12, 5, 18}, Case{0, 14, 15}, Case{0, 15, 16}, Case{14, 2, 17}}) {
        SCOPED_TRACE(testing::Message() << "last " << c.last << " dropped " << c.dropped);
        PlaylistGrid grid;
        fillSongs(grid, c.last);
        grid.setCursor(1, 0);
        QStringList items;
        for (int i = 0; i < c.dropped; ++i) {
            items << QStringLiteral("/d/new%1.mp3").arg(i);
        }
        items.insert(1, QStringLiteral("/d/readme.txt"));  // not playable: left out
        RecordingMeasures m;
        EXPECT_EQ(DropOnPlaylist(grid, items, m.measures()), c.dropped);
        EXPECT_EQ(grid.gridRowCount(), c.rowsAfter);
        EXPECT_EQ(grid.cellText(1, 2), c.last >= 1 ? "1.mp3" : "new0.mp3");  // cursor row kept
        for (int i = 0; i < c.dropped; ++i) {
            const int r = c.last + 1 + i;
            EXPECT_EQ(grid.cellText(r, 0), QString::number(r));
            EXPECT_EQ(grid.cellText(r, 2), QStringLiteral("new%1.mp3").arg(i));
            EXPECT_EQ(grid.cellText(r, 3), "02:02");
        }
        EXPECT_EQ(grid.lastFilledRow(), c.last + c.dropped);
    }

    // Of several items only one playable: it goes into the cursor row.
    PlaylistGrid grid;
    fillSongs(grid, 4);
    grid.setCursor(2, 0);
    RecordingMeasures m;
    DropOnPlaylist(grid, {"/d/a.txt", "/d/only.mid", "/d/b.doc"}, m.measures());
    EXPECT_EQ(grid.cellText(2, 2), "only.mid");
    EXPECT_EQ(grid.lastFilledRow(), 4);
    EXPECT_EQ(m.calls, QStringList{"media:only.mid"});
}

TEST(PlaylistDrop, FolderAppendsItsOwnPlayableFilesOnly) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("Music.old");  // a dot and three letters, still a folder
    ASSERT_TRUE(QDir().mkpath(folder + "/sub"));
    for (const char* name : {"a.mp3", "b.WMA", "c.mid", "notes.txt", "sub/deep.mp3"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    PlaylistGrid grid;
    fillSongs(grid, 2);
    RecordingMeasures m;
    EXPECT_EQ(DropOnPlaylist(grid, {folder}, m.measures()), 3);
    QStringList added = names(grid).mid(2, 3);
    added.sort();
    EXPECT_EQ(added, (QStringList{"a.mp3", "b.WMA", "c.mid"}));
    EXPECT_EQ(grid.lastFilledRow(), 5);
    EXPECT_EQ(grid.gridRowCount(), 15);
    // A folder's files are all measured by the media component; WMA again by the engine.
    m.calls.sort();
    EXPECT_EQ(m.calls, (QStringList{"audio:b.WMA", "media:a.mp3", "media:b.WMA", "media:c.mid"}));
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(grid.cellText(r, 3), grid.cellText(r, 2) == "b.WMA" ? "02:02" : "01:01");
        EXPECT_TRUE(grid.cellText(r, 1).startsWith(folder + "/"));
    }

    // The subfolder dropped by itself gives its song; a folder without playable files
    // changes nothing.
    const QStringList before = column(grid, kColumnPath);
    EXPECT_EQ(DropOnPlaylist(grid, {folder + "/sub/../sub"}, m.measures()), 1);
    const QString empty = dir.filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    const QStringList after = column(grid, kColumnPath);
    EXPECT_EQ(DropOnPlaylist(grid, {empty}, m.measures()), 0);
    EXPECT_EQ(column(grid, kColumnPath), after);
    EXPECT_EQ(after.mid(0, 5), before.mid(0, 5));
    EXPECT_EQ(grid.cellText(6, 2), "deep.mp3");
}

TEST(PlaylistDrop, CentresTheRowsThatExistedAndLeavesAddedRowsLeft) {
    PlaylistGrid grid;
    grid.writeHeader();
    fillSongs(grid, 12);
    RecordingMeasures m;
    QStringList items;
    for (int i = 0; i < 5; ++i) {
        items << QStringLiteral("/d/n%1.mp3").arg(i);
    }
    DropOnPlaylist(grid, items, m.measures());
    ASSERT_EQ(grid.gridRowCount(), 18);
    for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(grid.isCentred(0, c)) << c;
    }
    for (int r = 1; r <= 14; ++r) {
        EXPECT_TRUE(grid.isCentred(r, 0)) << r;
        EXPECT_FALSE(grid.isCentred(r, 1)) << r;
        EXPECT_FALSE(grid.isCentred(r, 2)) << r;
        EXPECT_TRUE(grid.isCentred(r, 3)) << r;
    }
    for (int r = 15; r <= 17; ++r) {
        EXPECT_FALSE(grid.isCentred(r, 0)) << r;
        EXPECT_FALSE(grid.isCentred(r, 3)) << r;
    }
    // The next drop centres them too.
    DropOnPlaylist(grid, {"/m/x.txt", "/m/y.txt"}, m.measures());
    EXPECT_TRUE(grid.isCentred(17, 0));
    EXPECT_TRUE(grid.isCentred(17, 3));
}

TEST(PlaylistRows, InsertDeleteMoveAndClear) {
    // Insert with the cursor on row 4: a new empty row 4 with "00:00", the rest moves down.
    PlaylistGrid grid;
    fillSongs(grid, 6);
    grid.setCursor(4, 2);
    grid.insertRowAtCursor();
    EXPECT_EQ(grid.gridRowCount(), 16);
    EXPECT_EQ(grid.cursorRow(), 4);
    EXPECT_EQ(names(grid).mid(0, 7),
              (QStringList{"1.mp3", "2.mp3", "3.mp3", "", "4.mp3", "5.mp3", "6.mp3"}));
    EXPECT_EQ(grid.cellText(4, 3), "00:00");
    for (int r = 1; r < 16; ++r) {
        EXPECT_EQ(grid.cellText(r, 0), QString::number(r));
    }
    // Without a cursor row the empty row goes to the end, without "00:00".
    grid.clearCursor();
    grid.insertRowAtCursor();
    EXPECT_EQ(grid.gridRowCount(), 17);
    EXPECT_EQ(grid.cellText(16, 0), "16");
    EXPECT_EQ(grid.cellText(16, 3), "");

    // Delete on row 2: the cursor stays on row 2, which now holds the next song.
    grid.setCursor(2, 1);
    grid.deleteCursorRow();
    EXPECT_EQ(grid.cursorRow(), 2);
    EXPECT_EQ(grid.cellText(2, 2), "3.mp3");
    EXPECT_EQ(grid.gridRowCount(), 16);
    EXPECT_EQ(grid.cellText(15, 0), "15");
    // Delete on the last row: the cursor moves to the new last row.
    grid.setCursor(15, 0);
    grid.deleteCursorRow();
    EXPECT_EQ(grid.gridRowCount(), 15);
    EXPECT_EQ(grid.cursorRow(), 14);
    // Without a cursor row nothing is deleted.
    grid.clearCursor();
    grid.deleteCursorRow();
    EXPECT_EQ(grid.gridRowCount(), 15);

    // Move up on row 1 does nothing; on row 3 the song swaps with row 2 and the cursor
    // follows it; numbers stay.
    grid.setCursor(1, 2);
    grid.moveUp();
    EXPECT_EQ(names(grid).mid(0, 3), (QStringList{"1.mp3", "3.mp3", ""}));
    grid.setCursor(3, 2);
    grid.moveUp();
    EXPECT_EQ(grid.cursorRow(), 2);
    EXPECT_EQ(grid.currentColumn(), 0);
    EXPECT_EQ(names(grid).mid(0, 3), (QStringList{"1.mp3", "", "3.mp3"}));
    EXPECT_EQ(grid.cellText(2, 3), "00:00");
    EXPECT_EQ(grid.cellText(3, 1), "/m/3.mp3");
    EXPECT_EQ(grid.cellText(2, 0), "2");
    grid.moveDown();
    EXPECT_EQ(grid.cursorRow(), 3);
    EXPECT_EQ(names(grid).mid(0, 3), (QStringList{"1.mp3", "3.mp3", ""}));
    // Move down on the last row, or without a cursor row, does nothing.
    const QStringList before = names(grid);
    grid.setCursor(14, 2);
    grid.moveDown();
    EXPECT_EQ(grid.cursorRow(), 14);
    grid.clearCursor();
    grid.moveDown();
    grid.moveUp();
    EXPECT_EQ(names(grid), before);

    // Clear on a list of 20 rows leaves the header and row 1 with its number.
    grid.setGridRowCount(20);
    fillSongs(grid, 19);
    grid.setCursor(7, 0);
    grid.clearList();
    EXPECT_EQ(grid.gridRowCount(), 2);
    EXPECT_EQ(grid.cellText(1, 0), "1");
    for (int c = 1; c < 4; ++c) {
        EXPECT_EQ(grid.cellText(1, c), "") << c;
    }
    EXPECT_EQ(grid.lastFilledRow(), 0);
}

TEST(PlaylistFile, SaveThenLoadGivesTheSameGrid) {
    QTemporaryDir dir;
    const QString path = dir.filePath("播放列表.lst");
    PlaylistGrid grid;
    grid.writeHeader();
    fillSongs(grid, 4);
    grid.setCellText(2, kColumnName, QStringLiteral("婚礼进行曲.mp3"));
    RecordingMeasures m;
    DropOnPlaylist(grid, {"/m/x.txt", "/d/a.mp3", "/d/b.avi"}, m.measures());  // 4 -> 6, centred
    grid.setGridRowCount(20);
    ASSERT_TRUE(grid.save(path));
    const GridModel saved = grid.toModel();
    EXPECT_EQ(saved.rowCount(), 20);
    EXPECT_EQ(saved.cell(2, 3).format, kFormatCentre);
    EXPECT_EQ(saved.cell(2, 2).format, kFormatLeft);
    EXPECT_EQ(saved.columnWidths, (std::vector<std::int32_t>{33, 0, 139, 45}));

    PlaylistGrid other;
    fillSongs(other, 9);
    ASSERT_TRUE(other.load(path));
    EXPECT_EQ(other.toModel(), saved);
    EXPECT_EQ(other.gridRowCount(), 20);
    EXPECT_EQ(other.cellText(0, 2), QStringLiteral("歌曲名称"));
    EXPECT_EQ(other.cellText(2, 2), QStringLiteral("婚礼进行曲.mp3"));
    EXPECT_EQ(other.cellText(6, 2), QStringLiteral("b.avi"));
    EXPECT_EQ(other.cellText(9, 2), QString());  // the old rows are gone
    EXPECT_TRUE(other.isCentred(3, 0));
    EXPECT_FALSE(other.isCentred(3, 1));
    EXPECT_FALSE(other.isCentred(16, 0));  // added after the drop
    EXPECT_TRUE(other.isColumnHidden(1));
}

TEST(PlaylistFile, SettingsOfTheFileAreShownOrKeptForTheNextSave) {
    // A list from another writer, with grid settings the playlist itself never sets.
    GridModel written;
    written.resize(4, 4);
    written.setText(0, 2, "歌曲名称");
    written.setText(1, 2, "a.mp3");
    written.setText(2, 2, "b.mp3");
    written.backgroundColour = 0xEEDDCC;
    written.textColour = 0x112233;
    written.alternateLines = 1;
    written.alternateByRows = 1;
    written.oddLineColour = 0x00FFFF;
    written.evenLineColour = 0xFF0000;
    written.gridColour = 0x0000FF;
    written.displaySettings = {1, 2, 3, 4, 5, 6, 7, 8};
    written.columnTypes.push_back({3, 104, "ab", "列表", 7, -1, {"默认", "随机播放"}});
    written.mergedRanges.push_back({1, 1, 1, 1, 2, 1});
    GridCellFont font{2, 2, {}};
    font.logFont[0] = 0xF0;  // height -16: characters of 16 pixels
    font.logFont[1] = font.logFont[2] = font.logFont[3] = 0xFF;
    font.logFont[16] = 0xBC;  // weight 700
    font.logFont[17] = 0x02;
    font.logFont[20] = 1;  // italic
    std::memcpy(font.logFont.data() + 28, "Serif", 5);
    written.fonts.push_back(font);

    QTemporaryDir dir;
    const QString path = dir.filePath("from another writer.lst");
    ASSERT_TRUE(saveGridFile(written, QFile::encodeName(path).toStdString()));
    PlaylistGrid grid;
    ASSERT_TRUE(grid.load(path));

    // What the grid can show, it shows.
    EXPECT_TRUE(grid.alternatingRowColors());
    EXPECT_EQ(grid.palette().color(QPalette::Base), ui::colourFromBgr(0x00FFFF));
    EXPECT_EQ(grid.palette().color(QPalette::AlternateBase), ui::colourFromBgr(0xFF0000));
    EXPECT_EQ(grid.palette().color(QPalette::Text), ui::colourFromBgr(0x112233));
    const QVariant cellFont = grid.model()->index(1, 2).data(Qt::FontRole);
    ASSERT_TRUE(cellFont.isValid());
    const QFont shown = cellFont.value<QFont>();
    EXPECT_EQ(shown.family(), "Serif");
    EXPECT_EQ(shown.pixelSize(), 16);
    EXPECT_EQ(shown.weight(), QFont::Bold);
    EXPECT_TRUE(shown.italic());
    EXPECT_FALSE(shown.underline());

    // Saved again, the file keeps all of it.
    const QString again = dir.filePath("again.lst");
    ASSERT_TRUE(grid.save(again));
    GridModel back;
    ASSERT_TRUE(loadGridFile(QFile::encodeName(again).toStdString(), back));
    EXPECT_EQ(back, written);

    // A list without them gives the grid its own look again.
    PlaylistGrid plain;
    fillSongs(plain, 2);
    const QString plainPath = dir.filePath("plain.lst");
    ASSERT_TRUE(plain.save(plainPath));
    ASSERT_TRUE(grid.load(plainPath));
    EXPECT_FALSE(grid.alternatingRowColors());
    EXPECT_EQ(grid.palette().color(QPalette::Base), plain.palette().color(QPalette::Base));
    EXPECT_EQ(grid.toModel().columnTypes.size(), 0u);
}

TEST(PlaylistGrid, KnowsWhetherItHoldsEditsNotSavedOrLoaded) {
    QTemporaryDir dir;
    const QString path = dir.filePath("播放列表.lst");
    const struct {
        const char* name;
        std::function<void(PlaylistGrid&)> edit;
    } edits[] = {
        {"drop",
         [](PlaylistGrid& g) {
             RecordingMeasures m;
             DropOnPlaylist(g, {"/d/a.mp3", "/d/b.mp3"}, m.measures());
         }},
        {"insert row", [](PlaylistGrid& g) { g.insertRowAtCursor(); }},
        {"delete row", [](PlaylistGrid& g) { g.deleteCursorRow(); }},
        {"move down", [](PlaylistGrid& g) { g.moveDown(); }},
        {"clear", [](PlaylistGrid& g) { g.clearList(); }},
        {"cell text", [](PlaylistGrid& g) { g.setCellText(9, kColumnName, "x.mp3"); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        PlaylistGrid grid;
        fillSongs(grid, 3);
        ASSERT_TRUE(grid.save(path));
        EXPECT_FALSE(grid.hasUnsavedEdits());
        // Neither the header of the tab switch nor the cursor is an edit.
        grid.writeHeader();
        grid.setCursor(2, 2);
        EXPECT_FALSE(grid.hasUnsavedEdits());
        e.edit(grid);
        EXPECT_TRUE(grid.hasUnsavedEdits());
        ASSERT_TRUE(grid.load(path));
        EXPECT_FALSE(grid.hasUnsavedEdits());
    }
}

TEST(PlaylistFile, RejectedFilesLeaveTheGridAsItWas) {
    QTemporaryDir dir;
    PlaylistGrid source;
    fillSongs(source, 3);
    const std::string good = encodeGridFile(source.toModel());
    ASSERT_GE(good.size(), kMinGridFileBytes);

    std::string version7 = good;
    version7[4] = 7;
    std::string notEgrd = good;
    notEgrd[0] = 'X';
    std::string truncated = good;
    truncated.resize(kMinGridFileBytes - 1);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"539 bytes", truncated}, {"no EGRD", notEgrd}, {"version 7", version7}};

    PlaylistGrid grid;
    fillSongs(grid, 6);
    grid.setCursor(2, 0);
    const GridModel before = grid.toModel();
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes.data(), qint64(c.bytes.size()));
        f.close();
        EXPECT_FALSE(grid.load(path)) << c.name;
        EXPECT_EQ(grid.toModel(), before) << c.name;
    }
    EXPECT_FALSE(grid.load(dir.filePath("missing.lst")));
    EXPECT_EQ(grid.toModel(), before);
    EXPECT_EQ(grid.cursorRow(), 2);
}

}  // namespace
}  // namespace ovax::general
