/*
 * Checks the grid file reader and writer from two sides: grids built in memory are saved and
 * loaded again, and byte strings put together field by field are parsed and compared with the
 * values that went in. The layout behind the offsets is a 12-byte header, a block whose size
 * depends on the version (124 bytes in version 1, 464 in versions 5 and 6), row heights, column
 * widths, then the record tables in the order of their counts in the block. The fixture gives each
 * test its own folder and target path. Tests of refused input start from a filled grid or an
 * existing file and check that it is unchanged afterwards.
 */
#include "general/gridfile/grid_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace ovax::general {
namespace {

namespace fs = std::filesystem;

// Little-endian bytes for files made by hand, independent of the writer under test.
struct Bytes {
    std::string b;
    // Appends four bytes, lowest first: 6 becomes 06 00 00 00. The cast to unsigned keeps the
    // shifts well defined for negative values, so -1 becomes four FF bytes. Returning the object
    // lets a whole record be chained in file order.
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(char((std::uint32_t(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Pads the text with NULs to exactly size bytes. The text must not be longer than size: the
    // subtraction is unsigned and would wrap to a huge count, which makes append throw.
    Bytes& fixed(std::string_view text, std::size_t size) {
        b.append(text);
        b.append(size - text.size(), '\0');
        return *this;
    }
    Bytes& zeros(std::size_t n) { return fixed("", n); }
};

// Reverses i32 by starting at the highest byte and shifting the sum up: 0F 00 00 00 gives 15. The
// cast to uint8_t stops bytes from 0x80 up from being sign-extended into the bits already
// gathered. The caller must make sure that four bytes exist at the offset.
std::int32_t readI32(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return std::int32_t(v);
}

// Gives an empty string when the file cannot be opened, so a missing file shows up as a failed
// comparison in the caller.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the next line reads or loads it.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// Files the tests make become the seeds of the grid file fuzzer.
void addSeed(const std::string& name, const std::string& bytes) {
    // The build has to define this macro as the seed folder's path. Seed names are fixed, so each
    // run overwrites its earlier files instead of adding more.
    const fs::path dir(OVAX_GRID_FUZZ_CORPUS);
    fs::create_directories(dir);
    writeFile(dir / name, bytes);
}

// GBK bytes of the texts the hand-made files hold.
const std::string kGbkSongName = "\xB8\xE8\xC7\xFA\xC3\xFB\xB3\xC6";  // 歌曲名称
const std::string kGbkDuration = "\xCA\xB1\xB3\xA4";                  // 时长

// The playlist as the general tab keeps it: 15 rows, the header row, three songs.
GridModel playlist() {
    GridModel g;
    g.resize(15, 4);
    // Column 1, which holds the full path, has width 0. A zero width is a legal value that must
    // survive saving and loading.
    g.columnWidths = {33, 0, 139, 45};
    const char* header[] = {"序号", "位置", "歌曲名称", "时长"};
    for (int c = 0; c < 4; ++c)
        g.setText(0, c, header[c]);
    const char* songs[][3] = {
        {"/home/host/音乐/婚礼进行曲.mp3", "婚礼进行曲.mp3", "03:07"},
        {"/home/host/音乐/入场 😀.wav", "入场 😀.wav", "00:42"},  // beyond GBK
        {"/media/video.avi", "video.avi", "100:00"},
    };
    // Column 0 is the row number, so the song fields start at column 1 and are indexed with c - 1.
    // Rows 4 to 14 keep empty texts.
    for (int r = 1; r <= 3; ++r) {
        g.setText(r, 0, std::to_string(r));
        for (int c = 1; c < 4; ++c)
            g.setText(r, c, songs[r - 1][c - 1]);
    }
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Centres the whole header row and, below it, columns 0 and 3: 4 + 14 * 2 = 32 cells.
            // The save test expects this very count in the file, so a change here must be carried
            // over there.
            g.cell(r, c).format = (c == 1 || c == 2) && r > 0 ? kFormatLeft : kFormatCentre;
        }
    }
    return g;
}

class GridFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name keeps tests apart when they run as parallel processes, as the seed alone
        // can be the same for all of them. The folder is removed before it is created, so that
        // leftovers of a run that never reached TearDown cannot affect this one.
        dir_ = fs::temp_directory_path() /
               ("ovax-grid-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A name outside ASCII makes each load and save through this path also cover the
        // conversion of UTF-8 file names.
        file_ = (dir_ / "播放列表.lst").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
    std::string file_;
};

TEST_F(GridFileTest, SaveThenLoadGivesTheSameGrid) {
    GridModel saved = playlist();
    // Row 2, column 2 is the name with the emoji, so one cell carries both colours and a text that
    // GBK has no code for. No other cell has a colour set, hence the counts of 1 expected in the
    // block below.
    saved.cell(2, 2).background = 0x00FFCC;
    saved.cell(2, 2).textColour = 0x0000FF;
    saved.displaySettings = {1, 2, 3, 4, 5, 6, 7, 8};
    saved.rowHeights[3] = 40;
    // Gives the optional tables one record each, so that a table written in the wrong place or
    // with a wrong size shifts all that follows it and the comparison fails.
    saved.columnTypes.push_back({2, 104, "ab", "列表", 7, -1, {"默认", "顺序播放", "随机播放"}});
    saved.mergedRanges.push_back({1, 1, 1, 1, 2, 2});
    GridCellFont font{3, 2, {}};
    std::memcpy(font.logFont.data() + 28, "Sans", 4);
    saved.fonts.push_back(font);

    writeFile(file_, "an older file that the save replaces");
    ASSERT_TRUE(saveGridFile(saved, file_));
    const std::string bytes = readFile(file_);
    addSeed("playlist-v6", bytes);
    // No partial file may remain beside the target after a successful save.
    EXPECT_FALSE(fs::exists(file_ + ".part"));

    GridModel loaded;
    ASSERT_TRUE(loadGridFile(file_, loaded));
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.text(2, 2), "入场 😀.wav");

    // The header and the counts the block announces.
    EXPECT_EQ(bytes.substr(0, 4), "EGRD");
    EXPECT_EQ(readI32(bytes, 4), 6);
    // Offsets are written as 12 for the header plus the position inside the block, so the second
    // number is the field's place in the block itself.
    EXPECT_EQ(readI32(bytes, 12 + 0), 15);
    EXPECT_EQ(readI32(bytes, 12 + 4), 4);
    // The grid colour, 0xC0C0C0. The playlist never sets it, so this is the model's own default
    // reaching the file.
    EXPECT_EQ(readI32(bytes, 12 + 24), 12632256);
    EXPECT_EQ(readI32(bytes, 12 + 84), 1);            // column types
    EXPECT_EQ(readI32(bytes, 12 + 88), 1);            // merged ranges
    // Only cells with a text are counted: 16 of the 60 cells in the 15 x 4 grid.
    EXPECT_EQ(readI32(bytes, 12 + 92), 4 + 12);       // header row and three songs
    EXPECT_EQ(readI32(bytes, 12 + 96), 1);            // fonts
    EXPECT_EQ(readI32(bytes, 12 + 100), 1);           // backgrounds
    EXPECT_EQ(readI32(bytes, 12 + 104), 1);           // text colours
    EXPECT_EQ(readI32(bytes, 12 + 108), 4 + 14 * 2);  // centred cells
    // The remaining counts and the rest of the block must be zero. A stray count here would make a
    // reader look for records that do not follow.
    for (std::size_t at = 12 + 112; at < 12 + 464; at += 4)
        EXPECT_EQ(readI32(bytes, at), 0);
    EXPECT_EQ(readI32(bytes, 476 + 3 * 4), 40);  // row heights follow the block
    // The first cell record: row 0, column 0, "序号" in GBK with its NUL.
    const std::size_t firstCell = 476 + 15 * 4 + 4 * 4 + 40 + 3 * 100 + 24;
    EXPECT_EQ(readI32(bytes, firstCell), 0);
    EXPECT_EQ(readI32(bytes, firstCell + 4), 0);
    EXPECT_EQ(readI32(bytes, firstCell + 8), 5);
    // The explicit length 5 is needed because the text ends in a NUL, at which a plain literal
    // would stop. Two characters of two bytes plus that NUL also explain the stored length of 5.
    EXPECT_EQ(bytes.substr(firstCell + 12, 5), std::string("\xD0\xF2\xBA\xC5\0", 5));
}

TEST_F(GridFileTest, SmallGridStillReadsBackAndInconsistentGridIsNotWritten) {
    GridModel tiny;
    tiny.resize(1, 1);
    ASSERT_TRUE(saveGridFile(tiny, file_));
    EXPECT_EQ(fs::file_size(file_), kMinGridFileBytes);
    // Loading into a filled grid shows that a load replaces all earlier content and does not merge
    // into it.
    GridModel loaded = playlist();
    ASSERT_TRUE(loadGridFile(file_, loaded));
    EXPECT_EQ(loaded, tiny);

    GridModel broken = playlist();
    // Leaves 59 cells for 15 x 4 = 60 places. The writer has to notice the mismatch and refuse
    // before it touches the file of the previous save.
    broken.cells.pop_back();
    EXPECT_FALSE(saveGridFile(broken, file_));
    EXPECT_EQ(fs::file_size(file_), kMinGridFileBytes);  // the old file stays
}

// Version 1: a 124-byte block without the cell-state count, 256-byte texts.
std::string handMadeVersion1() {
    Bytes f;
    f.fixed("EGRD", 4).i32(1).i32(0);
    // Nine integers here, then eight display settings, four values for alternate lines and ten
    // counts: 31 * 4 = 124 bytes, so the heights start at offset 136.
    f.i32(3).i32(4).i32(1).i32(1).i32(20).i32(50).i32(255).i32(16777215).i32(0);
    for (int i = 0; i < 8; ++i)
        f.i32(0);
    f.i32(0).i32(0).i32(0).i32(0);
    f.i32(0).i32(0).i32(3).i32(0).i32(1).i32(0).i32(1).i32(0).i32(0).i32(0);  // N1..N10
    f.i32(20).i32(30).i32(20);                                                // heights
    f.i32(33).i32(0).i32(139).i32(45);                                        // widths
    // A cell record of this version is row, column, 256 bytes of text and two more integers, 272
    // bytes in all. The second integer is the length of a picture that follows the record, as in
    // the next cell with its 3 bytes.
    f.i32(0).i32(2).fixed(kGbkSongName, 256).i32(0).i32(0);
    f.i32(1).i32(3).fixed("03:05", 256).i32(0).i32(3).fixed("xyz", 3);  // with a picture
    // Row 7 does not exist in a grid of 3 rows. The reader has to step over the record without
    // failing and without storing it, so the test expects two filled cells out of three records.
    f.i32(7).i32(1).fixed("outside the grid", 256).i32(0).i32(0);
    f.i32(0).i32(2).i32(0x123456);  // background
    f.i32(0).i32(2).i32(kFormatCentre);
    return f.b;
}

// Version 5: the full block, 256-byte texts, every attribute table once.
std::string handMadeVersion5() {
    Bytes f;
    f.fixed("EGRD", 4).i32(5).i32(0);
    f.i32(2).i32(2).i32(1).i32(0).i32(24).i32(54).i32(12632256).i32(16777215).i32(0);
    // Eight different values, so that an element read from the wrong place is noticed: the last
    // one must come back as 107.
    for (int i = 0; i < 8; ++i)
        f.i32(100 + i);
    f.i32(1).i32(1).i32(0xAA).i32(0xBB);
    f.i32(1).i32(1).i32(2).i32(1).i32(1).i32(1).i32(1).i32(1).i32(1).i32(1);  // N1..N10
    f.i32(2).i32(1).i32(1);                                                   // N11..N13
    // Fills the block from 136 to 464 bytes: 256 + 32 + 12 + 28 = 328. The texts are there so that
    // a reader that ends the block too early runs into bytes other than zero.
    f.fixed("a text setting", 256).fixed("another", 32).i32(1).i32(2).i32(3).zeros(28);
    f.i32(24).i32(26);
    f.i32(60).i32(70);
    // One column type record: two integers, texts of 8 and 12 bytes, then three integers of which
    // the last counts the list texts of 100 bytes each that follow. That count sits 36 bytes into
    // the record, an offset the rejection test relies on.
    f.i32(1).i32(103).fixed("fmt", 8).fixed("mask", 12).i32(5).i32(6).i32(2);
    f.fixed(kGbkDuration, 100).fixed("b", 100);
    f.i32(0).i32(0).i32(0).i32(0).i32(1).i32(1);  // merged range
    f.i32(0).i32(1).fixed(kGbkDuration, 256).i32(0).i32(0);
    f.i32(1).i32(1).fixed("01:02", 256).i32(0).i32(0);
    f.i32(1).i32(0).fixed("Song", 60);                                 // font
    f.i32(1).i32(1).i32(0x00FF00);                                     // background
    f.i32(1).i32(1).i32(0x0000FF);                                     // text colour
    f.i32(0).i32(1).i32(kFormatCentre);                                // format
    // One record each for N8, N9 and N10, then two cell states for N11. The tables must stand in
    // the order of their counts, as nothing in the file marks where one begins.
    f.i32(0).i32(0).i32(9).i32(0).i32(0).i32(9).i32(0).i32(0).i32(1);  // N8, N9, N10
    f.i32(0).i32(0).i32(3).i32(1).i32(1).i32(3);                       // cell states
    f.i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(7).i32(8);         // N12, N13
    return f.b;
}

// Reads both files through the disk and compares chosen fields with the numbers written above, so
// the builders and these expectations have to be changed together.
TEST_F(GridFileTest, HandMadeFilesOfVersionsOneAndFiveAreRead) {
    {
        SCOPED_TRACE("version 1");
        const std::string bytes = handMadeVersion1();
        addSeed("hand-v1", bytes);
        writeFile(file_, bytes);
        GridModel g;
        ASSERT_TRUE(loadGridFile(file_, g));
        EXPECT_EQ(g.rowCount(), 3);
        EXPECT_EQ(g.columnCount(), 4);
        EXPECT_EQ(g.rowHeights, (std::vector<std::int32_t>{20, 30, 20}));
        EXPECT_EQ(g.columnWidths, (std::vector<std::int32_t>{33, 0, 139, 45}));
        EXPECT_EQ(g.defaultRowHeight, 20);
        EXPECT_EQ(g.gridColour, 255);
        EXPECT_EQ(g.text(0, 2), "歌曲名称");
        EXPECT_EQ(g.text(1, 3), "03:05");
        EXPECT_EQ(g.cell(0, 2).background, 0x123456);
        EXPECT_EQ(g.cell(0, 2).format, kFormatCentre);
        EXPECT_EQ(g.cell(1, 3).format, kFormatLeft);
        // Counts the filled cells over the whole grid, which shows that the text for row 7 was
        // dropped and did not land in some other cell.
        int filled = 0;
        for (const GridCell& c : g.cells)
            filled += c.text.empty() ? 0 : 1;
        EXPECT_EQ(filled, 2);
    }
    {
        SCOPED_TRACE("version 5");
        const std::string bytes = handMadeVersion5();
        addSeed("hand-v5", bytes);
        writeFile(file_, bytes);
        GridModel g;
        ASSERT_TRUE(loadGridFile(file_, g));
        EXPECT_EQ(g.rowHeights, (std::vector<std::int32_t>{24, 26}));
        EXPECT_EQ(g.columnWidths, (std::vector<std::int32_t>{60, 70}));
        EXPECT_EQ(g.fixedColumns, 0);
        EXPECT_EQ(g.displaySettings[7], 107);
        EXPECT_EQ(g.alternateLines, 1);
        EXPECT_EQ(g.evenLineColour, 0xBB);
        ASSERT_EQ(g.columnTypes.size(), 1u);
        EXPECT_EQ(g.columnTypes[0].type, 103);
        EXPECT_EQ(g.columnTypes[0].text12, "mask");
        EXPECT_EQ(g.columnTypes[0].value2, 6);
        EXPECT_EQ(g.columnTypes[0].listTexts, (std::vector<std::string>{"时长", "b"}));
        ASSERT_EQ(g.mergedRanges.size(), 1u);
        EXPECT_EQ(g.mergedRanges[0].lastColumn, 1);
        EXPECT_EQ(g.text(0, 1), "时长");
        EXPECT_EQ(g.text(1, 1), "01:02");
        ASSERT_EQ(g.fonts.size(), 1u);
        // The builder puts "Song" at the very start of the font bytes, so finding it there shows
        // that they are copied from the record's first byte on.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(g.fonts[0].logFont.data()), 4), "Song");
        EXPECT_EQ(g.cell(1, 1).background, 0x00FF00);
        EXPECT_EQ(g.cell(1, 1).textColour, 0x0000FF);
        EXPECT_EQ(g.cell(0, 1).format, kFormatCentre);

        // Written again as version 6 it reads back the same.
        ASSERT_TRUE(saveGridFile(g, file_));
        GridModel again;
        ASSERT_TRUE(loadGridFile(file_, again));
        EXPECT_EQ(again, g);
    }
}

// A file of the given version as another writer makes it: 2 x 2 cells, two texts, one
// centred cell and, last, one record of each table that only later versions have. A reader
// that takes a version's block size or its tables wrong reads other heights, widths or
// texts, or does not miss the last record when it is cut off.
std::string handMade(std::int32_t version) {
    Bytes f;
    f.fixed("EGRD", 4).i32(version).i32(0);
    f.i32(2).i32(2).i32(1).i32(1).i32(24).i32(54).i32(12632256).i32(16777215).i32(0);
    f.zeros(8 * 4).zeros(4 * 4);
    f.i32(0).i32(0).i32(2).i32(0).i32(0).i32(0).i32(1).i32(0).i32(0).i32(0);  // N1..N10
    // Versions 2, 3 and 4 each add one count of four bytes, so the blocks of versions 1 to 4 have
    // 124, 128, 132 and 136 bytes. From version 5 on, the padding below brings the block to 464.
    for (std::int32_t since = 2; since <= 4; ++since) {
        if (version >= since) {
            f.i32(1);  // N11, N12, N13
        }
    }
    if (version >= 5) {
        f.zeros(464 - 136);
    }
    f.i32(24).i32(30);  // heights
    f.i32(40).i32(60);  // widths
    // Version 6 stores the length with the NUL included, then just those bytes: "01:02" takes 4 +
    // 6. Earlier versions spend 256 bytes on each text.
    const auto cell = [&](std::int32_t row, std::int32_t column, const std::string& text) {
        f.i32(row).i32(column);
        if (version >= 6) {
            f.i32(std::int32_t(text.size() + 1)).fixed(text, text.size() + 1);
        } else {
            f.fixed(text, 256);
        }
        f.i32(0).i32(0);
    };
    cell(0, 1, kGbkDuration);
    cell(1, 0, "01:02");
    f.i32(1).i32(0).i32(kFormatCentre);
    // The newest table of a version comes last in the file. Cutting one byte therefore hits the
    // record that a reader would miss if it did not know that table.
    if (version >= 2) {
        f.i32(1).i32(1).i32(3);  // a cell state
    }
    if (version >= 3) {
        f.i32(1).i32(2).i32(3).i32(4);
    }
    if (version >= 4) {
        f.i32(5).i32(6).i32(7).i32(8);
    }
    return f.b;
}

TEST_F(GridFileTest, EveryVersionIsReadWithItsOwnBlockAndTables) {
    for (std::int32_t version = 1; version <= 6; ++version) {
        SCOPED_TRACE(testing::Message() << "version " << version);
        const std::string bytes = handMade(version);
        addSeed("hand-made-v" + std::to_string(version), bytes);
        const std::optional<GridModel> g = parseGridFile(bytes);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->rowHeights, (std::vector<std::int32_t>{24, 30}));
        EXPECT_EQ(g->columnWidths, (std::vector<std::int32_t>{40, 60}));
        EXPECT_EQ(g->text(0, 1), "时长");
        EXPECT_EQ(g->text(1, 0), "01:02");
        EXPECT_EQ(g->cell(1, 0).format, kFormatCentre);
        EXPECT_EQ(g->cell(0, 1).format, kFormatLeft);
        // Every record the version announces must be there.
        GridFileProblem problem = GridFileProblem::None;
        // Asking for the reason matters here: the cut file must count as unreadable and not as one
        // beyond the limits.
        EXPECT_FALSE(parseGridFile(bytes.substr(0, bytes.size() - 1), &problem).has_value());
        EXPECT_EQ(problem, GridFileProblem::NotReadable);
    }
}

// A version 6 file that announces rows x columns with the data for their heights and
// widths, and nothing else.
std::string announcing(std::int32_t rows, std::int32_t columns) {
    Bytes f;
    f.fixed("EGRD", 4).i32(6).i32(0);
    f.i32(rows).i32(columns).i32(1).i32(1).i32(24).i32(54).i32(12632256).i32(16777215).i32(0);
    // All counts stay zero, so the row and column numbers are the only thing the reader can object
    // to.
    f.zeros(464 - 36);
    // Heights and widths are really present, so a refusal comes from the limits and not from
    // missing data. Both numbers must be zero or more, and they are widened before the sum and the
    // product.
    f.zeros((std::size_t(rows) + std::size_t(columns)) * 4);
    // Keeps small grids from being refused just for being shorter than the smallest file accepted.
    if (f.b.size() < kMinGridFileBytes) {
        f.zeros(kMinGridFileBytes - f.b.size());
    }
    return f.b;
}

TEST_F(GridFileTest, EachAxisIsBoundedOnItsOwn) {
    struct Case {
        std::int32_t rows, columns;
        bool accepted;
    };
    // A million rows of no column make zero cells, so a limit on the product alone would let them
    // pass. The rows at their maximum with 4 and with 5 columns place the cell limit between those
    // two products.
    const Case cases[] = {
        {1'000'000, 0, false},  // rows of no column
        {0, 400'000, false},    // columns of no width and no row
        {kMaxGridRows + 1, 1, false}, {1, kMaxGridColumns + 1, false},
        {kMaxGridRows, 5, false},  // each axis within, the cells beyond
        {kMaxGridRows, 0, true},      {kMaxGridRows, 4, true},  // a playlist of the most rows
        {1, kMaxGridColumns, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows x " << c.columns << " columns");
        const std::string bytes = announcing(c.rows, c.columns);
        writeFile(file_, bytes);
        // Starts from a filled grid, so that a refused load which had already changed something
        // would be noticed.
        GridModel grid = playlist();
        GridFileProblem problem = GridFileProblem::None;
        EXPECT_EQ(loadGridFile(file_, grid, &problem), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(grid.rowCount(), c.rows);
            EXPECT_EQ(grid.columnCount(), c.columns);
            continue;
        }
        EXPECT_EQ(problem, GridFileProblem::BeyondLimits);
        EXPECT_EQ(grid, playlist());
        EXPECT_EQ(readFile(file_), bytes);  // the file stays as it is
    }

    // A file larger than any grid file is refused by its size alone.
    writeFile(file_, announcing(2, 2));
    // Growing the file adds zeros after a valid 2 x 2 grid, which leaves the size as the reason
    // for the refusal.
    fs::resize_file(file_, kMaxGridFileBytes + 1);
    GridModel grid;
    GridFileProblem problem = GridFileProblem::None;
    EXPECT_FALSE(loadGridFile(file_, grid, &problem));
    EXPECT_EQ(problem, GridFileProblem::BeyondLimits);
    problem = GridFileProblem::None;
    EXPECT_FALSE(loadGridFile((dir_ / "missing.lst").string(), grid, &problem));
    EXPECT_EQ(problem, GridFileProblem::Missing);
}

// Six cell texts of 10 MB each, within the file's bound: each reads as its first
// kMaxCellTextBytes bytes, cut between characters, and the rest of the file reads as it is.
TEST_F(GridFileTest, HugeCellTextsAreReadCut) {
    GridModel grid = playlist();
    // The mark is plain ASCII, so its bytes are the same in the file's encoding and can be found
    // there. It must not occur anywhere else in the encoded grid.
    const std::string mark = "<<cell>>";
    for (int r = 1; r <= 3; ++r) {
        grid.setText(r, 1, mark);
        grid.setText(r, 2, mark);
    }
    std::string bytes = encodeGridFile(grid);
    // "x" and 5 million GBK characters of 2 bytes: the bound falls inside a character.
    std::string huge = "x";
    for (int i = 0; i < 5'000'000; ++i) {
        huge += kGbkSongName.substr(0, 2);  // 歌
    }
    for (std::size_t at = bytes.find(mark); at != std::string::npos; at = bytes.find(mark, at)) {
        std::string length;
        for (int i = 0; i < 4; ++i) {
            length.push_back(char(((huge.size() + 1) >> (8 * i)) & 0xFF));
        }
        // Replaces the four length bytes before the mark together with the mark itself, and leaves
        // the NUL after it in place. The length is 10,000,001 + 1, as it includes that NUL.
        bytes.replace(at - 4, 4 + mark.size(), length + huge);
        // The new text starts at the same offset, so this moves to its NUL and the next search
        // does not go through the 10 MB just inserted.
        at += huge.size();
    }
    ASSERT_LT(bytes.size(), kMaxGridFileBytes);
    ASSERT_GT(bytes.size(), 6 * huge.size());
    writeFile(file_, bytes);
    GridModel loaded;
    ASSERT_TRUE(loadGridFile(file_, loaded));
    for (int r = 1; r <= 3; ++r) {
        for (int c = 1; c <= 2; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            // One byte for the "x", then as many whole characters as fit, each two bytes in GBK
            // and three in UTF-8. With a bound of 10 bytes that would be 1 + 4 * 3 = 13, and the
            // half character at the end is dropped.
            EXPECT_EQ(loaded.cell(r, c).text.size(), 1 + (kMaxCellTextBytes - 1) / 2 * 3);
            EXPECT_EQ(loaded.cell(r, c).text.substr(0, 4), "x歌");
        }
        EXPECT_EQ(loaded.cell(r, 3).text, playlist().cell(r, 3).text);
    }
    // The writer keeps to the bound, so what it saves reads back whole.
    GridModel tooLong = playlist();
    tooLong.setText(1, 1, std::string(kMaxCellTextBytes + 1, 'x'));
    // An empty result is how the encoder refuses. One byte over the bound is enough, while the
    // text of exactly the bound below must come back unchanged.
    EXPECT_TRUE(encodeGridFile(tooLong).empty());
    tooLong.setText(1, 1, std::string(kMaxCellTextBytes, 'x'));
    ASSERT_TRUE(saveGridFile(tooLong, file_));
    ASSERT_TRUE(loadGridFile(file_, loaded));
    EXPECT_EQ(loaded, tooLong);
}

TEST_F(GridFileTest, WhatWouldNotReadBackIsNotSaved) {
    writeFile(file_, encodeGridFile(playlist()));
    const std::string before = readFile(file_);
    GridModel tooManyRows;
    tooManyRows.resize(kMaxGridRows + 1, 0);
    GridModel tooManyColumns;
    tooManyColumns.resize(1, kMaxGridColumns + 1);
    GridModel tooLongTexts;
    tooLongTexts.resize(3, 1);
    for (int r = 0; r < 3; ++r) {
        // Three texts of a third of the file limit each leave no room for the header and the
        // block, whatever the division rounds off.
        tooLongTexts.setText(r, 0, std::string(kMaxGridFileBytes / 3, 'x'));
    }
    for (const GridModel* g : {&tooManyRows, &tooManyColumns, &tooLongTexts}) {
        EXPECT_TRUE(encodeGridFile(*g).empty());
        GridFileProblem problem = GridFileProblem::None;
        EXPECT_FALSE(saveGridFile(*g, file_, &problem));
        EXPECT_EQ(problem, GridFileProblem::BeyondLimits);
        // A refused save must leave the earlier file byte for byte, since the user would otherwise
        // lose the last good playlist.
        EXPECT_EQ(readFile(file_), before);
    }
    // At the bounds it is saved, and reads back.
    GridModel most;
    most.resize(kMaxGridRows, 0);
    ASSERT_TRUE(saveGridFile(most, file_));
    GridModel loaded;
    ASSERT_TRUE(loadGridFile(file_, loaded));
    EXPECT_EQ(loaded, most);

    // A folder that refuses the file.
    fs::create_directories(dir_ / "taken.lst" / "inside");
    GridFileProblem problem = GridFileProblem::None;
    EXPECT_FALSE(saveGridFile(playlist(), (dir_ / "taken.lst").string(), &problem));
    EXPECT_EQ(problem, GridFileProblem::WriteFailed);
    EXPECT_FALSE(fs::exists(dir_ / "taken.lst.part"));
}

TEST_F(GridFileTest, RejectedFilesLeaveTheGridAsItWas) {
    const std::string v6 = encodeGridFile(playlist());
    const std::string v1 = handMadeVersion1();
    const std::string v5 = handMadeVersion5();
    // Works on its own copy and returns it, so the good files stay as they are and calls can be
    // nested to change two fields.
    auto set = [](std::string bytes, std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::string bigGrid = set(set(v6, 12, 1100), 16, 1000);  // 1.1 million cells
    // Adds the heights and widths for 1100 + 1000 lines, so the data suffices and the number of
    // cells remains as the cause.
    bigGrid.resize(bigGrid.size() + 2100 * 4, '\0');
    // The playlist has no column types or merged ranges, so its cells follow the widths directly,
    // at 476 + 60 + 16 = 552. The text length is 8 bytes further on, after row and column.
    const std::size_t firstCellOfV6 = 476 + 15 * 4 + 4 * 4;

    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case spoils one thing in a good file. The picture offset adds the version 1 header and
    // block, heights, widths, the first cell of 272 bytes and 268 bytes into the second. The count
    // of 0x10000000 records of 16 bytes makes 2^32, which becomes 0 in 32-bit arithmetic, so a
    // size check done in that width would wrongly pass.
    const Case cases[] = {
        {"539 bytes", v6.substr(0, 539)},
        {"empty", ""},
        {"no signature", "EGRE" + v6.substr(4)},
        {"version 7", set(v6, 4, 7)},
        {"version 0", set(v6, 4, 0)},
        {"version 6 cut short", v6.substr(0, v6.size() - 1)},
        {"version 1 cut short", v1.substr(0, v1.size() - 1)},
        {"version 5 cut short", v5.substr(0, v5.size() - 1)},
        {"one cell more announced", set(v6, 12 + 92, readI32(v6, 12 + 92) + 1)},
        {"negative row count", set(v6, 12, -1)},
        {"rows beyond the data", set(v6, 12, 0x7FFFFFFF)},
        {"negative cell count", set(v6, 12 + 92, -3)},
        {"text longer than the file", set(v6, firstCellOfV6 + 8, 0x7FFFFFF0)},
        {"negative text length", set(v6, firstCellOfV6 + 8, -2)},
        {"huge list count", set(v5, 476 + 16 + 36, 0x7FFFFFFF)},
        {"huge picture", set(v1, 136 + 12 + 16 + 272 + 268, 0x7FFFFFFF)},
        {"huge count of 16-byte records", set(v5, 12 + 132, 0x10000000)},
        {"more cells than a grid may hold", bigGrid},
    };
    const GridModel before = playlist();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tries each case in memory and again through a file, since loading has checks of its own
        // before parsing.
        EXPECT_FALSE(parseGridFile(c.bytes).has_value());
        writeFile(file_, c.bytes);
        GridModel grid = before;
        EXPECT_FALSE(loadGridFile(file_, grid));
        EXPECT_EQ(grid, before);
    }
    GridModel grid = before;
    EXPECT_FALSE(loadGridFile((dir_ / "missing.lst").string(), grid));
    EXPECT_EQ(grid, before);
    // The unchanged files themselves are fine: the cases above fail for their one fault.
    for (const std::string* good : {&v6, &v1, &v5})
        EXPECT_TRUE(parseGridFile(*good).has_value());
}

}  // namespace
}  // namespace ovax::general
