// The copy of unsaved editor work: it follows the work, goes when the work is saved or
// given up, stays when the program is made to end, outlives a power cut once written, and
// comes back into the editor.
#include <QFile>
#include <QTest>

#include "common/power_cut_disk.h"

#include "editor/editor_recovery.h"
#include "editor/editor_test_support.h"
#include "editor/editor_texts.h"

namespace ovax::editor::testing {
namespace {

class EditorRecoveryTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        recovery_ = std::make_unique<EditorRecovery>(pathIn("kept/editor-recovery.json"));
        recovery_->setDelay(100);
    }
    void TearDown() override {
        EditorTest::TearDown();
        recovery_.reset();
    }

    bool copyExists() const { return QFile::exists(recovery_->path()); }
    // Waits for a copy of n rows.
    std::optional<RecoveredWork> copyOfRows(int n) {
        std::optional<RecoveredWork> work;
        waitFor(
            [&] {
                work = recovery_->kept();
                return work && work->rows.size() == n;
            },
            3000);
        return work;
    }
    static QStringList defaultsRow() {
        return {"", "", "", "", "1", "00:00", "00:00", "500", "500", "30", "100"};
    }

    std::unique_ptr<EditorRecovery> recovery_;
};

TEST_F(EditorRecoveryTest, TheCopyFollowsTheWorkAndGoesOnSaveOrDiscard) {
    openWindow();
    newShow("3");
    std::optional<RecoveredWork> work = copyOfRows(3);
    ASSERT_TRUE(work);
    EXPECT_TRUE(work->showPath.isEmpty());
    EXPECT_EQ(work->rows, QList<QStringList>(3, defaultsRow()));
    EXPECT_LE(work->keptAt.secsTo(QDateTime::currentDateTime()), 5);

    window_->grid().setText(2, 2, "新娘入场");
    ASSERT_TRUE(waitFor([&] { return recovery_->kept()->rows[1][1] == "新娘入场"; }, 3000));

    const QString show = pathIn("wedding.ovx");
    prompts_.queueFile(show);
    click("按钮4");
    ASSERT_TRUE(waitFor([&] { return !copyExists(); }, 3000));
    EXPECT_EQ(readShowFile(show).size(), 3u);

    // Work on the saved show, then given up on closing: the copy goes with it.
    window_->grid().setText(1, 2, "开场");
    work = copyOfRows(3);
    ASSERT_TRUE(work);
    EXPECT_EQ(work->showPath, show);
    const QByteArray saved = fileBytes(show);
    closeWindowForcibly();  // answers Discard
    EXPECT_FALSE(copyExists());
    EXPECT_EQ(fileBytes(show), saved);
}

TEST_F(EditorRecoveryTest, MadeToEndTheCopyIsWrittenAtOnceAndOutlivesTheWindow) {
    recovery_->setDelay(60000);
    const QString show = pathIn("wedding.ovx");
    writeShowFile(show,
                  {showRecord("开场", "", "/music/a.mp3"), showRecord("入场", "", "/music/b.mp3")});
    const QByteArray before = fileBytes(show);
    openWindow();
    prompts_.queueFile(show);
    click("按钮3");
    window_->grid().setText(2, 1, "交换戒指");
    EXPECT_FALSE(copyExists());  // not yet: the delay is long

    recovery_->keepForTheNextStart();
    const std::optional<RecoveredWork> work = recovery_->kept();
    ASSERT_TRUE(work);
    EXPECT_EQ(work->showPath, show);
    ASSERT_EQ(work->rows.size(), 2);
    EXPECT_EQ(work->rows[1][0], "交换戒指");
    window_.reset();  // the window goes as the program ends
    EXPECT_TRUE(copyExists());
    EXPECT_EQ(fileBytes(show), before);
}

// At the next start: restore puts the rows back into the editor as unsaved changes of the
// show they belonged to (the show file untouched until Save); discard removes the copy; a
// closed box keeps it for later.
// The copy is on the disk once written: a power cut right after a write (long before the
// file system would commit on its own) leaves the last copy, in a folder made for it.
TEST_F(EditorRecoveryTest, ACopyWrittenOutlivesAPowerCutRightAfter) {
    ovax::testing::PowerCutDisk disk(pathIn("disk").toStdString());
    if (disk.needsRoot()) {
        GTEST_SKIP() << disk.why();
    }
    ASSERT_TRUE(disk.mounted()) << disk.why();
    const QString path = pathIn("disk/ovax/editor-recovery.json");
    RecoveredWork work{QString(), QDateTime::currentDateTime(), {defaultsRow()}};
    QString why;
    ASSERT_TRUE(WriteRecoveredWork(path, work, &why)) << why.toStdString();
    work.showPath = pathIn("婚礼.ovx");
    work.rows << defaultsRow();
    ASSERT_TRUE(WriteRecoveredWork(path, work, &why)) << why.toStdString();
    ASSERT_TRUE(disk.cutPowerAndRemount()) << disk.why();
    const std::optional<RecoveredWork> back = ReadRecoveredWork(path);
    ASSERT_TRUE(back) << "no copy after the power cut";
    EXPECT_EQ(back->rows.size(), 2) << "the copy before the last one";
    EXPECT_EQ(*back, work);
}

