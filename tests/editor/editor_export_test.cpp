// 导出音频… from the editor: the grid's rows as they stand rendered into the chosen folder, in
// the chosen file's format, one file a row, while the window answers; a row whose song is
// missing is named, not exported.
#include <QAction>
#include <QDir>
#include <QProcess>
#include <QProgressDialog>

#include "editor_test_support.h"

namespace ovax::editor::testing {
namespace {

// Seconds of audio in path, as ffprobe reads them; -1 when it cannot.
double secondsOf(const QString& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format=duration",
                                            "-of", "default=nw=1:nk=1", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        return -1.0;
    }
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble();
}

void makeTone(const QString& path, int seconds) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("sine=f=440:r=44100:d=%1").arg(seconds), "-ac", "2", path});
    ASSERT_TRUE(ffmpeg.waitForFinished(30000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

class EditorExportTest : public EditorTest {
protected:
    // Runs 导出音频… into folder/name and waits for the box that ends it.
    void exportTo(EditorWindow& window, const QString& folder, const QString& name) {
        ASSERT_TRUE(QDir().mkpath(folder));
        prompts_.clear();
        prompts_.queueFile(QDir(folder).filePath(name));
        QAction* action = window.findChild<QAction*>(QStringLiteral("导出音频"));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_NE(window.findChild<QProgressDialog*>(), nullptr);
        // The wait is the window's event loop: it answers while the rows are rendered.
        ASSERT_TRUE(waitFor([&] { return prompts_.shown().size() >= 2; }, 60000));
    }
};

TEST_F(EditorExportTest, RendersTheRowsAsTheyStandIntoTheChosenFolderAndFormat) {
    const QString a = pathIn(QStringLiteral("a.wav"));
    const QString b = pathIn(QStringLiteral("b.wav"));
    makeTone(a, 4);
    makeTone(b, 6);
    EditorWindow& window = openWindow();
    newShow(QStringLiteral("3"));
    EditorGrid& grid = window.grid();
    const QString segments[] = {QStringLiteral("开场"), QStringLiteral("入场"),
                                QStringLiteral("退场")};
    const QString files[] = {a, b, pathIn(QStringLiteral("gone.wav"))};
    for (int r = 1; r <= 3; ++r) {
        grid.setText(r, 1, segments[r - 1]);
        grid.setText(r, 3, files[r - 1]);
    }
    grid.setText(1, 7, QStringLiteral("00:03"));  // 终点: row 1 ends before its song does

    const QString all = pathIn(QStringLiteral("all"));
    exportTo(window, all, QStringLiteral("any.flac"));
    const auto& box = prompts_.shown().back();
    EXPECT_TRUE(box.text.contains(QStringLiteral("已导出 2 行"))) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("3"))) << "the missing row is named";
    EXPECT_EQ(QDir(all).entryList(QDir::Files),
              QStringList({QStringLiteral("01 开场.flac"), QStringLiteral("02 入场.flac")}));
    const double first = secondsOf(QDir(all).filePath(QStringLiteral("01 开场.flac")));
    EXPECT_TRUE(first > 2.0 && first < 3.05) << first;
    EXPECT_NEAR(secondsOf(QDir(all).filePath(QStringLiteral("02 入场.flac"))), 6.0, 0.1);

    // The format is the chosen file's.
    const QString wav = pathIn(QStringLiteral("wav"));
    exportTo(window, wav, QStringLiteral("any.wav"));
    EXPECT_EQ(QDir(wav).entryList(QDir::Files),
              QStringList({QStringLiteral("01 开场.wav"), QStringLiteral("02 入场.wav")}));
    closeWindowForcibly();
}

}  // namespace
}  // namespace ovax::editor::testing
