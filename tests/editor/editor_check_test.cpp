// The show check from the editor: the grid as it stands is checked while the window answers,
// 采用建议音量 writes the suggested volumes into the 歌曲音量 cells (the selected rows, or all),
// and the results export as a text file.
#include <QAction>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include "check/show_check_dialog.h"
#include "editor_test_support.h"

namespace ovax::editor::testing {
namespace {

constexpr int kSongVolume = 11;

// A stereo 997 Hz sine of amplitude a on both channels: about 20·log10(a) + 0 LUFS.
void makeSine(const QString& path, double amplitude, int seconds = 3) {
    const QString wave = QStringLiteral("%1*sin(2*PI*997*t)").arg(amplitude);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("aevalsrc=%1|%1:s=44100:d=%2").arg(wave).arg(seconds), path});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

class EditorCheckTest : public EditorTest {};

TEST_F(EditorCheckTest, ChecksTheGridAsItStandsAndTakesTheSuggestedVolumes) {
    const QString loud = pathIn(QStringLiteral("loud.wav"));     // about -6 LUFS: 25 %
    const QString middle = pathIn(QStringLiteral("middle.wav"));  // about -12 LUFS: 50 %
    makeSine(loud, 0.5);
    makeSine(middle, 0.25);
    EditorWindow& window = openWindow();
    newShow(QStringLiteral("3"));
    EditorGrid& grid = window.grid();
    ASSERT_EQ(grid.dataRows(), 3);
    const QString files[] = {loud, middle, pathIn(QStringLiteral("gone.mp3"))};
    for (int r = 1; r <= 3; ++r) {
        grid.setText(r, 3, files[r - 1]);
        grid.setText(r, 4, QStringLiteral("00:03"));
    }

    QAction* action = window.findChild<QAction*>(QStringLiteral("检查节目"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+K")));
    action->trigger();
    auto* dialog = window.findChild<check::ShowCheckDialog*>();
    ASSERT_NE(dialog, nullptr);
    // The window's events run meanwhile: the wait below is the event loop.
    ASSERT_TRUE(waitFor([dialog] { return dialog->finished(); }, 60000));
    ASSERT_EQ(dialog->results().size(), 3u);
    const auto& results = dialog->results();
    ASSERT_TRUE(results[0].suggestedVolume && results[1].suggestedVolume);
    EXPECT_NEAR(*results[0].suggestedVolume, 25, 2);
    EXPECT_NEAR(*results[1].suggestedVolume, 50, 3);
    EXPECT_EQ(results[2].status, check::RowStatus::Error);

    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("检查结果"));
    auto* apply = dialog->findChild<QPushButton*>(QStringLiteral("采用建议音量"));
    ASSERT_TRUE(table && apply);
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_NE(table->item(2, 0)->background(), table->item(0, 0)->background())
        << "the row with an error is marked";

    // Only the selected row first, then (nothing selected) every row that was measured.
    table->selectRow(1);
    apply->click();
    EXPECT_EQ(grid.text(1, kSongVolume), QStringLiteral("100"));
    EXPECT_EQ(grid.text(2, kSongVolume), QString::number(*results[1].suggestedVolume));
    EXPECT_TRUE(window.hasUnsavedChanges());
    table->clearSelection();
    apply->click();
    EXPECT_EQ(grid.text(1, kSongVolume), QString::number(*results[0].suggestedVolume));
    EXPECT_EQ(grid.text(3, kSongVolume), QStringLiteral("100"));

    const QString exported = pathIn(QStringLiteral("check.txt"));
    prompts_.queueFile(exported);
    dialog->findChild<QPushButton*>(QStringLiteral("导出检查结果"))->click();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("loud.wav")) && text.contains(QStringLiteral("gone.mp3")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("找不到歌曲文件"))) << text.toStdString();
    dialog->close();
    closeWindowForcibly();
}

}  // namespace
}  // namespace ovax::editor::testing
