// Rewriting a show file: the new file takes the old one's mode, a change another program
// makes while the new file is written is never undone by it, and the hidden files of
// killed writes go at the next write into their folder, nothing else with them.
#include "storage/show_rewrite.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "storage/durable_file.h"
#include "storage/show_document.h"
#include "storage/text_codec.h"
#include "test_support.h"

namespace ovax::storage::test {
namespace {

namespace fs = std::filesystem;

// Adds one row to the file being written, so that a rewrite that went through shows.
bool addRow(std::string_view, std::string& error) {
    std::vector<FieldValue> row = {toStored("环节"), toStored("提示"), toStored("/a.mp3"),
                                   std::string("03:20")};
    row.insert(row.end(), ShowRowDefaults.begin(), ShowRowDefaults.end());
    if (!TableEngine::instance().addRecord(row)) {
        error = "addRecord failed";
        return false;
    }
    return true;
}

class ShowRewrite : public EngineTest {
protected:
    void SetUp() override { ASSERT_TRUE(WriteShowTemplate(show)); }

    int rows() {
        EXPECT_TRUE(engine.open(show, "check"));
        const int count = engine.recordCount();
        engine.close("check");
        return count;
    }
    // Names in the show's folder starting with "." (a write left behind).
    std::vector<std::string> hiddenFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename().string().starts_with(".")) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    const std::string show = dir.file("show.ovx");
};

// The new file starts as the template (the editor's save) or as a copy of another file of
// another mode (the songs found for a show written into it); either way it ends with the
// mode of the show it replaces.
TEST_F(ShowRewrite, TheNewFileHasTheModeOfTheOneItReplaces) {
    const std::string other = dir.file("other.ovx");
    ASSERT_TRUE(WriteShowTemplate(other));
    ASSERT_EQ(::chmod(other.c_str(), 0644), 0);
    const std::function<bool(std::string&)> writers[] = {
        [&](std::string& error) {
            const std::string written = WriteShowBeside(show, "", addRow, error);
            return !written.empty() && ReplaceShowFile(written, show, error);
        },
        [&](std::string& error) { return RewriteShowFile(show, other, addRow, error); },
    };
    // 0664: a bit the usual umask takes away from a new file.
    for (std::size_t w = 0; w < std::size(writers); ++w) {
        for (const mode_t mode : {0600, 0640, 0664}) {
            ASSERT_EQ(::chmod(show.c_str(), mode), 0);
            std::string error;
            ASSERT_TRUE(writers[w](error)) << error;
            EXPECT_EQ(rows(), 1) << "writer " << w;
            struct stat info = {};
            ASSERT_EQ(::stat(show.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode)
                << "writer " << w << std::oct << ", mode " << mode;
        }
    }
}

// The other program writes into the show (it grows) or puts a file of its own in its place
// after the rewrite copied it. The rewrite is refused, saying why, and what the other program
// left is what stays.
TEST_F(ShowRewrite, AChangeByAnotherProgramWhileTheNewFileIsWrittenIsKept) {
    const std::string theirs = dir.file("theirs.ovx");
    const std::function<void()> changes[] = {
        [&] { std::ofstream(show, std::ios::binary | std::ios::app) << "theirs"; },
        [&] {
            fs::copy_file(show, theirs, fs::copy_options::overwrite_existing);
            fs::rename(theirs, show);
        },
    };
    for (std::size_t c = 0; c < std::size(changes); ++c) {
        fs::remove(show);
        ASSERT_TRUE(WriteShowTemplate(show));
        Bytes left;
        const auto changedMeanwhile = [&](std::string_view alias, std::string& error) {
            changes[c]();
            left = readFile(show);
            return addRow(alias, error);
        };
        std::string error;
        EXPECT_FALSE(RewriteShowFile(show, show, changedMeanwhile, error)) << "change " << c;
        EXPECT_NE(error.find("别的程序"), std::string::npos) << error;
        EXPECT_EQ(readFile(show), left) << "change " << c;
        EXPECT_EQ(hiddenFiles(), std::vector<std::string>{}) << "change " << c;
    }
}

// What a write finds in its folder: the hidden files of writes that were killed (gone
// after it), and what only looks like them or is in use (kept). Each writer of the program
// sweeps: the show rewrite and the whole-file write of the playlist and the editor's copy.
TEST_F(ShowRewrite, StaleHiddenFilesOfKilledWritesGoAtTheNextWriteAndNothingElse) {
    const std::vector<std::string> stale = {
        ".show.ovx.0123abcd.saving", ".播放列表.lst.ffffffff.saving", ".a.b.00000000.saving"};
    const std::vector<std::string> kept = {
        ".show.ovx.0123ABCD.saving",  // not our digits
        ".show.ovx.0123abc.saving",   ".show.ovx.0123abcd.saving~",
        "show.ovx.0123abcd.saving",   "..0123abcd.saving",
        ".show.ovx.0123abcd.copying", ".show.ovx.89abcdef.saving",  // in use (locked below)
        ".link.89abcdef.saving",      ".folder.89abcdef.saving",
        ".theirs.89abcdef.saving",  // another user's
    };
    const std::function<bool(std::string&)> writers[] = {
        [&](std::string& error) { return RewriteShowFile(show, show, addRow, error); },
        [&](std::string& error) {
            int code = 0;
            const bool written = WriteFileWhole(dir.file("播放列表.lst"), "list", code);
            error = std::strerror(code);
            return written;
        },
    };
    for (std::size_t w = 0; w < std::size(writers); ++w) {
        for (const std::string& name : stale) {
            writeFile(dir.file(name), {1, 2, 3});
        }
        for (const std::string& name : kept) {
            if (name != ".link.89abcdef.saving" && name != ".folder.89abcdef.saving") {
                writeFile(dir.file(name), {4, 5, 6});
            }
        }
        fs::create_directories(dir.file(".folder.89abcdef.saving"));
        fs::remove(dir.file(".link.89abcdef.saving"));
        fs::create_symlink(dir.file(".theirs.89abcdef.saving"), dir.file(".link.89abcdef.saving"));
        const bool otherUser = ::geteuid() == 0;
        if (otherUser) {
            ASSERT_EQ(::chown(dir.file(".theirs.89abcdef.saving").c_str(), 65534, 65534), 0);
        }
        // A write under way in another process holds its hidden file locked.
        const int inUse = ::open(dir.file(".show.ovx.89abcdef.saving").c_str(), O_RDONLY);
        ASSERT_EQ(::flock(inUse, LOCK_EX | LOCK_NB), 0);

        std::string error;
        EXPECT_TRUE(writers[w](error)) << "writer " << w << ": " << error;
        ::close(inUse);
        for (const std::string& name : stale) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(dir.file(name)))) << w << ": " << name;
        }
        for (const std::string& name : kept) {
            if (name == ".theirs.89abcdef.saving" && !otherUser) {
                continue;
            }
            EXPECT_TRUE(fs::exists(fs::symlink_status(dir.file(name)))) << w << ": " << name;
        }
        EXPECT_TRUE(fs::is_symlink(dir.file(".link.89abcdef.saving")));
        EXPECT_TRUE(fs::is_directory(dir.file(".folder.89abcdef.saving")));
    }
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(readFile(dir.file("播放列表.lst")), (Bytes{'l', 'i', 's', 't'}));
}

// A write's own hidden file is locked from its making until it has taken the show's place:
// a sweep by another program's write meanwhile leaves it, and the rewrite goes through.
TEST_F(ShowRewrite, AWriteUnderWayKeepsItsHiddenFileFromAnotherWritesSweep) {
    int swept = -1;
    std::vector<std::string> during;
    const auto sweptMeanwhile = [&](std::string_view alias, std::string& error) {
        swept = RemoveStaleSavingFiles(dir.path().string());
        during = hiddenFiles();
        return addRow(alias, error);
    };
    std::string error;
    ASSERT_TRUE(RewriteShowFile(show, show, sweptMeanwhile, error)) << error;
    EXPECT_EQ(swept, 0);
    ASSERT_EQ(during.size(), 1u);
    EXPECT_TRUE(IsSavingFileName(during[0])) << during[0];
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(hiddenFiles(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ovax::storage::test
