// The ovx program, run as a user runs it, with its own home folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/blocking_file.h"

#include "ovx/ovx_run.h"

#ifndef OVX_PROGRAM
#error "OVX_PROGRAM must name the ovx program"
#endif

namespace {

namespace fs = std::filesystem;

using Result = ovax::testing::OvxResult;
using ovax::testing::slurp;

class Ovx : public ::testing::Test {
protected:
    Ovx() {
        std::string pattern = (fs::temp_directory_path() / "ovx-test-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        fs::create_directories(home_ / ".config");
    }
    ~Ovx() override { fs::remove_all(home_); }

    // Runs ovx in the home folder with the given arguments (single-quoted for the shell),
    // with env (NAME=value ...) added to its environment.
    Result run(const std::vector<std::string>& args, const std::string& env = "") const {
        return ovax::testing::runOvx(home_, OVX_PROGRAM, args, env);
    }

    fs::path home_;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// The files are not audio: their 时长 is measured as 00:00.
TEST_F(Ovx, NewWritesRowsThatDumpShows) {
    std::ofstream(home_ / "a.mp3") << "x";
    fs::create_directories(home_ / "음악");
    std::ofstream(home_ / "음악" / "b 🎵.wav") << "x";
    const Result made = run({"new", "show.ovx", "a.mp3", (home_ / "음악" / "b 🎵.wav").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    EXPECT_EQ(fs::file_size(home_ / "show.ovx"), 908u + 2 * 275);

    const Result dump = run({"dump", "show.ovx"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const auto rows = lines(dump.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              "环节名称\t播放提示\t文件位置\t时长\t循环\t起点\t终点\t淡入时间\t淡出时间\t主持音量\t"
              "歌曲音量");
    EXPECT_EQ(rows[1],
              "\t\t" + (home_ / "a.mp3").string() + "\t00:00\t1\t00:00\t00:00\t500\t500\t30\t100");
    EXPECT_EQ(rows[2], "\t\t" + (home_ / "음악" / "b 🎵.wav").string() +
                           "\t00:00\t1\t00:00\t00:00\t500\t500\t30\t100");
}

TEST_F(Ovx, DurationsAndNewMeasureAudioWithTheFixedRate) {
    // 3 s of 44100 Hz stereo is 529200 bytes: 2.98 s at 177780 bytes a second.
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -f lavfi -i 'sine=f=440:d=3' -ac 2 '" +
                           (home_ / "three.wav").string() + "'")
                              .c_str()),
              0);
    const Result measured = run({"durations", "three.wav"});
    ASSERT_EQ(measured.status, 0) << measured.err;
    EXPECT_EQ(measured.out, "00:02\tthree.wav\n");
    // What cannot be measured says why, gets no length, and fails the command; the others
    // are still measured.
    std::filesystem::create_directory(home_ / "folder.mp3");
    std::ofstream(home_ / "text.mp3") << "not audio";
    const Result failed = run({"durations", "gone.mp3", "three.wav", "folder.mp3", "text.mp3"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "00:02\tthree.wav\n");
    EXPECT_NE(failed.err.find("gone.mp3: no such file"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("folder.mp3: a folder"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("text.mp3: not an audio file"), std::string::npos) << failed.err;

    ASSERT_EQ(run({"new", "show.ovx", "three.wav"}).status, 0);
    const auto rows = lines(run({"dump", "show.ovx"}).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].find("three.wav\t00:02\t1\t"), std::string::npos) << rows[1];
}

// A FIFO (as a dead share can look) and a file whose open blocks (as one on a share that
// hangs) hold neither command up: durations fails with the reason within a few seconds,
// and new keeps the row at 00:00 and says why.
TEST_F(Ovx, SongsThatBlockOnOpenDoNotHoldTheCommandsUp) {
    ASSERT_EQ(::mkfifo((home_ / "fifo.mp3").c_str(), 0644), 0);
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -f lavfi -i 'sine=f=440:d=3' -ac 2 '" +
                           (home_ / "stuck.wav").string() + "'")
                              .c_str()),
              0);
    ovax::testing::BlockingFile stuck((home_ / "stuck.wav").string());
    if (!stuck.holding()) {
        GTEST_SKIP() << "this file system takes no file leases, so no open can be made to block";
    }
    using Clock = std::chrono::steady_clock;
    struct Case {
        std::string file;
        std::string why;
    };
    for (const Case& c : {Case{"fifo.mp3", "fifo.mp3: not a regular file"},
                          Case{"stuck.wav", "stuck.wav: did not open within 5 s"}}) {
        const Clock::time_point start = Clock::now();
        const Result measured = run({"durations", c.file});
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << c.file;
        EXPECT_EQ(measured.status, 1) << c.file;
        EXPECT_EQ(measured.out, "") << c.file;
        EXPECT_NE(measured.err.find(c.why), std::string::npos) << measured.err;
    }
    const Clock::time_point start = Clock::now();
    const Result made = run({"new", "show.ovx", "stuck.wav"});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.err.find("stuck.wav: did not open within 5 s"), std::string::npos) << made.err;
    const auto rows = lines(run({"dump", "show.ovx"}).out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[1].find("stuck.wav\t00:00\t1\t"), std::string::npos) << rows[1];
}

TEST_F(Ovx, NewWarnsAboutMissingAudioButKeepsTheRow) {
    const Result made = run({"new", "show.ovx", "gone.mp3"});
    EXPECT_EQ(made.status, 0);
    EXPECT_NE(made.err.find("no such file"), std::string::npos);
    EXPECT_EQ(run({"check", "show.ovx"}).out, "1\n");
}

TEST_F(Ovx, CheckRepairsAndReportsErrorsWithTheEngineCode) {
    ASSERT_EQ(run({"new", "show.ovx", "a.mp3", "b.mp3", "c.mp3"}).status, 0);
    fs::resize_file(home_ / "show.ovx", 908 + 2 * 275 + 100);  // a lost tail
    const Result repaired = run({"check", "show.ovx"});
    EXPECT_EQ(repaired.status, 0);
    EXPECT_EQ(repaired.out, "2\n");
    EXPECT_EQ(fs::file_size(home_ / "show.ovx"), 908u + 2 * 275);

    std::ofstream(home_ / "text.ovx") << "not a table at all, but long enough to hold a header. "
                                         "not a table at all, but long enough to hold a header.";
    const struct {
        const char* file;
        const char* error;
    } cases[] = {{"text.ovx", "-22 指定文件不是数据库文件"}, {"missing.ovx", "-3 指定文件未找到"}};
    for (const auto& c : cases) {
        for (const char* command : {"check", "dump"}) {
            SCOPED_TRACE(std::string(command) + " " + c.file);
            const Result failed = run({command, c.file});
            EXPECT_NE(failed.status, 0);
            EXPECT_EQ(failed.out, "");
            EXPECT_NE(failed.err.find(c.error), std::string::npos) << failed.err;
        }
    }
}

// Messages in English unless the locale is Chinese, found as gettext finds it (LANGUAGE,
// LC_ALL, LC_MESSAGES, then LANG); what dump prints does not change with the language.
TEST_F(Ovx, SpeaksEnglishUnlessTheLocaleIsChinese) {
    ASSERT_EQ(run({"new", "show.ovx", "a.mp3"}).status, 0);
    const std::string dumped = run({"dump", "show.ovx"}).out;
    const struct {
        const char* env;
        const char* error;
    } cases[] = {
        {"LANGUAGE= LC_ALL= LC_MESSAGES=C.UTF-8 LANG=zh_CN.UTF-8", "-3 File not found"},
        {"LANGUAGE= LC_ALL= LC_MESSAGES= LANG=en_GB.UTF-8", "-3 File not found"},
        {"LANGUAGE= LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8", "-3 指定文件未找到"},
        {"LANGUAGE=zh_CN:en LC_ALL= LC_MESSAGES=C.UTF-8", "-3 指定文件未找到"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        const Result failed = run({"check", "missing.ovx"}, c.env);
        EXPECT_NE(failed.status, 0);
        EXPECT_NE(failed.err.find(c.error), std::string::npos) << failed.err;
        EXPECT_EQ(run({"dump", "show.ovx"}, c.env).out, dumped);
    }
}

TEST_F(Ovx, CatalogueIsMadeInTheDocumentsFolderOfTheDesktop) {
    std::ofstream(home_ / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/文档\"\n";
    const Result first = run({"catalogue"});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto names = lines(first.out);
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names[0], "主持人出场");
    EXPECT_EQ(names[27], "感谢来宾");
    const fs::path catalogue = home_ / "文档" / "ovx 文件" / "connection.set";
    ASSERT_TRUE(fs::exists(catalogue));
    EXPECT_EQ(fs::file_size(catalogue), 860u);
    EXPECT_EQ(run({"catalogue"}).out, first.out);  // found, not written again
}

TEST_F(Ovx, HelpListsTheCommandsAndUnknownOnesFail) {
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command : {"new", "dump", "check", "catalogue", "pack", "relink", "render"}) {
        EXPECT_NE(help.out.find(std::string("ovx ") + command), std::string::npos);
    }
    const Result newHelp = run({"new", "--help"});
    EXPECT_EQ(newHelp.status, 0);
    EXPECT_EQ(newHelp.out, help.out);
    EXPECT_FALSE(fs::exists(home_ / "--help"));  // no show written under that name
    // Unknown, missing and wrongly called commands exit 2, as the man page says.
    const std::vector<std::vector<std::string>> misuses = {{"frobnicate"},
                                                           {},
                                                           {"dump"},
                                                           {"check"},
                                                           {"catalogue", "x"},
                                                           {"durations"},
                                                           {"new"},
                                                           {"play"},
                                                           {"play", "a.wav", "--from", "x"},
                                                           {"pack", "show.ovx"},
                                                           {"relink"},
                                                           {"render", "show.ovx"},
                                                           {"render", "s.ovx", "d", "--format", "aac"},
                                                           {"render", "s.ovx", "d", "--rows", "2-1"},
                                                           {"render", "s.ovx", "d", "--gap", "1"}};
    for (const auto& args : misuses) {
        const Result misuse = run(args);
        EXPECT_EQ(misuse.status, 2) << (args.empty() ? "(none)" : args[0]) << ' ' << misuse.err;
    }
}

// Every command of the help is in the man page and the bash completion.
TEST_F(Ovx, ManPageAndCompletionKnowEveryCommand) {
    const auto read = [](const char* name) { return slurp(fs::path(OVAX_SOURCE_DIR) / name); };
    const std::string man = read("assets/man/ovx.1.in");
    const std::string completion = read("assets/completion/ovx");
    ASSERT_FALSE(man.empty());
    ASSERT_FALSE(completion.empty());
    const Result help = run({"--help"});
    std::stringstream lines(help.out);
    std::string line;
    int commands = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("  ovx ", 0) != 0 || line.rfind("  ovx --", 0) == 0) {
            continue;
        }
        const std::string command = line.substr(6, line.find(' ', 6) - 6);
        ++commands;
        const bool inMan = man.find(".BI \"" + command + " ") != std::string::npos ||
                           man.find(".B " + command + "\n") != std::string::npos;
        EXPECT_TRUE(inMan) << command;
        // The words of: local commands="new dump ..."
        const std::size_t open = completion.find("local commands=\"") + 16;
        const std::string offered =
            " " + completion.substr(open, completion.find('"', open) - open) + " ";
        EXPECT_NE(offered.find(" " + command + " "), std::string::npos) << command;
    }
    EXPECT_EQ(commands, 10);
}

