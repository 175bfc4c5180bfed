// The show on disk stays the truth while the player has it open: a show another program
// replaced is followed before a live change is written, a rewrite asks first while the
// player holds the show, and a write-protected show plays with its changes kept for the
// session only.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "common/ordinary_user.h"
#include "player/info_group.h"
#include "player/live_harness.h"
#include "player/show_fixture.h"
#include "storage/file_identity.h"
#include "storage/player_hold.h"
#include "storage/table_engine.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/spin_edit.h"

#ifndef OVX_PROGRAM
#error "OVX_PROGRAM must name the ovx program"
#endif

namespace ovax::player {
namespace {

using testing::LivePlayerTest;
using testing::RowSpec;

class PlayerDiskTest : public LivePlayerTest {
protected:
    void SetUp() override {
        ASSERT_FALSE(levelSong().isEmpty()) << "ffmpeg could not make the test song";
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    // ovx as the user runs it; the answer is its exit status, its output in out.
    int ovx(const QStringList& args, QString* out = nullptr) {
        QProcess process;
        process.start(QStringLiteral(OVX_PROGRAM), args);
        process.waitForFinished(30000);
        if (out) {
            *out = QString::fromUtf8(process.readAllStandardOutput() +
                                     process.readAllStandardError());
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    std::string showPath() { return QFile::encodeName(path("show.ovx")).toStdString(); }
    InfoGroup& info() { return *panel_->info(); }
    int notSavedMessages() {
        int count = 0;
        for (const auto& shown : prompts_.shown()) {
            count += shown.text.contains(QStringLiteral("不能保存到节目文件"));
        }
        return count;
    }
};

TEST_F(PlayerDiskTest, AShowReplacedWhileOpenIsFollowedBeforeALiveChangeIsWritten) {
    // Row 2's song has moved into a subfolder; the open's question is not answered.
    const QString moved = path("歌曲/b.wav");
    QDir().mkpath(path("歌曲"));
    ASSERT_TRUE(QFile::copy(levelSong(), moved));
    openShow({RowSpec{levelSong()}, RowSpec{path("old/b.wav")}});
    ASSERT_TRUE(storage::IsOpenInPlayer(showPath()));

    const QByteArray before = bytes(path("show.ovx"));
    QString said;
    EXPECT_EQ(ovx({"relink", path("show.ovx")}, &said), 1);
    EXPECT_TRUE(said.contains("open in Ovax Media Player")) << said.toStdString();
    EXPECT_EQ(bytes(path("show.ovx")), before);

    ASSERT_EQ(ovx({"relink", path("show.ovx"), "--force"}, &said), 0) << said.toStdString();
    const storage::FileIdentity relinked = storage::IdentityOf(showPath());

    doubleClickRow(1);
    ASSERT_EQ(state().currentRowText(), "1");
    info().loopCountEdit()->setText("3");
    info().loopCountEdit()->stepBy(1);

    // The change went into the file now at the path, which keeps ovx's new path as well;
    // the player holds that file, and no old one.
    auto& engine = storage::TableEngine::instance();
    ASSERT_TRUE(engine.setCurrent("opened"));
    EXPECT_TRUE(engine.currentIdentity().sameFileAs(relinked));
    QString dumped;
    ASSERT_EQ(ovx({"dump", path("show.ovx")}, &dumped), 0);
    const QStringList lines = dumped.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[1].split('\t').value(4), "4") << dumped.toStdString();  // 循环
    EXPECT_EQ(lines[2].split('\t').value(2), moved) << dumped.toStdString();  // 文件位置
    EXPECT_EQ(notSavedMessages(), 0);
    EXPECT_TRUE(storage::IsOpenInPlayer(showPath()));

    // The row description reads the new file too.
    const ui::Grid& grid = *panel_->grid();
    EXPECT_EQ(grid.gridRowCount(), 3);
}

TEST_F(PlayerDiskTest, AWriteProtectedShowPlaysAndSaysOnceThatChangesAreNotSaved) {
    // Everything in a folder the ordinary user reaches; the song readable, the show not
    // writable.
    const QString show = path("show.ovx");
    const QString song = path("level.wav");
    ASSERT_TRUE(QFile::copy(levelSong(), song));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(song).constData(), 0644), 0);
    openShow({RowSpec{song}, RowSpec{song}});
    ASSERT_EQ(::chmod(QFile::encodeName(show).constData(), 0444), 0);
    const QByteArray before = bytes(show);

    ovax::testing::OrdinaryUser user;
    if (!user.active()) {
        GTEST_SKIP() << user.why();
    }
    prompts_.clear();
    prompts_.queueFile(show);
    panel_->openButton()->click();
    ASSERT_EQ(panel_->grid()->gridRowCount(), 3) << "the show did not open";
    EXPECT_TRUE(storage::TableEngine::instance().currentIsReadOnly());

