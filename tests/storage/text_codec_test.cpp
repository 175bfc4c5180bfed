// GB18030 at the engine's edge: GBK text keeps its GBK bytes, everything else round-trips.
#include "storage/text_codec.h"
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

}  // namespace
}  // namespace ovax::storage::test
