// Finding a show's songs that moved, and writing where they are now.
#include "storage/moved_songs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "storage/show_document.h"
#include "storage/text_codec.h"
#include "test_support.h"

namespace ovax::storage {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::readFile;

// Both count from the start of a record, whose first four bytes are its number. The path takes
// bytes 44 to 243 of a row, and byte 244 already belongs to the next field.
constexpr std::size_t kFileFieldOffset = 44;
constexpr std::size_t kFileFieldWidth = 200;

// A show whose rows name these files; the other fields differ from row to row so that a
// write touching them shows.
void writeShow(const std::string& path, const std::vector<std::string>& files) {
    // A failed ASSERT in here ends only this helper, not the test that called it, so the test goes
    // on with an incomplete show.
    TableEngine& engine = TableEngine::instance();
    ASSERT_TRUE(WriteShowTemplate(path));
    ASSERT_TRUE(engine.open(path, "fixture"));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        // Values go to fields by position. The texts carry the row number and the time ends in its
        // last digit, so row 2 gets "03:22" and a row 10 would get "03:20".
        std::vector<FieldValue> row = {toStored("环节" + n), toStored("提示" + n),
                                       toStored(files[i]), std::string("03:2") + n.back()};
        row.insert(row.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
        ASSERT_TRUE(engine.addRecord(row));
    }
    // The show has to be closed again, because WriteSongPaths refuses one that is open in the
    // engine.
    engine.close("fixture");
}

void touch(const fs::path& file) {
    // An output stream does not create folders, so the parents are made first. The temporary
    // stream below closes at the end of its statement, which leaves the file complete on return.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "song";
}

// Gives one entry per row, blank paths included, so entry i belongs to row i + 1. A read error is
// reported with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<std::string> songPaths(const std::string& show) {
    std::vector<std::string> paths;
    std::string error;
    EXPECT_TRUE(ReadSongPaths(show, paths, error)) << error;
    return paths;
}

// Everything in folder whose name starts with "." (a write left behind).
std::vector<std::string> hiddenFiles(const fs::path& folder) {
    std::vector<std::string> names;
    // Looks at this folder alone, not below it. The iterator skips the "." and ".." entries
    // itself, so a folder without leftovers gives an empty list.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

class MovedSongsTest : public test::EngineTest {
protected:
    // The show gets a subfolder of its own, so a test can place files beside that folder which a
    // search below the show does not reach.
    MovedSongsTest() { fs::create_directories(showFolder()); }
    fs::path showFolder() const { return dir.path() / "show"; }
    std::string showPath() const { return (showFolder() / "show.ovx").string(); }
};

TEST(FileNameOf, TakesTheTextAfterTheLastSlashOfEitherKind) {
    // Both separators count whatever the platform, even mixed in one path: the last one of either
    // kind decides. A path ending in a separator has an empty name, and one without any is a name
    // already.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"D:\\婚礼音乐\\入场.mp3", "入场.mp3"},
        {"/home/host/音乐/入场.mp3", "入场.mp3"},
        {"D:\\mixed/both\\last.wav", "last.wav"},
        {"plain.mp3", "plain.mp3"},
        {"ends/with/", ""},
        {"", ""}};
    for (const auto& [path, name] : cases) {
        EXPECT_EQ(FileNameOf(path), name) << path;
    }
}