    doubleClickRow(1);
    ASSERT_EQ(state().currentRowText(), "1");
    info().loopCountEdit()->setText("3");
    info().loopCountEdit()->stepBy(1);
    info().fadeOutEdit()->setText("500");
    info().fadeOutEdit()->stepBy(1);
    EXPECT_EQ(notSavedMessages(), 1);
    EXPECT_EQ(info().loopCountEdit()->text(), "4");

    // Row 2, then row 1 again: the session keeps row 1's changes.
    doubleClickRow(2);
    ASSERT_TRUE(waitFor([&] { return state().currentRowText() == "2"; }));
    doubleClickRow(1);
    ASSERT_TRUE(waitFor([&] { return state().currentRowText() == "1"; }));
    EXPECT_EQ(info().loopCountEdit()->text(), "4");
    EXPECT_EQ(info().fadeOutEdit()->text(), "600");
    info().loopCountEdit()->stepBy(1);
    EXPECT_EQ(notSavedMessages(), 1) << "said once";
    user.restore();
    EXPECT_EQ(bytes(show), before);
}

TEST_F(PlayerDiskTest, AShowWrittenOverInPlaceIsReadAfreshBeforeAStartAndAWrite) {
    openShow({RowSpec{levelSong()}, RowSpec{levelSong()}});
    const storage::FileIdentity held = storage::IdentityOf(showPath());
    // Another show copied onto it: the same file (cp keeps the inode), three other rows.
    const QString other = path("other.ovx");
    ASSERT_TRUE(ovax::testing::writeShow(
        other, {ovax::testing::row("换过一", "新", levelSong(), "00:04"),
                ovax::testing::row("换过二", "新", levelSong(), "00:04"),
                ovax::testing::row("换过三", "新", levelSong(), "00:04")}));
    const QByteArray otherBytes = bytes(other);
    {
        QFile show(path("show.ovx"));
        ASSERT_TRUE(show.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(show.write(otherBytes), otherBytes.size());
    }
    ASSERT_TRUE(storage::IdentityOf(showPath()).sameFileAs(held));

    // The start reads the file first: its rows are listed, its row 1 is the one that plays.
    doubleClickRow(1);
    EXPECT_EQ(panel_->grid()->gridRowCount(), 4);
    EXPECT_EQ(panel_->grid()->cellText(1, 1), "换过一");
    EXPECT_EQ(state().segmentName(), "换过一");
    // A live change goes into that row of that file, and changes nothing else.
    ASSERT_EQ(info().loopCountEdit()->text(), "2");
    info().loopCountEdit()->stepBy(1);
    QString dumped;
    ASSERT_EQ(ovx({"dump", path("show.ovx")}, &dumped), 0);
    const QStringList lines = dumped.split('\n');
    ASSERT_GE(lines.size(), 4) << dumped.toStdString();
    EXPECT_EQ(lines[1].split('\t').value(0), "换过一") << dumped.toStdString();
    EXPECT_EQ(lines[1].split('\t').value(4), "3") << dumped.toStdString();
    EXPECT_EQ(lines[2].split('\t').value(4), "2") << dumped.toStdString();
    EXPECT_EQ(notSavedMessages(), 0);
}

TEST_F(PlayerDiskTest, AShowMadeReadOnlyWhileHeldTakesNoMoreWrites) {
    const QString show = path("show.ovx");
    const QString song = path("level.wav");
    ASSERT_TRUE(QFile::copy(levelSong(), song));
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.path()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(song).constData(), 0644), 0);
    openShow({RowSpec{song}, RowSpec{song}});
    ASSERT_EQ(::chmod(QFile::encodeName(show).constData(), 0666), 0);
    {
        ovax::testing::OrdinaryUser user;
        if (!user.active()) {
            GTEST_SKIP() << user.why();
        }
        prompts_.clear();
        prompts_.queueFile(show);
        panel_->openButton()->click();
        ASSERT_EQ(panel_->grid()->gridRowCount(), 3) << "the show did not open";
        ASSERT_FALSE(storage::TableEngine::instance().currentIsReadOnly());
        doubleClickRow(1);
        info().loopCountEdit()->stepBy(1);  // written: the show is writable
        ASSERT_EQ(notSavedMessages(), 0);
    }
    // The owner makes it read-only while the player holds it open for writing.
    ASSERT_EQ(::chmod(QFile::encodeName(show).constData(), 0444), 0);
    const QByteArray before = bytes(show);
    ovax::testing::OrdinaryUser user;
    ASSERT_TRUE(user.active()) << user.why();
    info().loopCountEdit()->stepBy(1);
    info().fadeOutEdit()->stepBy(1);
    EXPECT_EQ(notSavedMessages(), 1) << "said once";
    user.restore();
    EXPECT_EQ(bytes(show), before);
}

}  // namespace
}  // namespace ovax::player
