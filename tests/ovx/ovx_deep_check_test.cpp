// ovx check --deep, run as a user runs it: its exit status, its JSON and its cache.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/table_engine.h"

#include "ovx/ovx_run.h"

#ifndef OVX_PROGRAM
#error "OVX_PROGRAM must name the ovx program"
#endif

namespace {

namespace fs = std::filesystem;

using Result = ovax::testing::OvxResult;
using ovax::testing::slurp;

class DeepCheck : public ::testing::Test {
protected:
    DeepCheck() {
        std::string pattern = (fs::temp_directory_path() / "ovx-deep-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        fs::create_directories(home_ / ".config");
    }
    ~DeepCheck() override { fs::remove_all(home_); }

    Result run(const std::vector<std::string>& args, const std::string& env = "") const {
        return ovax::testing::runOvx(home_, OVX_PROGRAM, args,
                                     "XDG_CACHE_HOME='" + (home_ / ".cache").string() + "' " + env);
    }

    // A sine song of seconds at amplitude, as 16-bit stereo WAV.
    std::string song(const std::string& name, int seconds, double amplitude = 0.5) const {
        const std::string path = (home_ / name).string();
        const std::string wave = std::to_string(amplitude) + "*sin(2*PI*440*t)";
        const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i 'aevalsrc=" + wave +
                                    "|" + wave + ":s=44100:d=" + std::to_string(seconds) + "' '" +
                                    path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return path;
    }

    // A show with a row per song (ovx new), then field by number set in row.
    void makeShow(const std::vector<std::string>& songs,
                  const std::vector<std::tuple<int, int, std::string>>& changes = {}) const {
        std::vector<std::string> args{"new", "show.ovx", "--force"};
        args.insert(args.end(), songs.begin(), songs.end());
        ASSERT_EQ(run(args).status, 0) << slurp(home_ / "err.txt");
        if (changes.empty()) {
            return;
        }
        auto& engine = ovax::storage::TableEngine::instance();
        ASSERT_TRUE(engine.open((home_ / "show.ovx").string(), "edit"));
        for (const auto& [row, field, text] : changes) {
            ASSERT_TRUE(engine.goTo(row));
            ASSERT_TRUE(engine.writeField(field, text));
        }
        engine.close("edit");
    }

    fs::path home_;
};

TEST_F(DeepCheck, ExitsOneOnlyWhenARowWillNotPlay) {
    const std::string a = song("a.wav", 4);
    const std::string b = song("b.wav", 4);
    struct Case {
        const char* what;
        std::vector<std::string> songs;
        std::vector<std::tuple<int, int, std::string>> changes;
        int status;
    };
    const Case cases[] = {
        {"every row plays", {a, b}, {}, 0},
        {"a quiet song only warns", {a, song("quiet.wav", 4, 0.001)}, {}, 0},
        {"a missing song", {a, (home_ / "gone.mp3").string()}, {}, 1},
        {"not audio", {a, (home_ / "show.ovx").string()}, {}, 1},
        {"a start point after the song's end", {a, b}, {{2, 6, "00:09"}}, 1},
        {"an end point after the song's end", {a, b}, {{1, 7, "00:30"}}, 1},
        {"an end point before the start point", {a, b}, {{1, 6, "00:03"}, {1, 7, "00:02"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeShow(c.songs, c.changes);
        const Result result = run({"check", "--deep", "show.ovx"});
        EXPECT_EQ(result.status, c.status) << result.out << result.err;
    }
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"check", "--deep"},
                                               {"check", "--deep", "show.ovx", "other.ovx"},
                                               {"check", "--deep", "show.ovx", "--target"},
                                               {"check", "--deep", "show.ovx", "--target", "loud"},
                                               {"check", "--deep", "show.ovx", "--target", "5"},
                                               {"check", "--deep", "show.ovx", "--wide"}}) {
        EXPECT_EQ(run(args).status, 2) << args.back();
    }
}

// The terminal columns at which a line's words start (Chinese characters take two columns).
std::vector<int> wordColumns(const std::string& line) {
    std::vector<int> starts;
    int column = 0;
    bool inWord = false;
    for (const uint c : QString::fromStdString(line).toUcs4()) {
        if (c != ' ' && !inWord) {
            starts.push_back(column);
        }
        inWord = c != ' ';
        column += c >= 0x2E80 ? 2 : 1;
    }
    return starts;
}

// The column at which heading starts in line; -1 when it is not there.
int columnOf(const std::string& line, const std::string& heading) {
    const std::size_t at = line.find(heading);
    return at == std::string::npos ? -1 : wordColumns(line.substr(0, at) + "x").back();
}

// The table's values stand under their headings in Chinese and in English, also after a
// song name too long for its column (cut with "…") and one whose name on disk is in GBK
// (shown as its characters).
TEST_F(DeepCheck, TheTablesColumnsStandUnderTheirHeadingsInEitherLanguage) {
    const std::string gbk = song("\xc4\xe3\xba\xc3.wav", 2);  // 你好 in GBK
    const std::string longName = song("新郎新娘入场的音乐很长很长的文件名.wav", 2);
    makeShow({gbk, longName});
    const struct {
        const char* env;
        std::vector<std::string> headings;  // but the segment's: the rows have none
    } cases[] = {
        {"LC_ALL=C.UTF-8",
         {"No.", "Song", "Status", "Length", "LUFS", "LRA", "dBTP", "At vol.", "Suggested"}},
        {"LC_ALL=zh_CN.UTF-8",
         {"序号", "歌曲", "状态", "长度", "LUFS", "LRA", "dBTP", "按音量", "建议音量"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const Result result = run({"check", "--deep", "show.ovx"}, c.env);
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> lines;
        std::stringstream in(result.out);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        ASSERT_GE(lines.size(), 4u) << result.out;
        std::vector<int> expected;
        for (const std::string& heading : c.headings) {
            expected.push_back(columnOf(lines[1], heading));
        }
        for (const std::size_t row : {2u, 3u}) {
            EXPECT_EQ(wordColumns(lines[row]), expected) << lines[1] << '\n' << lines[row];
        }
        EXPECT_NE(lines[2].find("你好.wav"), std::string::npos) << lines[2];
        EXPECT_NE(lines[3].find("…"), std::string::npos) << lines[3];
    }
}

TEST_F(DeepCheck, JsonHasAnObjectPerRowWithItsKeys) {
    makeShow({song("a.wav", 3), (home_ / "gone.mp3").string()});
    const Result result = run({"check", "--deep", "show.ovx", "--json", "--target", "-23"});
    ASSERT_EQ(result.status, 1) << result.err;
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << result.out;
    ASSERT_TRUE(document.isArray());
    const QJsonArray rows = document.array();
    ASSERT_EQ(rows.size(), 2);
    const QStringList keys{"file",   "length_s",         "lra",           "lufs", "problems", "row",
                           "status", "suggested_volume", "true_peak_dbtp"};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject row = rows[i].toObject();
        QStringList have = row.keys();
        have.sort();
        QStringList want = keys;
        want.sort();
        EXPECT_EQ(have, want);
        EXPECT_EQ(row["row"].toInt(), i + 1);
        EXPECT_TRUE(row["problems"].isArray());
    }
    const QJsonObject good = rows[0].toObject();
    EXPECT_EQ(good["status"].toString(), "ok") << result.out;
    EXPECT_EQ(good["file"].toString().toStdString(), (home_ / "a.wav").string());
    EXPECT_NEAR(good["length_s"].toDouble(), 3.0, 0.01);
    // A 440 Hz sine of amplitude 0.5 on both channels: -9 dBFS RMS a channel, +3 dB for
    // two, less the meter's 0.69 dB: -6.7 LUFS; -23 LUFS needs 10^(-16.3/20) of it.
    EXPECT_NEAR(good["lufs"].toDouble(), -6.7, 0.3);
    EXPECT_NEAR(good["true_peak_dbtp"].toDouble(), -6.0, 0.3);
    EXPECT_TRUE(good["lra"].isDouble());
    EXPECT_NEAR(good["suggested_volume"].toInt(),
                100 * std::pow(10.0, (-23.0 - good["lufs"].toDouble()) / 20.0), 1.0);
    const QJsonObject gone = rows[1].toObject();
    EXPECT_EQ(gone["status"].toString(), "error");
    EXPECT_FALSE(gone["problems"].toArray().isEmpty());
    for (const char* key : {"length_s", "lufs", "lra", "true_peak_dbtp", "suggested_volume"}) {
        EXPECT_TRUE(gone[key].isNull()) << key;
    }
}

// The second check of an unchanged show reads no song again: it is quick, and a song written
// over behind the cache's back (same size, its time put back) still gives the old figures. A
// song written over as usual (a new time) is read again.
TEST_F(DeepCheck, ASecondCheckOfAnUnchangedShowTakesUnderASecond) {
    std::vector<std::string> songs;
    for (int i = 0; i < 8; ++i) {
        songs.push_back(song("song" + std::to_string(i) + ".wav", 60));
    }
    makeShow(songs);
    const Result first = run({"check", "--deep", "show.ovx", "--json"});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto begun = std::chrono::steady_clock::now();
    const Result second = run({"check", "--deep", "show.ovx", "--json"});
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_EQ(second.out, first.out);
    EXPECT_LT(took, std::chrono::seconds(1));

    const fs::path hidden = home_ / "song1.wav";
    const auto time = fs::last_write_time(hidden);
    song("song1.wav", 60, 0.05);
    fs::last_write_time(hidden, time);
    const Result cached = run({"check", "--deep", "show.ovx", "--json"});
    EXPECT_EQ(cached.out, first.out);

    song("song0.wav", 60, 0.05);  // 20 dB quieter, same size
    const Result third = run({"check", "--deep", "show.ovx", "--json"});
    const QJsonArray before = QJsonDocument::fromJson(QByteArray::fromStdString(first.out)).array();
    const QJsonArray after = QJsonDocument::fromJson(QByteArray::fromStdString(third.out)).array();
    ASSERT_EQ(after.size(), 8);
    EXPECT_NEAR(after[0].toObject()["lufs"].toDouble(),
                before[0].toObject()["lufs"].toDouble() - 20.0, 0.5);
    EXPECT_EQ(after[2].toObject(), before[2].toObject());
}

}  // namespace
