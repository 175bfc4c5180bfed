// ovx render on a show of songs made at test time: the files it writes, their names, tags
// and lengths, the mix, what it says of songs it cannot render and what it refuses.
#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ovx/ovx_run.h"
#include "player/show_fixture.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a temporary home folder that holds its songs, its show and the output, and that
// is deleted with the fixture. A test makes tones with song(), passes their paths to writeShow(),
// runs the program through run(), then checks the files with probe() and seconds(). Relative names
// given to ovx resolve inside home_, because the command changes to that folder first.
class OvxRender : public ::testing::Test {
protected:
    OvxRender() {
        std::string pattern = (fs::temp_directory_path() / "ovx-render-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
        // writable buffer.
        home_ = ::mkdtemp(pattern.data());
        fs::create_directories(home_ / ".config");
    }
    ~OvxRender() override { fs::remove_all(home_); }

    ovax::testing::OvxResult run(const std::vector<std::string>& args) const {
        return ovax::testing::runOvx(home_, OVX_PROGRAM, args);
    }
    // A tone of seconds as an MP3; its path.
    std::string song(const std::string& name, int seconds) const {
        // The path is put between single quotes for the shell, so name must not contain one.
        const fs::path path = home_ / name;
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i 'sine=f=440:d=" +
                                    std::to_string(seconds) + "' -ac 2 -c:a libmp3lame '" +
                                    path.string() + "'";
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return path.string();
    }
    // What ffprobe says of a file: one value of the format or the stream.
    std::string probe(const fs::path& file, const std::string& entry) const {
        // Kept in home_ and not beside the rendered files, so that it does not add to the count of
        // files in the output folder.
        const fs::path out = home_ / "probe.txt";
        // nw=1:nk=1 drops the section wrappers and the keys, leaving each value bare on its own
        // line.
        const std::string command = "ffprobe -v error -show_entries " + entry +
                                    " -of default=nw=1:nk=1 '" + file.string() + "' > '" +
                                    out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << file;
        std::string text = ovax::testing::slurp(out);
        while (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        return text;
    }
    double seconds(const fs::path& file) const {
        // atof gives 0 for text that is no number, so a failed probe shows up as a wrong length
        // and not as an exception.
        return std::atof(probe(file, "format=duration").c_str());
    }
    // Rows of 00:04 with quick fades: a pass ends at 3 of the player's seconds.
    void writeShow(const std::vector<std::vector<QString>>& rows) const {
        // Each row needs four texts: name, cue, song path and loop count. The fifth column takes
        // the loop count, after the fixed length 00:04.
        std::vector<ovax::testing::RowTexts> texts;
        for (const auto& r : rows) {
            texts.push_back({r[0], r[1], r[2], "00:04", r[3], "00:00", "00:00", "100", "100", "30",
                             "100"});
        }
        // A failure here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(ovax::testing::writeShow(QString::fromStdString((home_ / "婚礼.ovx").string()),
                                             texts));
    }

    fs::path home_;
};

// The player counts 177780 bytes as a second, while 44100 Hz 16-bit stereo really has 44100 * 2 *
// 2 = 176400, so 3 player seconds last about 3.024 real ones.
constexpr double kPlayerSecond = 177780.0 / 176400.0;