TEST_F(MovedSongsTest, FindsWindowsAndStaleLinuxPathsBesideTheShowAndInSongFolders) {
    // This folder lies outside the show's folder and is not named to the search. It is reached
    // only because row 4's song still exists in it, which is how row 5's other.mp3 can be found.
    const fs::path elsewhere = dir.path() / "elsewhere";
    touch(showFolder() / "入场.mp3");
    touch(showFolder() / "sub" / "入场.mp3");  // further down: the one beside the show wins
    touch(showFolder() / "sub" / "sub song.wav");
    touch(showFolder() / "sub" / "deeper" / "loud.mp3");
    touch(elsewhere / "present.mp3");
    touch(elsewhere / "other.mp3");
    // Rows 3 and 4 must not be reported: a blank path names no song, and present.mp3 is still in
    // its place. Row 7 differs from the file on disk in case only and still has to match.
    const std::vector<std::string> stored = {"D:\\婚礼音乐\\入场.mp3",
                                             "/old/place/sub song.wav",
                                             "",
                                             (elsewhere / "present.mp3").string(),
                                             "/gone/other.mp3",
                                             "/gone/nowhere.mp3",
                                             "E:\\MUSIC\\LOUD.MP3"};
    writeShow(showPath(), stored);
    const Bytes before = readFile(showPath());

    const MovedSongs songs = FindMovedSongs(showPath(), songPaths(showPath()));
    // Row number and found path, in row order. Row 6 stays in the list with an empty path, since a
    // song that was searched for without success is still missing.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, (showFolder() / "入场.mp3").string()},
        {2, (showFolder() / "sub" / "sub song.wav").string()},
        {5, (elsewhere / "other.mp3").string()},
        {6, ""},
        {7, (showFolder() / "sub" / "deeper" / "loud.mp3").string()}};
    ASSERT_EQ(songs.missing.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(songs.missing[i].row, expected[i].first);
        // Rows count from 1 and the vector from 0, so row 5 is compared with stored[4].
        EXPECT_EQ(songs.missing[i].stored, stored[std::size_t(expected[i].first - 1)]);
        EXPECT_EQ(songs.missing[i].found, expected[i].second) << "row " << expected[i].first;
    }
    EXPECT_EQ(songs.missingCount(), 5);
    EXPECT_EQ(songs.foundCount(), 4);
    EXPECT_FALSE(songs.cutShort);
    EXPECT_EQ(readFile(showPath()), before) << "looking never writes";

    std::string error;
    // The whole list is handed over, row 6 included. An entry without a found path is passed over
    // and does not make the write fail.
    ASSERT_TRUE(WriteSongPaths(showPath(), songs.missing, error)) << error;
    std::vector<std::string> now = stored;
    for (const auto& [row, found] : expected) {
        if (!found.empty()) {
            now[std::size_t(row - 1)] = found;
        }
    }
    EXPECT_EQ(songPaths(showPath()), now);
    // Every byte outside the rewritten 文件位置 fields is as it was: record numbers, the
    // other ten fields, the header.
    const Bytes after = readFile(showPath());
    // Must hold before the loop below, which uses one index for both files.
    ASSERT_EQ(after.size(), before.size());
    // The header length is worked out from the end of the file: whatever is left after seven whole
    // records.
    const std::size_t dataStart = before.size() - stored.size() * SHOW_RECORD_LENGTH;
    for (std::size_t at = 0; at < before.size(); ++at) {
        // The first comparison also guards the subtraction: the values are unsigned, so a header
        // byte would otherwise wrap round to a huge offset. With it, dataStart + 44 is the first
        // byte of row 1's path and dataStart + 243 the last.
        const bool inFileField =
            at >= dataStart && (at - dataStart) % SHOW_RECORD_LENGTH >= kFileFieldOffset &&
            (at - dataStart) % SHOW_RECORD_LENGTH < kFileFieldOffset + kFileFieldWidth;
        if (!inFileField) {
            ASSERT_EQ(after[at], before[at]) << "byte " << at;
        }
    }
    EXPECT_EQ(hiddenFiles(showFolder()), std::vector<std::string>{});
}

TEST_F(MovedSongsTest, AFoundPathLongerThanTheFieldIsReportedAndKept) {
    // The two folder names, the file name and the slashes between them make 150 + 1 + 60 + 1 + 8 =
    // 220 bytes, past the 200 of the field wherever the test folder lies. Each name stays within
    // the usual 255-byte limit.
    const fs::path deep = showFolder() / std::string(150, 'x') / std::string(60, 'y') / "long.mp3";
    touch(deep);
    writeShow(showPath(), {"C:\\music\\long.mp3"});
    const Bytes before = readFile(showPath());

    const MovedSongs songs = FindMovedSongs(showPath(), songPaths(showPath()));
    ASSERT_EQ(songs.missing.size(), 1u);
    // The path is still handed back although it cannot be stored. It counts under tooLongCount and
    // not under foundCount.
    EXPECT_EQ(songs.missing[0].found, deep.string());
    EXPECT_TRUE(songs.missing[0].tooLong);
    EXPECT_EQ(songs.foundCount(), 0);
    EXPECT_EQ(songs.tooLongCount(), 1);

    std::string error;
    // Having nothing that fits is not an error: the call succeeds and leaves every byte alone.
    ASSERT_TRUE(WriteSongPaths(showPath(), songs.missing, error)) << error;
    EXPECT_EQ(readFile(showPath()), before);
}

