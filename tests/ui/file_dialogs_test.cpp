// File dialogs: the folder each kind starts in, and a dialog a user can read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "next_modal.h"

#include "ui/file_dialog_setup.h"
#include "ui/last_folders.h"
#include "ui/program_settings.h"
#include "ui/prompts.h"

namespace ovax::ui {
namespace {

// What these tests keep goes to a settings folder of this run, never the user's own.
class SettingsOfThisRun : public ::testing::Environment {
public:
    // QSettings::setPath affects only settings objects made after it for that format and scope, so
    // it runs in an environment, which googletest sets up before the first test.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }

private:
    // Lives as long as the environment, so the redirected path stays valid for the whole run; its
    // destructor deletes the folder.
    QTemporaryDir folder_;
};
// Registered during static initialization, ahead of RUN_ALL_TESTS. googletest takes ownership of
// the object, so nothing here deletes it.
const auto* const kSettings = ::testing::AddGlobalTestEnvironment(new SettingsOfThisRun);

// Gives each test three real folders and no remembered ones. The settings outlive a single test,
// so they are cleared both before and after it.
class LastFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        programSettings().remove(QStringLiteral("folders"));
        for (const char* sub : {"shows", "stick", "usual"}) {
            ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(sub)));
        }
    }
    void TearDown() override { programSettings().remove(QStringLiteral("folders")); }
    // Only joins the names: the file need not exist. UTF-8 matters here because callers pass
    // Chinese file names.
    QString path(const char* sub) const { return root_.filePath(QString::fromUtf8(sub)); }

    QTemporaryDir root_;
};

TEST_F(LastFoldersTest, EachKindStartsWhereItsLastFileWasChosen) {
    const QString usual = path("usual");
    // With nothing remembered yet, the caller's folder is the answer.
    EXPECT_EQ(startFolder(FileKind::Shows, usual), usual);

    rememberFolderOf(FileKind::Shows, path("shows/婚礼.ovx"));
    rememberFolderOf(FileKind::Songs, path("stick/入场.mp3"));
    EXPECT_EQ(startFolder(FileKind::Shows, usual), path("shows"));
    EXPECT_EQ(startFolder(FileKind::Songs, usual), path("stick"));

    // An empty path must leave the remembered folder alone, or cancelling once would lose it.
    rememberFolderOf(FileKind::Songs, QString());  // a cancelled dialog
    EXPECT_EQ(startFolder(FileKind::Songs, usual), path("stick"));

    ASSERT_TRUE(QDir(path("stick")).removeRecursively());  // the stick taken out
    EXPECT_EQ(startFolder(FileKind::Songs, usual), usual);
    EXPECT_EQ(startFolder(FileKind::Shows, usual), path("shows"));
    // A usual folder that is not there (no ~/Music yet): the nearest folder above it, not a
    // dialog that offers the missing folder's name as the file to open.
    EXPECT_EQ(startFolder(FileKind::Songs, path("usual/Music/more")), usual);
}