// 文件位置 of every record, from ovx dump.
std::vector<std::string> songPaths(const std::string& dumped) {
    std::vector<std::string> paths;
    const auto rows = lines(dumped);
    for (std::size_t r = 1; r < rows.size(); ++r) {
        std::stringstream fields(rows[r]);
        std::string field;
        for (int f = 0; f < 3; ++f) {
            std::getline(fields, field, '\t');
        }
        paths.push_back(field);
    }
    return paths;
}

// A show with songs from two folders (two of them with one name) and one that is gone:
// packed, the pack moved elsewhere, then relinked where it landed.
TEST_F(Ovx, PackThenRelinkAfterMovingFindsEverySong) {
    for (const char* song : {"music/入场.mp3", "music/same.mp3", "other/same.mp3"}) {
        fs::create_directories((home_ / song).parent_path());
        std::ofstream(home_ / song) << song;
    }
    fs::create_directories(home_ / "src");
    ASSERT_EQ(run({"new", "src/婚礼.ovx", "music/入场.mp3", "music/same.mp3", "other/same.mp3",
                   "gone.mp3"})
                  .status,
              0);
    const std::string original = slurp(home_ / "src" / "婚礼.ovx");

    const Result packed = run({"pack", "src/婚礼.ovx", "packed"});
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_NE(packed.out.find("missing: row 4: " + (home_ / "gone.mp3").string()),
              std::string::npos)
        << packed.out;
    EXPECT_NE(packed.out.find("3 copied, 1 missing"), std::string::npos) << packed.out;
    const fs::path songs = home_ / "packed" / "歌曲";
    EXPECT_EQ(songPaths(run({"dump", "packed/婚礼.ovx"}).out),
              (std::vector<std::string>{
                  (songs / "入场.mp3").string(), (songs / "same.mp3").string(),
                  (songs / "same (2).mp3").string(), (home_ / "gone.mp3").string()}));
    EXPECT_EQ(slurp(songs / "same (2).mp3"), "other/same.mp3");
    EXPECT_EQ(slurp(home_ / "src" / "婚礼.ovx"), original);
    EXPECT_EQ(slurp(home_ / "music" / "same.mp3"), "music/same.mp3");

    fs::create_directories(home_ / "stick");
    fs::rename(home_ / "packed", home_ / "stick" / "婚礼");
    const fs::path moved = home_ / "stick" / "婚礼";
    const std::string beforeRelink = slurp(moved / "婚礼.ovx");
    const Result dry = run({"relink", "stick/婚礼/婚礼.ovx", "--dry-run"});
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("row 3: " + (songs / "same (2).mp3").string() + " -> " +
                           (moved / "歌曲" / "same (2).mp3").string()),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("row 4: " + (home_ / "gone.mp3").string() + ": not found"),
              std::string::npos)
        << dry.out;
    EXPECT_NE(dry.out.find("4 missing, 3 found (dry run"), std::string::npos) << dry.out;
    EXPECT_EQ(slurp(moved / "婚礼.ovx"), beforeRelink);

    const Result relinked = run({"relink", "stick/婚礼/婚礼.ovx"});
    ASSERT_EQ(relinked.status, 0) << relinked.err;
    EXPECT_EQ(songPaths(run({"dump", "stick/婚礼/婚礼.ovx"}).out),
              (std::vector<std::string>{
                  (moved / "歌曲" / "入场.mp3").string(), (moved / "歌曲" / "same.mp3").string(),
                  (moved / "歌曲" / "same (2).mp3").string(), (home_ / "gone.mp3").string()}));
}