TEST_F(MovedSongsTest, AFailedWriteLeavesTheShowAsItWas) {
    touch(showFolder() / "a.mp3");
    writeShow(showPath(), {"D:\\a.mp3"});
    const Bytes before = readFile(showPath());
    struct Case {
        const char* what;
        int row;
        bool holdOpen;
    };
    for (const Case& c : {Case{"show open in the engine", 1, true}}) {
        if (c.holdOpen) {
            ASSERT_TRUE(engine.open(showPath(), "opened"));
        }
        std::string error;
        // Built by hand as a result that could be written: the row holds this stored path and the
        // found file exists. The refusal therefore comes from the open show.
        const std::vector<MovedSong> songs = {
            {c.row, "D:\\a.mp3", (showFolder() / "a.mp3").string(), false, {}}};
        EXPECT_FALSE(WriteSongPaths(showPath(), songs, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // Lets go of the show before its bytes are compared.
        engine.closeAll();
        EXPECT_EQ(readFile(showPath()), before) << c.what;
        EXPECT_EQ(hiddenFiles(showFolder()), std::vector<std::string>{}) << c.what;
    }
}

// The show changed after it was searched: rows moved, and one searched path is gone. A found
// path goes where the searched path stands now, never by the old row number.
TEST_F(MovedSongsTest, AFoundPathGoesOnlyWhereTheSearchedPathStillStands) {
    touch(showFolder() / "a.mp3");
    touch(showFolder() / "b.mp3");
    touch(showFolder() / "valid.mp3");
    writeShow(showPath(), {"D:\\a.mp3", "D:\\b.mp3"});
    // At this point a.mp3 is known as row 1 and b.mp3 as row 2. Both numbers are out of date once
    // the show is rewritten below.
    const MovedSongs songs = FindMovedSongs(showPath(), songPaths(showPath()));
    ASSERT_EQ(songs.foundCount(), 2);
    const std::string valid = (showFolder() / "valid.mp3").string();
    // Meanwhile: a valid song in row 1, a.mp3's row moved to row 3, b.mp3's row gone.
    writeShow(showPath(), {valid, "D:\\other.mp3", "D:\\a.mp3"});
    std::string error;
    std::vector<MovedSong> notWritten;
    // The call succeeds even though one path has no place left; that entry comes back through
    // notWritten. Going by row number would have overwritten the valid song in row 1.
    ASSERT_TRUE(WriteSongPaths(showPath(), songs.missing, error, {}, &notWritten)) << error;
    EXPECT_EQ(songPaths(showPath()),
              (std::vector<std::string>{valid, "D:\\other.mp3", (showFolder() / "a.mp3").string()}));
    ASSERT_EQ(notWritten.size(), 1u);
    EXPECT_EQ(notWritten[0].stored, "D:\\b.mp3");
}

// Thousands of unrelated files around the show, a link back to the show's folder, and two
// songs below it: one at the depth bound, one past it.
TEST_F(MovedSongsTest, TheSearchStopsAtItsBounds) {
    // These 3000 files share the extension but not the name of a missing song, so they use up the
    // entry bound without ever matching.
    for (int f = 0; f < 30; ++f) {
        const fs::path folder = showFolder() / ("folder " + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < 100; ++i) {
            std::ofstream(folder / ("unrelated " + std::to_string(i) + ".mp3"));
        }
    }
    fs::create_directory_symlink(showFolder(), showFolder() / "loop");
    // The folder d is four levels below the show, which is the depth bound; e is a fifth level.
    touch(showFolder() / "a" / "b" / "c" / "d" / "edge.mp3");
    touch(showFolder() / "a" / "b" / "c" / "d" / "e" / "far.mp3");
    writeShow(showPath(), {"D:\\edge.mp3", "D:\\far.mp3"});
    const std::vector<std::string> paths = songPaths(showPath());

    struct Case {
        const char* what;
        SearchBounds bounds;
        bool edgeFound;
        bool cutShort;
        int entriesSeen;  // -1: whole tree
    };
    // Bounds are depth, entries and time. With no time at all 64 entries are still seen, so the
    // clock does not stop the search at its first entry.
    const Case cases[] = {
        {"default bounds", SearchBounds{}, true, false, -1},
        {"500 entries", SearchBounds{4, 500, std::chrono::milliseconds(2000)}, false, true, 500},
        {"no time", SearchBounds{4, 20000, std::chrono::milliseconds(0)}, false, true, 64},
    };
    for (const Case& c : cases) {
        int keptAlive = 0;
        const MovedSongs songs =
            FindMovedSongs(showPath(), paths, {}, c.bounds, [&keptAlive] { ++keptAlive; });
        ASSERT_EQ(songs.missing.size(), 2u) << c.what;
        EXPECT_EQ(!songs.missing[0].found.empty(), c.edgeFound) << c.what;
        EXPECT_EQ(songs.missing[1].found, "") << c.what;
        // Stopping at the depth bound does not count as cut short: the default case misses far.mp3
        // and still expects false. Only running out of entries or time sets it.
        EXPECT_EQ(songs.cutShort, c.cutShort) << c.what;
        if (c.entriesSeen >= 0) {
            EXPECT_EQ(songs.entriesSeen, c.entriesSeen) << c.what;
        } else {
            // At the top 30 folders, the link, the show and a; 30 x 100 files; b, c, d;
            // edge.mp3 and e in d. The link is not followed back into the show's folder.
            EXPECT_EQ(songs.entriesSeen, 33 + 3000 + 3 + 2) << c.what;
        }
    }
}

TEST_F(MovedSongsTest, NamedFoldersAreSearchedWithTheirSubfolders) {
    const fs::path stick = dir.path() / "stick";
    touch(stick / "婚礼" / "入场.mp3");
    writeShow(showPath(), {"D:\\婚礼音乐\\入场.mp3"});
    const auto paths = songPaths(showPath());
    // Without the folder named the song is out of reach, which shows that the find below comes
    // from the extra argument.
    EXPECT_EQ(FindMovedSongs(showPath(), paths).foundCount(), 0);
    const MovedSongs songs = FindMovedSongs(showPath(), paths, {stick.string()});
    ASSERT_EQ(songs.foundCount(), 1);
    EXPECT_EQ(songs.missing[0].found, (stick / "婚礼" / "入场.mp3").string());
}

}  // namespace
}  // namespace ovax::storage
