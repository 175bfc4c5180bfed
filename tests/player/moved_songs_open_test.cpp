// Opening a show whose songs moved: one question, and the show written only on "更新".
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "audio/audio_channel.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/show_fixture.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/qt_print.h"
#include "ui/scripted_prompts.h"
#include "ui/texts.h"

namespace ovax::player {
namespace {

using testing::row;
using testing::writeShow;
using ui::ScriptedPrompts;
using Kind = ScriptedPrompts::Kind;

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QFile creates a file but not its folders, so the parent folders are made first. A failed
// assertion here leaves only this function; the calling test runs on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("song");
}

class MovedSongsOpenTest : public ::testing::Test {
protected:
    void SetUp() override { controller_.startUp(); }
    // The engine is one instance for the whole process, so a show left open would reach the next
    // test. This runs before the members are destroyed, so the show is closed before dir_ removes
    // its folder.
    void TearDown() override { storage::TableEngine::instance().closeAll(); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // The eleven fields of every record of the open show.
    std::vector<QStringList> openRecords() {
        auto& engine = storage::TableEngine::instance();
        std::vector<QStringList> records;
        // Without a table of this name the list stays empty, and the caller's size check fails
        // instead of another table being read.
        if (!engine.setCurrent("opened")) {
            return records;
        }
        // Records and fields both count from 1. The engine's current table and record are moved
        // and not put back.
        for (int r = 1; r <= engine.recordCount(); ++r) {
            engine.goTo(r);
            QStringList fields;
            for (int f = 1; f <= storage::SHOW_FIELD_COUNT; ++f) {
                fields << QString::fromStdString(storage::fromStored(engine.readField(f)));
            }
            records.push_back(fields);
        }
        return records;
    }

    // Everything shown except the file dialog, so plain messages count too. Leaving that dialog
    // out lets an open by the button and one from the command line be held to the same count.
    QList<ScriptedPrompts::Shown> questions() const {
        QList<ScriptedPrompts::Shown> out;
        for (const auto& shown : prompts_.shown()) {
            if (shown.kind != Kind::OpenFile) {
                out.append(shown);
            }
        }
        return out;
    }

    // Members go in reverse order: the controller before the panel it was given, the folder last.
    QTemporaryDir dir_;
    ScriptedPrompts prompts_;
    PlayerPanel panel_;
    PlayerController controller_{panel_, std::make_shared<audio::AudioChannel>()};
};

// A show made on Windows and one from another Linux computer, copied here with its songs:
// one beside the show, one in a subfolder, one nowhere.
TEST_F(MovedSongsOpenTest, AsksOnceAndWritesTheFoundPathsOnlyOnUpdate) {
    const QString show = path("show/婚礼.ovx");
    touch(path("show/入场.mp3"));
    touch(path("show/歌曲/sub song.wav"));
    // None of the three paths exists here, but two of the file names do below the show's folder:
    // hence 3 missing and 2 found in the question.
    const std::vector<testing::RowTexts> rows = {
        row("新郎出场", "入场", QStringLiteral("D:\\婚礼音乐\\入场.mp3")),
        row("拥抱", "", QStringLiteral("/home/old/音乐/sub song.wav")),
        row("接吻", "", QStringLiteral("/gone/nowhere.mp3"))};
    struct Case {
        const char* what;
        int choice;  // of "更新", "不更新"; -1: the box closed
        bool written;
        bool fromCommandLine;
    };
    for (const Case& c :
         {Case{"更新", 0, true, false}, Case{"不更新", 1, false, false},
          Case{"closed", -1, false, false}, Case{"更新 from the command line", 0, true, true}}) {
        // The cases share one show file. The last case's table is closed first, then the old paths
        // are written back over whatever an update left.
        storage::TableEngine::instance().closeAll();
        ASSERT_TRUE(writeShow(show, rows));
        const QByteArray before = bytesOf(show);
        // Drops what the last case showed; otherwise questions() would count it again.
        prompts_.clear();
        // Queued ahead of the open, because the question comes up while the open is still running.
        prompts_.queueChoice(c.choice);
        if (c.fromCommandLine) {
            controller_.loader().openAtStartup(show);
        } else {
            prompts_.queueFile(show);
            panel_.openButton()->click();
        }

        const auto asked = questions();
        ASSERT_EQ(asked.size(), 1) << c.what;
        EXPECT_EQ(asked[0].kind, Kind::Choose) << c.what;
        EXPECT_EQ(asked[0].title, "提示") << c.what;
        EXPECT_EQ(asked[0].buttonTexts, QStringList({"更新", "不更新"})) << c.what;
        EXPECT_TRUE(asked[0].text.contains("有 3 首")) << asked[0].text.toStdString();
        EXPECT_TRUE(asked[0].text.contains("找到了 2 首")) << asked[0].text.toStdString();

        // The show is open either way.
        EXPECT_EQ(panel_.grid()->gridRowCount(), 4) << c.what;
        // The cell holds the bare file name, so it reads the same whether or not the path was
        // updated.
        EXPECT_EQ(panel_.grid()->cellText(1, 3), "入场.mp3") << c.what;
        const std::vector<QStringList> records = openRecords();
        ASSERT_EQ(records.size(), rows.size()) << c.what;
        if (!c.written) {
            // Compared only once the table is closed, so that a write made on closing would be
            // noticed as well.
            storage::TableEngine::instance().closeAll();
            EXPECT_EQ(bytesOf(show), before) << c.what;
            continue;
        }
        // Only the path field of the first two rows may differ. Row 3, found nowhere, must keep
        // its old path, and comparing whole records shows that the other fields were left alone.
        std::vector<testing::RowTexts> expected = rows;
        expected[0][2] = path("show/入场.mp3");
        expected[1][2] = path("show/歌曲/sub song.wav");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(records[r], expected[r]) << c.what << " row " << r + 1;
        }
    }
}

// 50 folders of 100 files make 5000 names to look through, none of them the missing song's.
TEST_F(MovedSongsOpenTest, AShowAmongThousandsOfFilesOpensWithinTheSearchBound) {
    for (int f = 0; f < 50; ++f) {
        const QString folder = path(QStringLiteral("show/folder %1").arg(f));
        QDir().mkpath(folder);
        for (int i = 0; i < 100; ++i) {
            // The temporary QFile closes at the end of the statement and leaves an empty file
            // behind.
            QFile(QStringLiteral("%1/unrelated %2.mp3").arg(folder).arg(i))
                .open(QIODevice::WriteOnly);
        }
    }
    const QString show = path("show/show.ovx");
    ASSERT_TRUE(writeShow(show, {row("", "", QStringLiteral("D:\\nowhere.mp3"))}));

    QElapsedTimer clock;
    // Started after the files are made, so only the open is timed.
    clock.start();
    prompts_.queueFile(show);
    panel_.openButton()->click();
    // The search gives up after 2 s whatever the disk holds; the open itself adds little.
    EXPECT_LT(clock.elapsed(), 2000 + 500);
    EXPECT_TRUE(questions().isEmpty()) << "nothing found, nothing asked";
    EXPECT_EQ(panel_.grid()->gridRowCount(), 2);
}

// Each folder name is 60 characters: 180 bytes on disk, within the 255 allowed, and 120 in the
// show. Two of them come to 240 bytes, over the show's 200. One folder could not do it, since 255
// bytes hold at most 85 such characters, or 170 bytes in the show.
TEST_F(MovedSongsOpenTest, AFoundPathTooLongForTheShowIsNamedAndTheRowKept) {
    // Two bytes a character in the show, three in a Linux file name (at most 255 bytes).
    const QString longFolder = path("show/" + QString(60, u'长') + "/" + QString(60, u'长'));
    touch(longFolder + "/入场.mp3");
    const QString show = path("show/show.ovx");
    ASSERT_TRUE(writeShow(show, {row("", "", QStringLiteral("D:\\入场.mp3"))}));
    const QByteArray before = bytesOf(show);

    // No choice is queued: with the only found path too long to store, a message is expected, not
    // the update question.
    prompts_.queueFile(show);
    panel_.openButton()->click();
    const auto told = questions();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].kind, Kind::Message);
    EXPECT_TRUE(told[0].text.contains(longFolder + "/入场.mp3")) << told[0].text.toStdString();
    EXPECT_TRUE(told[0].text.contains("200 字节")) << told[0].text.toStdString();
    storage::TableEngine::instance().closeAll();
    EXPECT_EQ(bytesOf(show), before);
}

}  // namespace
}  // namespace ovax::player
