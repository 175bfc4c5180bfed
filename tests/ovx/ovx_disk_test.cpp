// ovx leaves the user's files as the user asked: no show written over a song, no rewrite
// of a show the player has open or of a write-protected one, a link stays a link, a full
// disk is named as one, and what pack says is packed is on the disk. Each case compares the
// files before and after.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "storage/file_identity.h"
#include "storage/player_hold.h"

#include "ovx/ovx_run.h"

#ifndef OVX_PROGRAM
#error "OVX_PROGRAM must name the ovx program"
#endif

namespace {

namespace fs = std::filesystem;

using Result = ovax::testing::OvxResult;
using ovax::testing::slurp;

// The ovx that the cases run: the built one, or, for the ordinary user of the permission
// cases, a copy in a folder of the temp folder that any user may read, since the build
// tree may lie where that user cannot go (under /root).
const std::string& ovxProgram() {
    static const std::string program = [] {
        if (::geteuid() != 0) {
            return std::string(OVX_PROGRAM);
        }
        std::string pattern = (fs::temp_directory_path() / "ovx-program-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return std::string(OVX_PROGRAM);
        }
        static const fs::path folder = pattern;
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        fs::copy_file(OVX_PROGRAM, folder / "ovx");
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return (folder / "ovx").string();
    }();
    return program;
}

// A text of strace with its escapes (\ooo, \xhh, \n, \", ...) turned back into bytes.
std::string unescaped(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char next = text[++i];
        if (next >= '0' && next <= '7') {
            int value = 0;
            for (int d = 0; d < 3 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++d) {
                value = value * 8 + (text[i++] - '0');
            }
            --i;
            bytes += char(value);
        } else if (next == 'x' && i + 2 < text.size()) {
            bytes += char(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        }
    }
    return bytes;
}

// Of a trace by strace -y of the calls below, the files and folders that were written (a
// write, a file made, a name made, changed or removed in a folder) and not synced by a
// successful fsync after their last change.
constexpr const char* kWriteCalls =
    "openat,write,pwrite64,writev,copy_file_range,sendfile,ftruncate,fallocate,rename,"
    "renameat,renameat2,mkdir,mkdirat,unlink,unlinkat,fsync,fdatasync";

std::set<std::string> notSyncedAfterTheirLastChange(const std::string& trace) {
    std::set<std::string> dirty;
    const auto changedIn = [&](const std::string& path) {
        dirty.insert(fs::path(path).parent_path().string());
    };
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('(');
        const std::size_t result = line.rfind(" = ");  // strace pads before it
        if (open == std::string::npos || result == std::string::npos ||
            line.compare(result + 3, 2, "-1") == 0) {
            continue;  // failed calls change nothing
        }
        const std::size_t space = line.rfind(' ', open);  // after the process id
        const std::string call = line.substr(space + 1, open - space - 1);
        std::vector<std::string> texts;  // "..." arguments
        std::vector<std::string> fds;    // the paths of 3</path> and the like
        for (std::size_t i = open; i < line.size(); ++i) {
            if (line[i] == '"') {
                std::size_t end = i + 1;
                while (end < line.size() && line[end] != '"') {
                    end += line[end] == '\\' ? 2 : 1;
                }
                texts.push_back(unescaped(std::string_view(line).substr(i + 1, end - i - 1)));
                i = end;
            } else if (line[i] == '<') {
                const std::size_t end = line.find('>', i);
                fds.push_back(unescaped(std::string_view(line).substr(i + 1, end - i - 1)));
                i = end;
            }
        }
        if ((call == "write" || call == "pwrite64" || call == "writev" || call == "ftruncate" ||
             call == "fallocate" || call == "sendfile") &&
            !fds.empty()) {
            dirty.insert(fds[0]);
        } else if (call == "copy_file_range" && fds.size() >= 2) {
            dirty.insert(fds[1]);
        } else if (call == "openat" && line.find("O_CREAT") != std::string::npos) {
            dirty.insert(fds.back());
            changedIn(fds.back());
        } else if ((call == "mkdir" || call == "mkdirat") && !texts.empty()) {
            dirty.insert(texts[0]);
            changedIn(texts[0]);
        } else if (call.starts_with("rename") && texts.size() == 2) {
            if (dirty.erase(texts[0]) > 0) {
                dirty.insert(texts[1]);
            }
            changedIn(texts[0]);
            changedIn(texts[1]);
        } else if (call.starts_with("unlink") && !texts.empty()) {
            dirty.erase(texts[0]);
            changedIn(texts[0]);
        } else if ((call == "fsync" || call == "fdatasync") && !fds.empty()) {
            dirty.erase(fds[0]);
        }
    }
    return dirty;
}