TEST_F(EditorRecoveryTest, TheNextStartOffersTheCopyBack) {
    const QString show = pathIn("wedding.ovx");
    writeShowFile(show, {showRecord("开场", "", "/music/a.mp3")});
    const QByteArray before = fileBytes(show);
    RecoveredWork kept;
    kept.showPath = show;
    kept.keptAt = QDateTime(QDate(2026, 3, 14), QTime(21, 5, 9));
    kept.rows = {QStringList{"开场", "", "/music/a.mp3", "00:05", "2", "00:10", "00:00", "500",
                             "500", "30", "100"},
                 QStringList{"入场", "", "/music/b.mp3", "00:05", "1", "00:00", "00:00", "500",
                             "500", "30", "100"}};

    const struct {
        int choice;
        bool restored;
        bool copyStays;
    } cases[] = {{-1, false, true}, {1, false, false}, {0, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ASSERT_TRUE(WriteRecoveredWork(recovery_->path(), kept));
        prompts_.clear();
        prompts_.queueChoice(c.choice);
        EXPECT_EQ(recovery_->offerKeptWork(nullptr), c.restored);
        ASSERT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(prompts_.shown()[0].title, texts::kRecoveryTitle);
        EXPECT_TRUE(prompts_.shown()[0].text.contains(show));
        EXPECT_TRUE(prompts_.shown()[0].text.contains("2026-03-14 21:05:09"));
        EXPECT_EQ(prompts_.shown()[0].buttonTexts, QStringList({"恢复", "放弃"}));
        EXPECT_EQ(copyExists(), c.copyStays);
        EXPECT_EQ(recovery_->hasWorkToRestore(), c.restored);
    }

    openWindow();
    EXPECT_FALSE(recovery_->hasWorkToRestore());
    EXPECT_EQ(window_->filePath(), show);
    EXPECT_FALSE(window_->newShowPending());
    EXPECT_TRUE(window_->hasUnsavedChanges());
    ASSERT_EQ(window_->grid().dataRows(), 2);
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 11; ++c) {
            EXPECT_EQ(window_->grid().text(r, c), kept.rows[r - 1][c - 1]) << r << "," << c;
        }
    }
    EXPECT_EQ(fileBytes(show), before);

    click("按钮4");
    const Records stored = readShowFile(show);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], kept.rows[0]);
    EXPECT_EQ(stored[1], kept.rows[1]);
    ASSERT_TRUE(waitFor([&] { return !copyExists(); }, 3000));
}

// A show that is gone comes back as a new show, to be saved under a name.
TEST_F(EditorRecoveryTest, WorkOfAShowThatIsGoneComesBackAsANewShow) {
    RecoveredWork kept;
    kept.showPath = pathIn("gone.ovx");
    kept.keptAt = QDateTime::currentDateTime();
    kept.rows = {defaultsRow()};
    recovery_->restoreInNextEditor(kept);
    openWindow();
    EXPECT_TRUE(window_->newShowPending());
    EXPECT_TRUE(window_->filePath().isEmpty());
    EXPECT_EQ(window_->grid().dataRows(), 1);
    EXPECT_TRUE(window_->hasUnsavedChanges());
}

TEST_F(EditorRecoveryTest, LogoutAsksAsClosingDoes) {
    const struct {
        ui::Answer answer;
        bool goesOn;
        bool copyStays;
    } cases[] = {{ui::Answer::Cancel, false, true}, {ui::Answer::Discard, true, false}};
    for (const auto& c : cases) {
        recovery_->setDelay(60000);
        openWindow();
        newShow("2");
        prompts_.clear();
        prompts_.queueAnswer(c.answer);
        EXPECT_EQ(recovery_->settleAtLogout(true), c.goesOn);
        EXPECT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(copyExists(), c.copyStays);
        // A session that goes on ending sends SIGTERM: a discarded work is not kept again.
        recovery_->keepNow();
        EXPECT_EQ(copyExists(), c.copyStays);
        closeWindowForcibly();
    }
    // Without leave to ask, the copy is written and the session goes on.
    openWindow();
    newShow("2");
    prompts_.clear();
    EXPECT_TRUE(recovery_->settleAtLogout(false));
    EXPECT_TRUE(prompts_.shown().isEmpty());
    EXPECT_TRUE(copyExists());
}

}  // namespace
}  // namespace ovax::editor::testing