TEST_F(Ovx, PackRefusesWhatWouldLoseAFile) {
    std::ofstream(home_ / "a.mp3") << "a";
    ASSERT_EQ(run({"new", "show.ovx", "a.mp3"}).status, 0);
    fs::create_directories(home_ / "full");
    std::ofstream(home_ / "full" / "keep.txt") << "keep";
    std::ofstream(home_ / "not a folder") << "x";
    const std::string show = slurp(home_ / "show.ovx");
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"pack", "show.ovx", "full"}, "is not empty"},
        {{"pack", "show.ovx", ".", "--force"}, "would replace"},
        {{"pack", "show.ovx", "not a folder"}, "is not a folder"},
        {{"pack", "gone.ovx", "out"}, "指定文件未找到"},
        {{"pack", "show.ovx"}, "usage"},
    };
    for (const auto& c : cases) {
        const Result refused = run(c.args);
        EXPECT_NE(refused.status, 0) << c.error;
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
    }
    EXPECT_EQ(slurp(home_ / "show.ovx"), show);
    EXPECT_FALSE(fs::exists(home_ / "full" / "show.ovx"));
    const Result forced = run({"pack", "show.ovx", "full", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(slurp(home_ / "full" / "keep.txt"), "keep");
    EXPECT_EQ(slurp(home_ / "full" / "歌曲" / "a.mp3"), "a");
}

std::string makeTone(const fs::path& path, const std::string& options = "") {
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i 'sine=f=440:d=1.5' " +
                                options + " '" + path.string() + "'";
    return std::system(command.c_str()) == 0 ? path.string() : std::string();
}

// The text field 文件位置 (offset 44, 200 bytes) of record n, up to its first zero byte.
std::string storedPath(const std::string& show, int n) {
    const std::string field = show.substr(908 + (n - 1) * 275 + 44, 200);
    return field.substr(0, field.find('\0'));
}

// What hosts really hand to ovx new: names from a Windows archive (GBK bytes), a name that
// is no text, a folder and a device named like songs, a link that loops, a missing file.
// Every row is kept with its bytes, each odd one is named for what it is, and the show
// is written.
TEST_F(Ovx, NewTakesTheFilesAHostReallyHas) {
    const std::string gbk = (home_ / "\xBB\xE9\xC0\xF1\xBD\xF8\xD0\xD0\xC7\xFA.wav").string();
    const std::string bad = (home_ / "\xFF\xFE\x80 \xC3.wav").string();
    ASSERT_FALSE(makeTone(gbk).empty());
    ASSERT_FALSE(makeTone(bad).empty());
    fs::create_directories(home_ / "folder.mp3");
    fs::create_symlink(home_ / "loop.mp3", home_ / "loop.mp3");
    const struct {
        std::string path;
        std::string told;  // "" = nothing
        std::string duration;
    } cases[] = {
        {gbk, "", "00:01"},
        {bad, "", "00:01"},
        {(home_ / "folder.mp3").string(), "not a regular file: " + (home_ / "folder.mp3").string(),
         "00:00"},
        {"/dev/zero", "not a regular file: /dev/zero", "00:00"},
        {(home_ / "loop.mp3").string(), "cannot read " + (home_ / "loop.mp3").string() + ": ",
         "00:00"},
        {(home_ / "gone.mp3").string(), "no such file: " + (home_ / "gone.mp3").string(), "00:00"},
    };
    std::vector<std::string> args = {"new", "show.ovx"};
    for (const auto& c : cases) {
        args.push_back(c.path);
    }
    const Result made = run(args);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string show = slurp(home_ / "show.ovx");
    ASSERT_EQ(show.size(), 908u + 6 * 275);
    const auto dumped = lines(run({"dump", "show.ovx"}).out);
    ASSERT_EQ(dumped.size(), 7u);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(storedPath(show, int(i) + 1), cases[i].path);  // its very bytes
        EXPECT_NE(dumped[i + 1].find('\t' + cases[i].duration + '\t'), std::string::npos)
            << dumped[i + 1];
        if (!cases[i].told.empty()) {
            EXPECT_NE(made.err.find(cases[i].told), std::string::npos) << made.err;
        } else {
            EXPECT_EQ(made.err.find(cases[i].path), std::string::npos) << made.err;
        }
    }
    EXPECT_EQ(made.err.find("/dev/zero: no such"), std::string::npos);
    // The GBK name reads as its characters.
    EXPECT_NE(dumped[1].find((home_ / "婚礼进行曲.wav").string()), std::string::npos) << dumped[1];
}