class OvxDisk : public ::testing::Test {
protected:
    OvxDisk() {
        std::string pattern = (fs::temp_directory_path() / "ovx-disk-XXXXXX").string();
        home_ = ::mkdtemp(pattern.data());
        // Reachable by the ordinary user of the permission cases.
        fs::permissions(home_, fs::perms::all);
        fs::create_directories(home_ / ".config");
        fs::permissions(home_ / ".config", fs::perms::all);
    }
    ~OvxDisk() override {
        if (!mounted_.empty()) {
            ::umount(mounted_.c_str());
        }
        fs::remove_all(home_);
    }

    // Runs ovx in the home folder; asUser runs it as the user nobody (when we are root);
    // under, a command line that runs it (strace ...).
    Result run(const std::vector<std::string>& args, bool asUser = false,
               const std::string& under = {}) const {
        std::string prefix;
        if (asUser && ::geteuid() == 0) {
            prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        }
        return ovax::testing::runOvx(
            home_, ovxProgram(), args,
            "XDG_RUNTIME_DIR='" + home_.string() + "' ASAN_OPTIONS=detect_leaks=0", prefix + under);
    }

    fs::path file(const std::string& name, const std::string& bytes = "x") const {
        const fs::path path = home_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A show in the home folder whose row 1 names a song that is gone; the song itself
    // lies in 歌曲/. Row 2 names a song that is where it says.
    fs::path showWithAMovedSong(const std::string& name = "show.ovx") {
        const fs::path gone = file("old/入场.mp3");
        const fs::path here = file("here/退场.mp3");
        const Result made = run({"new", name, gone.string(), here.string()});
        EXPECT_EQ(made.status, 0) << made.err;
        fs::remove_all(home_ / "old");
        file("歌曲/入场.mp3");
        return home_ / name;
    }

    std::string dump(const fs::path& show) const {
        const Result dumped = run({"dump", show.string()});
        EXPECT_EQ(dumped.status, 0) << dumped.err;
        return dumped.out;
    }

    fs::path home_;
    std::string mounted_;
};

TEST_F(OvxDisk, NewRefusesAnExistingFileUnlessForced) {
    const std::string song = "ID3\x04" + std::string(125, '\x55');
    const fs::path target = file("typo/入场.mp3", song);
    file("typo/退场.mp3");
    const Result refused = run({"new", target.string(), (home_ / "typo/退场.mp3").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("exists"), std::string::npos) << refused.err;
    EXPECT_EQ(slurp(target), song);

    const Result forced = run({"new", target.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(fs::file_size(target), 908u);
}

TEST_F(OvxDisk, RelinkNamesAFolderThatDoesNotExist) {
    const fs::path show = showWithAMovedSong();
    const std::string before = slurp(show);
    const Result result = run({"relink", show.string(), (home_ / "U盘").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find((home_ / "U盘").string() + ": no such folder"), std::string::npos)
        << result.err;
    EXPECT_EQ(slurp(show), before);
}

// Of several files of the song's name, the one in the folder the show names wins, even
// when another lies nearer the show; the others are named.
TEST_F(OvxDisk, RelinkPrefersTheFileInTheFoldersTheShowNames) {
    const fs::path gone = file("old/婚礼/入场.mp3");
    ASSERT_EQ(run({"new", "show.ovx", gone.string()}).status, 0);
    fs::remove_all(home_ / "old");
    const fs::path nearer = file("其他/入场.mp3");
    const fs::path named = file("备份/婚礼/入场.mp3");
    const fs::path show = home_ / "show.ovx";
    for (int trial = 0; trial < 2; ++trial) {
        const Result dry = run({"relink", show.string(), "--dry-run"});
        ASSERT_EQ(dry.status, 0) << dry.err;
        EXPECT_NE(dry.out.find(" -> " + named.string() + "\n"), std::string::npos) << dry.out;
        EXPECT_NE(dry.out.find("also " + nearer.string()), std::string::npos) << dry.out;
    }
    const Result result = run({"relink", show.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string rows = dump(show);
    EXPECT_NE(rows.find(named.string()), std::string::npos) << rows;
    EXPECT_EQ(rows.find(nearer.string()), std::string::npos) << rows;
}

TEST_F(OvxDisk, RelinkThroughALinkRewritesTheFileItNames) {
    const fs::path real = showWithAMovedSong("real.ovx");
    const fs::path link = home_ / "link.ovx";
    fs::create_symlink("real.ovx", link);
    const Result result = run({"relink", link.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real.ovx");
    EXPECT_NE(dump(real).find((home_ / "歌曲/入场.mp3").string()), std::string::npos);
}

TEST_F(OvxDisk, RewritesOfAShowOpenInThePlayerAreRefusedWithoutForce) {
    const fs::path show = showWithAMovedSong();
    const std::string before = slurp(show);
    ::setenv("XDG_RUNTIME_DIR", home_.c_str(), 1);
    // The lock the player takes when it opens a show (tests/player holds the real one).
    ovax::storage::PlayerHold hold =
        ovax::storage::PlayerHold::take(ovax::storage::IdentityOf(show.string()));
    ASSERT_TRUE(hold);
    const Result refused = run({"relink", show.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("open in Ovax Media Player"), std::string::npos) << refused.err;
    EXPECT_EQ(slurp(show), before);
    const Result forced = run({"relink", show.string(), "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(dump(show).find((home_ / "歌曲/入场.mp3").string()), std::string::npos);
    hold.release();
    EXPECT_FALSE(ovax::storage::IsOpenInPlayer(show.string()));
}

TEST_F(OvxDisk, AWriteProtectedShowIsNotRewrittenForAnOrdinaryUser) {
    const fs::path show = showWithAMovedSong();
    ASSERT_EQ(::chown(show.c_str(), 65534, 65534), 0);
    fs::permissions(show, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = slurp(show);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"relink", show.string()},
          std::vector<std::string>{"new", show.string(), "--force"}}) {
        const Result refused = run(args, true);
        EXPECT_EQ(refused.status, 1) << args[0] << ": " << refused.out;
        EXPECT_NE(refused.err.find("只读"), std::string::npos) << refused.err;
        EXPECT_EQ(slurp(show), before) << args[0];
        EXPECT_EQ(fs::status(show).permissions(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    // The same user may rewrite it once it is writable again: the refusal was the mode.
    fs::permissions(show, fs::perms::owner_write, fs::perm_options::add);
    const Result allowed = run({"relink", show.string()}, true);
    EXPECT_EQ(allowed.status, 0) << allowed.err;
}

TEST_F(OvxDisk, PackWithForceNamesTheFilesItReplaced) {
    const fs::path song = file("songs/a.wav", "RIFF");
    ASSERT_EQ(run({"new", "show.ovx", song.string()}).status, 0);
    ASSERT_EQ(run({"pack", "show.ovx", "out"}).status, 0);
    const Result first = run({"pack", "show.ovx", "out"});
    EXPECT_EQ(first.status, 1) << "a folder that is not empty needs --force";
    const Result forced = run({"pack", "show.ovx", "out", "--force"});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.out.find("replaced: " + (home_ / "out/歌曲/a.wav").string()),
              std::string::npos)
        << forced.out;
    EXPECT_NE(forced.out.find("replaced: " + (home_ / "out/show.ovx").string()), std::string::npos)
        << forced.out;
}

// A stick pulled out right after pack loses nothing: every song copied, the show and every
// folder made or changed are synced after their last change before pack says that the copy
// is on the disk. A sync that fails, whichever it is, is an error and no "packed"; or, when
// pack syncs that folder again, the later sync is the one that counts.
TEST_F(OvxDisk, PackSaysPackedOnlyOnceEverythingItWroteIsOnTheDisk) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace is not installed (scripts/setup.sh installs it)";
    }
    ASSERT_EQ(run({"new", "show.ovx", file("songs/a.wav", "RIFFa").string(),
                   file("songs/more/b.wav", "RIFFbb").string()})
                  .status,
              0);
    const fs::path pack = home_ / "stick" / "婚礼";
    const std::string trace = (home_ / "trace.txt").string();
    const auto packUnder = [&](const std::string& inject) {
        fs::remove_all(home_ / "stick");
        return run(
            {"pack", "show.ovx", pack.string()}, false,
            "strace -f -qq -y -o '" + trace + "' -e trace=" + kWriteCalls + " " + inject + " ");
    };
    // What it wrote, in the folders of the pack, not synced since.
    const auto unsynced = [&] {
        std::set<std::string> left;
        for (const std::string& path : notSyncedAfterTheirLastChange(slurp(trace))) {
            if (path == home_.string() || path.starts_with((home_ / "stick").string())) {
                left.insert(path);
            }
        }
        return left;
    };

    const Result packed = packUnder("");
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_TRUE(packed.out.ends_with(pack.string() + " 中的节目和歌曲都已写入磁盘。\n"))
        << packed.out;
    EXPECT_EQ(unsynced(), std::set<std::string>{});
    EXPECT_EQ(slurp(pack / "歌曲" / "b.wav"), "RIFFbb");
    const std::string calls = slurp(trace);
    int syncs = 0;
    for (std::size_t at = 0; (at = calls.find(" fsync(", at)) != std::string::npos; ++at) {
        ++syncs;
    }
    ASSERT_GE(syncs, 6) << "the songs, the show and the folders";

    int refused = 0;
    for (int k = 1; k <= syncs; ++k) {
        const Result result = packUnder("-e inject=fsync:error=EIO:when=" + std::to_string(k));
        const bool saysPacked = result.out.find("packed ") != std::string::npos ||
                                result.out.find("写入磁盘") != std::string::npos;
        if (result.status == 0) {
            EXPECT_TRUE(saysPacked) << k;
            EXPECT_EQ(unsynced(), std::set<std::string>{}) << "sync " << k << " failed";
            continue;
        }
        ++refused;
        EXPECT_EQ(result.status, 1) << k << result.err;
        EXPECT_FALSE(saysPacked) << k << ": " << result.out;
        EXPECT_NE(result.err.find("Input/output error"), std::string::npos) << k << result.err;
    }
    EXPECT_GE(refused, syncs - 1) << "only a sync done again may fail unseen";
}

TEST_F(OvxDisk, AFullDiskReadsNoSpaceLeft) {
    const fs::path full = home_ / "full";
    fs::create_directories(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0) {
        GTEST_SKIP() << "cannot mount a small file system here (needs root): " << strerror(errno);
    }
    mounted_ = full.string();
    file("full/old.ovx");  // a file there, so relink's show is on the full disk too
    ASSERT_EQ(run({"new", "full/show.ovx"}).status, 0);
    {
        std::ofstream filler(full / "filler", std::ios::binary);
        filler << std::string(200 * 1024, '\0');  // more than fits: the disk ends up full
    }
    const std::string before = slurp(full / "show.ovx");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"new", "full/new.ovx"},
          std::vector<std::string>{"new", "full/show.ovx", "--force"}}) {
        const Result result = run(args);
        EXPECT_EQ(result.status, 1) << args[1];
        EXPECT_NE(result.err.find("No space left"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("Input/output"), std::string::npos) << result.err;
    }
    EXPECT_EQ(slurp(full / "show.ovx"), before);
    EXPECT_FALSE(fs::exists(full / "new.ovx"));
}

// A show whose last record was cut short opens with its whole records wherever it lies; where
// it cannot be repaired (read-only media, a folder that takes no copy of it) ovx check reads
// those and says why, as the player does, and leaves every byte as it was.
TEST_F(OvxDisk, CheckReadsTheWholeRecordsOfADamagedShowWhereItCannotBeRepaired) {
    ASSERT_EQ(run({"new", "made.ovx", "a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}).status, 0);
    fs::resize_file(home_ / "made.ovx", 908 + 4 * 275 + 100);  // the fifth record cut short
    const std::string damaged = slurp(home_ / "made.ovx");
    const auto perms = [](const fs::path& path, fs::perms mode) {
        fs::permissions(path, mode);
        EXPECT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    };
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read |
                               fs::perms::others_read;
    const fs::perms openFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec |
                                 fs::perms::others_exec;
    struct Case {
        const char* where;
        bool mounted;         // a read-only file system (needs root)
        bool fileWritable;    // by the ordinary user, in a folder that takes no new file
    };
    for (const Case& c : {Case{"media", true, false}, Case{"protected", false, false},
                          Case{"folder", false, true}}) {
        SCOPED_TRACE(c.where);
        const fs::path folder = home_ / c.where;
        fs::create_directories(folder);
        if (c.mounted) {
            if (::geteuid() != 0 ||
                ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
                std::cout << "skipped the read-only file system: mounting needs root\n";
                continue;
            }
            mounted_ = folder.string();
        }
        file(std::string(c.where) + "/show.ovx", damaged);
        const fs::path show = folder / "show.ovx";
        if (c.mounted) {
            ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                      0)
                << strerror(errno);
        } else {
            perms(show, c.fileWritable ? readOnly | fs::perms::owner_write : readOnly);
            perms(folder, openFolder);
        }
        const Result checked = run({"check", show.string()}, true);
        EXPECT_EQ(checked.status, 0) << checked.err;
        EXPECT_EQ(checked.out, "4\n");
        EXPECT_NE(checked.err.find("表头记有 5 条记录，文件里完整的只有 4 条"), std::string::npos)
            << checked.err;
        EXPECT_NE(checked.err.find("文件所在的位置是只读的，这里无法修复它"), std::string::npos)
            << checked.err;
        EXPECT_EQ(slurp(show), damaged);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
            << "no copy beside the show";
        if (c.mounted) {
            ::umount(folder.c_str());
            mounted_.clear();
        }
    }
    // Where it can be repaired, it is: the same bytes open with 4 records and a copy beside.
    const Result repaired = run({"check", "made.ovx"});
    EXPECT_EQ(repaired.status, 0);
    EXPECT_EQ(repaired.out, "4\n");
    EXPECT_NE(repaired.err.find("修复后保留 4 条"), std::string::npos) << repaired.err;
}

}  // namespace
