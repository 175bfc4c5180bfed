// GB18030 at the engine's edge: GBK text keeps its GBK bytes, everything else round-trips.
#include "storage/text_codec.h"

#include <filesystem>
#include <fstream>

#include "storage/file_names.h"
#include "storage/show_document.h"
#include "test_support.h"

namespace ovax::storage::test {
namespace {

TEST(TextCodec, GbkTextGivesGbkBytes) {
    EXPECT_EQ(toStored("环节"), "\xbb\xb7\xbd\xda");
    EXPECT_EQ(toStored("abc 123"), "abc 123");
    EXPECT_EQ(fromStored("\xd0\xc2\xc0\xc9\xb3\xf6\xb3\xa1"), "新郎出场");
}

TEST(TextCodec, TextOutsideGbkRoundTrips) {
    const std::string texts[] = {"/home/é/Müsic/naïve.mp3", "한국어 노래.wav", "🎵 𝄞 song.mp3",
                                 "日本語のうた・ボーカル.wma", "€ ₿"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const std::string stored = toStored(text);
        EXPECT_EQ(stored.find('?'), std::string::npos);
        EXPECT_EQ(fromStored(stored), text);
    }
}

TEST(TextCodec, BrokenInputIsReplacedNotDropped) {
    EXPECT_EQ(fromStored("ab\xbb"), "ab\xEF\xBF\xBD");  // a lead byte left by a cut
    EXPECT_EQ(fromStored("\xff"
                         "x"),
              "\xEF\xBF\xBD"
              "x");
    EXPECT_EQ(toStored("a\xC3"
                       "b"),
              "a?b");  // not UTF-8
    EXPECT_EQ(toStored(""), "");
}

TEST(TextCodec, TextTooLongForItsFieldIsCutBetweenCharacters) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string stored;  // as UTF-8
        bool cut;
    };
    const Case cases[] = {
        {"新郎出场", 20, "新郎出场", false},
        {"一二三四五六七八九十", 20, "一二三四五六七八九十", false},  // exactly 20 bytes
        {"a一二三四五六七八九十", 20, "a一二三四五六七八九", true},   // not 19 and a half
        {"ab一二三四五六七八九十", 20, "ab一二三四五六七八九", true},
        {"🎵🎵🎵🎵🎵🎵", 20, "🎵🎵🎵🎵🎵", true},  // four bytes each in GB18030
        {"abc", 0, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool cut = !c.cut;
        const std::string stored = toStoredWithin(c.text, c.width, &cut);
        EXPECT_LE(stored.size(), c.width);
        EXPECT_EQ(fromStored(stored), c.stored);
        EXPECT_EQ(cut, c.cut);
    }
}

using TextInTables = EngineTest;

TEST_F(TextInTables, APathOutsideGbkIsStoredAndReadBackWhole) {
    const std::string path = dir.file("show.ovx");
    ASSERT_TRUE(WriteShowTemplate(path));
    ASSERT_TRUE(engine.open(path, "tempfile"));
    const std::string audio = "/home/김/音乐/Ça va 🎶.mp3";
    ASSERT_TRUE(engine.addRecord({std::string(), std::string(), toStored(audio)}));
    engine.close("tempfile");
    ASSERT_TRUE(engine.open(path, "opened"));
    EXPECT_EQ(fromStored(engine.readField(std::string_view(FIELD_FILE))), audio);
}

// File names as a host's disk has them, each made at test time: its path goes into a show
// field and back, and the bytes found from the field name the very file. A GBK name reads
// as its characters.
TEST(FileNames, EveryNameComesBackToItsFile) {
    TempDir dir;
    const std::string root = dir.path().string();
    const struct {
        std::string folder;  // inside the test's folder; "" = none
        std::string name;
        std::string shown;  // how the field reads (fromStored) from the folder on; "" = not checked
    } cases[] = {
        {"", "plain.mp3", "/plain.mp3"},
        {"音乐", "婚礼.mp3", "/音乐/婚礼.mp3"},                                            // UTF-8
        {"音乐", "\xBB\xE9\xC0\xF1\xBD\xF8\xD0\xD0\xC7\xFA.mp3", "/音乐/婚礼进行曲.mp3"},  // GBK
        // A GBK folder 音乐 beside the UTF-8 one: the file is in the GBK one.
        {"\xD2\xF4\xC0\xD6", "入场.wav", "/音乐/入场.wav"},
        {"", "\xD0\xA1.mp3", ""},           // GBK 小, also valid UTF-8 (С)
        {"", "\xFF\xFE\x80 \xC3.wav", ""},  // no text in either
        {"", "\xC3\xA9\xBB.wav", ""},       // UTF-8 é, then a stray byte
    };
    for (const auto& c : cases) {
        const std::string folder = c.folder.empty() ? root : root + "/" + c.folder;
        const std::string path = folder + "/" + c.name;
        SCOPED_TRACE(::testing::PrintToString(path));
        std::filesystem::create_directories(folder);
        std::ofstream(path) << "song";

        const std::string text = fileNameText(path);
        const std::string stored = toStored(text);
        EXPECT_EQ(stored.find('?'), std::string::npos);
        const std::string read = fromStoredKeepingBytes(stored);
        EXPECT_EQ(toStored(read), stored);
        EXPECT_EQ(fileNameBytes(read), path);
        if (!c.shown.empty()) {
            EXPECT_EQ(fromStored(stored), root + c.shown);
        }
        // A name that is no text is stored as the file's own bytes.
        if (holdsEscapes(text)) {
            EXPECT_EQ(stored, path);
        }
    }
    // A file not there yet gets a UTF-8 name.
    EXPECT_EQ(fileNameBytes(root + "/新的.ovx"), root + "/新的.ovx");
}

}  // namespace
}  // namespace ovax::storage::test