// Songs whose names are not UTF-8 (GBK bytes from a Windows archive, damaged bytes) are
// copied by pack under their very names, and the packed show names those copies.
TEST_F(Ovx, PackCopiesSongsWhoseNamesAreNotUtf8) {
    const std::vector<std::string> names = {"\xBB\xE9\xC0\xF1\xBD\xF8\xD0\xD0\xC7\xFA.mp3",
                                            "\xFF\xFE\x80 \xC3.mp3"};
    std::vector<std::string> args = {"new", "show.ovx"};
    for (const std::string& name : names) {
        std::ofstream(home_ / name) << "song " << name;
        args.push_back((home_ / name).string());
    }
    ASSERT_EQ(run(args).status, 0);
    const Result packed = run({"pack", "show.ovx", "packed"});
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_NE(packed.out.find("2 copied, 0 missing"), std::string::npos) << packed.out;
    const std::string show = slurp(home_ / "packed" / "show.ovx");
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path copy = home_ / "packed" / "歌曲" / names[i];
        EXPECT_EQ(slurp(copy), "song " + names[i]);
        EXPECT_TRUE(storedPath(show, int(i) + 1).ends_with("/" + names[i]));
        fs::remove(home_ / names[i]);
    }
    // With the originals gone, every row of the packed show still names a file.
    const Result checked = run({"relink", "packed/show.ovx", "--dry-run"});
    ASSERT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find("0 missing"), std::string::npos) << checked.out;
}