TEST_F(OvxRender, EachRowToAFileNamedAndTaggedWithTheMixOfThemAll) {
    const QString a = QString::fromStdString(song("a.mp3", 5));
    const QString b = QString::fromStdString(song("b.mp3", 5));
    writeShow({{"新郎入场", "请新郎上台", a, "1"},
               {"交换戒指/誓言", "", b, "2"},
               {"退场", "", QString::fromStdString((home_ / "gone.mp3").string()), "1"}});
    const auto rendered =
        run({"render", "婚礼.ovx", "out", "--mix", "all.flac", "--gap", "2"});
    // The missing song is named and skipped, and the exit status says so.
    EXPECT_EQ(rendered.status, 1) << rendered.err;
    EXPECT_NE(rendered.out.find("missing: row 3: " + (home_ / "gone.mp3").string()),
              std::string::npos)
        << rendered.out;
    EXPECT_NE(rendered.out.find("rendered 2 of 3 rows"), std::string::npos) << rendered.out;
    const fs::path first = home_ / "out" / "01 新郎入场.flac";
    // The slash cannot stand in a file name and becomes an underscore; the title tag checked below
    // keeps it.
    const fs::path second = home_ / "out" / "02 交换戒指_誓言.flac";
    ASSERT_TRUE(fs::exists(first)) << rendered.out;
    ASSERT_TRUE(fs::exists(second)) << rendered.out;
    // Just the two songs: the missing row leaves no file, and the mix goes to home_.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_ / "out"), fs::directory_iterator()), 2);
    EXPECT_EQ(probe(first, "format_tags=title"), "新郎入场");
    EXPECT_EQ(probe(first, "format_tags=comment"), "请新郎上台");
    EXPECT_EQ(probe(first, "format_tags=song"), "a.mp3");
    EXPECT_EQ(probe(second, "format_tags=title"), "交换戒指/誓言");
    // A pass: to 3 player seconds, then the 100 ms fade-out.
    const double pass = 3 * kPlayerSecond + 0.1;
    EXPECT_NEAR(seconds(first), pass, 0.03);
    // Row 2 loops twice and each pass has its own fade-out: 2 * 3.1235 = 6.247 s.
    EXPECT_NEAR(seconds(second), 2 * pass, 0.03);
    // Three passes and one gap, 9.37 + 2 = 11.37 s: the gap falls between rows, not between the
    // passes of a row, and the missing row adds none.
    EXPECT_NEAR(seconds(home_ / "all.flac"), 3 * pass + 2.0, 0.05);
}

TEST_F(OvxRender, EveryFormatTheBuildEncodes) {
    writeShow({{"开场", "", QString::fromStdString(song("a.mp3", 5)), "1"}});
    struct Case {
        const char* format;
        const char* codec;
    };
    for (const Case c : {Case{"wav", "pcm_s16le"}, Case{"mp3", "mp3"}, Case{"ogg", "vorbis"},
                         Case{"flac", "flac"}}) {
        SCOPED_TRACE(c.format);
        const std::string folder = std::string("out-") + c.format;
        const auto rendered = run({"render", "婚礼.ovx", folder, "--format", c.format});
        ASSERT_EQ(rendered.status, 0) << rendered.err;
        // The format's name is also the file's extension.
        const fs::path file = home_ / folder / (std::string("01 开场.") + c.format);
        ASSERT_TRUE(fs::exists(file)) << rendered.out;
        EXPECT_EQ(probe(file, "stream=codec_name"), c.codec);
        EXPECT_EQ(probe(file, "stream=sample_rate"), "44100");
        // A wider margin than for FLAC alone: MP3 is stored in whole frames of 1152 samples, about
        // 26 ms each at 44100 Hz.
        EXPECT_NEAR(seconds(file), 3 * kPlayerSecond + 0.1, 0.06);
        // Ogg keeps its comments with the stream.
        EXPECT_EQ(probe(file, "format_tags=title:stream_tags=title"), "开场");
    }
}

TEST_F(OvxRender, RefusesAFolderThatIsNotEmptyUnlessForced) {
    writeShow({{"开场", "", QString::fromStdString(song("a.mp3", 5)), "1"},
               {"致辞", "", QString::fromStdString(song("b.mp3", 5)), "1"}});
    fs::create_directories(home_ / "out");
    // The temporary stream closes at the end of the statement, so the text is on disk before ovx
    // runs.
    std::ofstream(home_ / "out" / "keep.txt") << "mine";
    const auto refused = run({"render", "婚礼.ovx", "out"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is not empty"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(home_ / "out" / "01 开场.flac"));
    // A folder that does not exist yet, so the refusal can only come from the row number; the show
    // has rows 1 and 2.
    const auto noRow = run({"render", "婚礼.ovx", "other", "--rows", "3"});
    EXPECT_EQ(noRow.status, 1);
    EXPECT_NE(noRow.err.find("no row 3"), std::string::npos) << noRow.err;
    // Forced, and only row 2: the file of its own and nothing of row 1.
    const auto forced = run({"render", "婚礼.ovx", "out", "--force", "--rows", "2"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // The number in the name is the row's place in the show, so it stays 02 though this is the
    // only file rendered.
    EXPECT_TRUE(fs::exists(home_ / "out" / "02 致辞.flac"));
    EXPECT_FALSE(fs::exists(home_ / "out" / "01 开场.flac"));
    // Forcing writes into the folder without clearing what was there.
    EXPECT_EQ(ovax::testing::slurp(home_ / "out" / "keep.txt"), "mine");
}

}  // namespace