TEST(FileDialogSetupTest, TypesAreNamedInChinese) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("歌曲"));
    // Empty files are enough, as the type comes from the name: one has a suffix to show in
    // capitals, the other has none.
    for (const char* name : {"入场.mp3", "README"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const ChineseFileTypes types;
    const std::pair<QString, QString> cases[] = {
        {dir.filePath("歌曲"), "文件夹"},
        {dir.filePath("入场.mp3"), "MP3 文件"},
        {dir.filePath("README"), "文件"},
        {QDir::rootPath(), "驱动器"},
    };
    for (const auto& [file, type] : cases) {
        EXPECT_EQ(types.type(QFileInfo(file)), type) << file.toStdString();
    }
}

TEST(FileDialogSetupTest, SizeFitsTheColumnsAndTheScreen) {
    // The expected sizes fit 40 pixels less than the screen each way, capped at 900 by 560: 1366 -
    // 40 = 1326 is cut to 900, while 800 - 40 = 760 stays.
    EXPECT_EQ(fileDialogSize(QRect(0, 0, 1366, 728)), QSize(900, 560));
    EXPECT_EQ(fileDialogSize(QRect(0, 0, 800, 600)), QSize(760, 560));
    EXPECT_EQ(fileDialogSize(QRect(0, 0, 683, 354)), QSize(643, 314));  // scale 2
}

// The dialog the program shows: large, its columns wide enough for what they show, types
// and dates in Chinese.
TEST(QtPromptsTest, AnOpenDialogIsLargeAndItsColumnsAreReadableAndChinese) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("歌曲"));
    QFile song(dir.filePath("婚礼进行曲（钢琴版）.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    // 10,485,760 + 123,456 = 10,609,216 bytes, about 10.12 MiB, which gives the size column a text
    // of realistic width.
    ASSERT_TRUE(song.resize(10LL * 1024 * 1024 + 123456));  // "10.1 MiB"
    song.close();
    QSize seenSize;
    QStringList folderRow;
    QStringList songRow;
    QList<int> cutColumns;
    // Armed before openFile, which blocks until the dialog closes. The callback only collects what
    // it sees; the fatal checks come afterwards, since an ASSERT leaving the callback early would
    // skip the reject.
    whenModalShows<QFileDialog>([&](QFileDialog* dialog) {
        seenSize = dialog->size();
        auto* view = dialog->findChild<QTreeView*>("treeView");
        if (view) {
            QAbstractItemModel* model = view->model();
            // Searches afresh at each call because rows can move while the folder is still being
            // listed. Gives the four column texts, or an empty list when the name is not there
            // yet.
            const auto rowOf = [&](const QString& name) {
                QStringList texts;
                for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                    const QModelIndex first = model->index(r, 0, view->rootIndex());
                    if (first.data().toString() != name) {
                        continue;
                    }
                    for (int c = 0; c < 4; ++c) {
                        texts << model->index(r, c, view->rootIndex()).data().toString();
                    }
                }
                return texts;
            };
            // The file model fills in the background, and a name can be listed before its details.
            // The wait keeps events running, so the listing can finish.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    songRow = rowOf("婚礼进行曲（钢琴版）.mp3");
                    return songRow.size() == 4 && !songRow[1].isEmpty() && !songRow[3].isEmpty();
                },
                5000)) << "the dialog did not list the song with its size and date";
            folderRow = rowOf("歌曲");
            const QFontMetrics metrics(view->font());
            // Starts at 1, leaving the name column unmeasured. The size test in the condition
            // keeps songRow[c] in range when the wait above failed.
            for (int c = 1; c < 4 && songRow.size() == 4; ++c) {
                // The view's own margins take a few pixels of each section.
                if (metrics.horizontalAdvance(songRow[c]) + 8 > view->header()->sectionSize(c)) {
                    cutColumns << c;
                }
            }
        }
        // Outside the check for the view, so the dialog closes and openFile returns even when no
        // tree was found.
        dialog->reject();
    });
    EXPECT_EQ(prompts().openFile(nullptr, "打开", dir.path(), "所有文件|*.*", FileKind::Songs),
              QString());
    const QSize wanted = fileDialogSize(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_GE(seenSize.width(), wanted.width());
    EXPECT_GE(seenSize.height(), wanted.height());
    // Stops the test here if the row was never found, before the list is indexed.
    ASSERT_EQ(folderRow.size(), 4);
    EXPECT_EQ(folderRow[2], "文件夹");
    ASSERT_EQ(songRow.size(), 4);
    EXPECT_EQ(songRow[2], "MP3 文件");
    // Needs zero-padded parts: "2024/05/03 14:07" matches, "2024/5/3 14:07" does not.
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}$").match(songRow[3]).hasMatch())
        << songRow[3].toStdString();
    EXPECT_TRUE(cutColumns.isEmpty()) << songRow.join(" | ").toStdString();
}

// Through the real dialogs: a file chosen in one dialog sets where the next of its kind
// starts; a dialog of the other kind starts where its caller says.
TEST_F(LastFoldersTest, TheNextDialogOfTheSameKindStartsWhereTheLastChoiceWas) {
    QFile song(path("stick/入场.mp3"));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    // Answers one dialog only, so it is called again before each prompt. The inner lambda copies
    // its captures because it runs after this call has returned; startedIn is a pointer so that
    // the result still reaches the test.
    const auto answerNextDialog = [](QString* startedIn, const QString& choose) {
        whenModalShows<QFileDialog>([=](QFileDialog* dialog) {
            *startedIn = dialog->directory().absolutePath();
            if (choose.isEmpty()) {
                dialog->reject();
                return;
            }
            const QFileInfo file(choose);
            dialog->setDirectory(file.path());  // the user goes to the file's folder
            // If the click fails, the dialog is still open and must be rejected, or the prompt
            // would never return.
            if (!chooseInFileDialog(dialog, file.fileName())) {
                dialog->reject();
            }
        });
    };
    QString startedIn;
    answerNextDialog(&startedIn, path("stick/入场.mp3"));
    EXPECT_EQ(prompts().openFile(nullptr, "打开", path("usual"), "所有文件|*.*", FileKind::Songs),
              path("stick/入场.mp3"));
    // No song folder was remembered before this dialog, so it opened where the caller said.
    EXPECT_EQ(startedIn, path("usual"));

    // The empty name cancels this dialog. It asks for several files, yet starts from the folder
    // the single-file dialog remembered, as both are of the Songs kind.
    answerNextDialog(&startedIn, QString());
    prompts().openFiles(nullptr, "添加文件", path("usual"), "所有文件|*.*", FileKind::Songs);
    EXPECT_EQ(startedIn, path("stick"));

    answerNextDialog(&startedIn, QString());
    prompts().openFile(nullptr, "打开", path("shows"), "ovx文件|*.ovx", FileKind::Shows);
    // The song chosen in "stick" must not leak into the Shows kind, which has no remembered folder
    // in this test.
    EXPECT_EQ(startedIn, path("shows"));
}

}  // namespace
}  // namespace ovax::ui