// A show is written whole or not at all: with the disk full part way, the show that was
// there stays byte for byte and nothing half-written is left beside it.
TEST_F(Ovx, NewWritesTheShowWholeOrNotAtAll) {
    ASSERT_EQ(run({"new", "show.ovx", "a.mp3"}).status, 0);
    const std::string before = slurp(home_ / "show.ovx");
    const std::string command = "cd '" + home_.string() + "' && trap '' XFSZ && ulimit -f 2 && '" +
                                OVX_PROGRAM +
                                "' new --force show.ovx a.mp3 b.mp3 c.mp3 d.mp3 >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_NE(slurp(home_ / "err.txt").find("no show was written"), std::string::npos)
        << slurp(home_ / "err.txt");
    EXPECT_EQ(slurp(home_ / "show.ovx"), before);
    for (const auto& entry : fs::directory_iterator(home_)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "show.ovx" || name == ".config" || name == "out.txt" ||
                    name == "err.txt")
            << name;
    }
}

// A four-hour mix: more bytes than 32 bits count. 14400 s of 44100 Hz frames are
// 2540160000 bytes, 238:08 at the fixed 177780 bytes a second.
TEST_F(Ovx, AFourHourSongHasItsLength) {
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i anullsrc=r=8000:cl=mono -t "
                           "14400 -c:a libmp3lame -b:a 8k '" +
                           (home_ / "long.mp3").string() + "'")
                              .c_str()),
              0);
    const Result measured = run({"durations", "long.mp3"});
    ASSERT_EQ(measured.status, 0) << measured.err;
    EXPECT_EQ(measured.out, "238:08\tlong.mp3\n");
}

// One flipped byte in the header (the record length) leaves no whole record: the open's
// repair empties the table, but the file as it was is kept beside it, and ovx check says so.
TEST_F(Ovx, CheckKeepsACopyBeforeARepairThatDropsRecords) {
    ASSERT_EQ(run({"new", "show.ovx", "a.mp3", "b.mp3", "c.mp3"}).status, 0);
    std::string damaged = slurp(home_ / "show.ovx");
    damaged[25] = char(damaged[25] ^ 0x10);
    std::ofstream(home_ / "show.ovx", std::ios::binary | std::ios::trunc) << damaged;

    const Result checked = run({"check", "show.ovx"});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, "0\n");
    EXPECT_EQ(fs::file_size(home_ / "show.ovx"), 908u);
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(home_)) {
        if (entry.path().filename().string().starts_with("show.修复前-")) {
            copies.push_back(entry.path());
        }
    }
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].extension(), ".ovx");
    EXPECT_EQ(slurp(copies[0]), damaged);
    EXPECT_NE(checked.err.find("表头记有 3 条记录，修复后保留 0 条"), std::string::npos)
        << checked.err;
    EXPECT_NE(checked.err.find(copies[0].string()), std::string::npos) << checked.err;

    // A table whose count matches its records is opened without a copy or a word.
    const Result again = run({"check", "show.ovx"});
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(home_), fs::directory_iterator()), 5);
}

// FFmpeg is loaded at the first use of the audio engine; a broken installation ends the
// program with a report that names the library.
TEST_F(Ovx, AudioLibraryThatCannotBeLoadedIsNamed) {
    fs::create_directories(home_ / "lib");
    std::ofstream(home_ / "lib" / "libavcodec.so.59") << "not a library";
    std::ofstream(home_ / "a.wav") << "x";
    const Result result =
        run({"durations", "a.wav"}, "LD_LIBRARY_PATH='" + (home_ / "lib").string() + "'");
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.err.find("the audio backend cannot be loaded"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("libavcodec.so.59"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST_F(Ovx, VersionIsThePlayersVersion) {
    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "ovx (Ovax Media Player) 2.6\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
