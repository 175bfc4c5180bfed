// Dropping audio files and folders onto the editor.
#include <stdio.h>
#include <sys/stat.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "common/blocking_file.h"
#include "common/stall_probe.h"
#include "editor/audio_import.h"
#include "editor/drop_target.h"
#include "editor/editor_test_support.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"

namespace ovax::editor::testing {
namespace {

const QStringList kDefaults = {"1", "00:00", "00:00", "500", "500", "30", "100"};

class ImportTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        songs_ = pathIn("songs");
        ASSERT_TRUE(QDir().mkpath(songs_));
    }

    // A tone of the given length in the songs folder (made once per name).
    QString song(const QString& name, double seconds = 1.5) {
        const QString path = songs_ + "/" + name;
        if (!QFile::exists(path)) {
            makeAudio(path, seconds);
        }
        return path;
    }

    QString textFile(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("words");
        return path;
    }

    QStringList column(int c) {
        QStringList texts;
        for (int r = 1; r <= window_->grid().dataRows(); ++r) {
            texts << window_->grid().text(r, c);
        }
        return texts;
    }

    QStringList columnsFiveToEleven(int row) {
        QStringList texts;
        for (int c = 5; c <= 11; ++c) {
            texts << window_->grid().text(row, c);
        }
        return texts;
    }

    QString songs_;
};

TEST_F(ImportTest, FilesFillTheRowsAfterTheLastFilledOne) {
    EditorWindow& w = openWindow();
    newShow("5");
    w.grid().setText(4, 2, "kept");
    w.importDroppedItems({song("a.mp3", 2.5), song("b.wav"), song("c.mp3")});
    EXPECT_EQ(w.grid().dataRows(), 5);
    EXPECT_EQ(column(3), QStringList({song("a.mp3"), song("b.wav"), song("c.mp3"), "", ""}));
    EXPECT_EQ(column(4), QStringList({"00:02", "00:01", "00:01", "", ""}));
    EXPECT_EQ(columnsFiveToEleven(1), kDefaults);
    EXPECT_EQ(w.grid().text(4, 2), "kept");

    // Rows 1 to 3 filled of 5: two more fill rows 4 and 5 and the count stays.
    w.importDroppedItems({song("d.mp3"), song("e.mp3")});
    EXPECT_EQ(w.grid().dataRows(), 5);
    EXPECT_EQ(w.grid().text(5, 3), song("e.mp3"));
    EXPECT_EQ(w.grid().text(4, 2), "kept");

    // Every row filled: three more add rows 6 to 8.
    w.importDroppedItems({song("f.mp3"), song("g.mp3"), song("h.mp3")});
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(w.grid().text(8, 3), song("h.mp3"));
    EXPECT_EQ(columnsFiveToEleven(8), kDefaults);
    EXPECT_TRUE(w.hasUnsavedChanges());
}

TEST_F(ImportTest, RowsBeforeTheLastFilledOneStayEmpty) {
    EditorWindow& w = openWindow();
    newShow("4");
    w.grid().setText(2, 3, "/already/there.mp3");
    w.importDroppedItems({song("a.mp3"), song("b.mp3")});
    EXPECT_EQ(column(3), QStringList({"", "/already/there.mp3", song("a.mp3"), song("b.mp3")}));

    // More files than free rows: the grid grows to exactly what they need.
    w.grid().setDataRows(5);
    w.importDroppedItems({song("c.mp3"), song("d.mp3"), song("e.mp3")});
    EXPECT_EQ(w.grid().dataRows(), 7);
    EXPECT_EQ(w.grid().text(7, 3), song("e.mp3"));
    EXPECT_EQ(w.grid().text(7, 0), "7");
}

TEST_F(ImportTest, OneAudioFileReplacesTheCurrentRowsSong) {
    EditorWindow& w = openWindow();
    newShow("3");
    w.grid().setText(2, 1, "拥抱");
    w.grid().setText(2, 2, "cue");
    w.grid().setText(2, 3, "/old.mp3");
    w.grid().setText(2, 11, "80");
    w.grid().setText(2, 5, "3");
    w.grid().moveCursorTo(2, 4);
    // Alone, and together with a file that is not audio: the same.
    for (const QStringList& drop : {QStringList{song("new.mp3", 2.5)},
                                    QStringList{textFile(pathIn("notes.txt")), song("new.mp3")}}) {
        w.importDroppedItems(drop);
        EXPECT_EQ(w.grid().text(2, 1), "拥抱");
        EXPECT_EQ(w.grid().text(2, 2), "cue");
        EXPECT_EQ(w.grid().text(2, 3), song("new.mp3"));
        EXPECT_EQ(w.grid().text(2, 4), "00:02");
        EXPECT_EQ(columnsFiveToEleven(2), kDefaults);
        EXPECT_EQ(column(3), QStringList({"", song("new.mp3"), ""}));
        w.grid().setText(2, 3, "/old.mp3");
    }
    // Without a current row nothing is filled.
    w.grid().moveCursorTo(-1, -1);
    w.importDroppedItems({song("new.mp3")});
    EXPECT_EQ(column(3), QStringList({"", "/old.mp3", ""}));
}

TEST_F(ImportTest, AFolderImportsTheAudioFilesDirectlyInside) {
    const QString folder = pathIn("Music.old");
    ASSERT_TRUE(QDir().mkpath(folder + "/sub.mp3"));
    makeAudio(folder + "/a.MP3");
    makeAudio(folder + "/c.wav");
    textFile(folder + "/b.txt");
    makeAudio(folder + "/sub.mp3/inner.mp3");
    EditorWindow& w = openWindow();
    newShow("1");
    w.importDroppedItems({folder});
    ASSERT_EQ(w.grid().dataRows(), 2);
    QStringList imported = column(3);
    imported.sort();
    EXPECT_EQ(imported, QStringList({folder + "/a.MP3", folder + "/c.wav"}));
    EXPECT_EQ(column(4), QStringList({"00:01", "00:01"}));
    // In the order the file system lists them, not sorted.
    QStringList listed;
    for (const QString& path : ListFolderFiles(folder)) {
        if (IsAudioPath(path)) {
            listed << path;
        }
    }
    EXPECT_EQ(column(3), listed);
}

// Names that are not UTF-8, as Windows archives unpack them: GBK bytes (婚礼进行曲.wav) and
// bytes that are no text at all, dropped as a folder and as files (by their URLs). The grid
// shows the GBK name as its characters, measures both songs (so it finds them by their
// bytes), and the saved show names both files byte for byte.
TEST_F(ImportTest, NamesThatAreNotUtf8KeepTheirBytes) {
    const QByteArray folder = QFile::encodeName(pathIn("archive"));
    ASSERT_TRUE(QDir().mkpath(pathIn("archive")));
    const QByteArray gbkName = "\xBB\xE9\xC0\xF1\xBD\xF8\xD0\xD0\xC7\xFA.wav";
    const QByteArray badName = "\xFF\xFE\x80 \xC3.wav";
    for (const QByteArray& name : {gbkName, badName}) {
        makeAudio(pathIn("made.wav"));
        ASSERT_EQ(::rename(QFile::encodeName(pathIn("made.wav")).constData(),
                           (folder + "/" + name).constData()),
                  0);
    }
    const QString readable = pathIn("archive") + "/婚礼进行曲.wav";

    EditorWindow& w = openWindow();
    newShow("1");
    w.importDroppedItems({ui::pathFromFileSystem(folder)});
    ASSERT_EQ(w.grid().dataRows(), 2);
    EXPECT_TRUE(column(3).contains(readable)) << column(3).join(", ").toStdString();
    EXPECT_EQ(column(4), QStringList({"00:01", "00:01"}));

    // The same two files dropped by their URLs, as a file manager sends them.
    QMimeData drop;
    drop.setUrls(
        {QUrl(QString::fromLatin1("file://" + (folder + "/" + gbkName).toPercentEncoding("/"))),
         QUrl(QString::fromLatin1("file://" + (folder + "/" + badName).toPercentEncoding("/")))});
    const QStringList dropped = DropTarget::localPaths(&drop);
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped[0], readable);
    w.importDroppedItems(dropped);
    ASSERT_EQ(w.grid().dataRows(), 4);
    EXPECT_EQ(column(4), QStringList({"00:01", "00:01", "00:01", "00:01"}));

    const QString show = pathIn("show.ovx");
    prompts_.queueFile(show);
    click("按钮5");
    ASSERT_TRUE(QFile::exists(show));
    const QByteArray bytes = fileBytes(show);
    const QByteArray storedFolder =
        QByteArray::fromStdString(storage::toStored(folder.toStdString()));
    for (const QByteArray& name : {gbkName, badName}) {
        EXPECT_EQ(bytes.count(storedFolder + "/" + name + '\0'), 2) << name.toHex().toStdString();
    }
    EXPECT_EQ(bytes.count('?'), 0);
}

TEST_F(ImportTest, NothingToImportAddsNothing) {
    const QString quiet = pathIn("quiet");
    ASSERT_TRUE(QDir().mkpath(quiet));
    textFile(quiet + "/readme.txt");
    ASSERT_TRUE(QDir().mkpath(pathIn("x.mp3s")));
    EditorWindow& w = openWindow();
    newShow("2");
    w.grid().moveCursorTo(1, 1);
    for (const QStringList& drop :
         {QStringList{quiet}, QStringList{textFile(pathIn("x.mp3s/readme.txt"))},
          QStringList{textFile(pathIn("one.txt")), textFile(pathIn("two.doc"))},
          QStringList{pathIn("x.mp3s")}, QStringList{pathIn("missing-folder")}}) {
        w.importDroppedItems(drop);
        EXPECT_EQ(w.grid().dataRows(), 2) << drop.join(',').toStdString();
        EXPECT_EQ(column(3), QStringList({"", ""})) << drop.join(',').toStdString();
        EXPECT_FALSE(w.importing());
    }
    EXPECT_TRUE(prompts_.shown().size() == 1);  // the number prompt only
}

TEST_F(ImportTest, AudioIsKnownByItsExtension) {
    ASSERT_TRUE(QDir().mkpath(pathIn("folder.mp3")));
    struct Case {
        QString path;
        bool audio;
    };
    const Case cases[] = {
        {"/m/a.mp3", true},  {"/m/a.WMA", true},      {"/m/a.Wav", true},
        {"/m/a.flac", true}, {"/m/a.ogg", true},      {"/m/a.m4a", true},
        {"/m/a.aac", true},  {"/m/a.opus", true},     {"/m/a.wv", true},
        {"/m/a.APE", true},  {"/m/a.mp3.txt", false}, {"/m/x.mp3s/readme.txt", false},
        {"/m/mp3", false},   {"/m/a.mp", false},      {pathIn("folder.mp3"), false},
        {"/m/a.mid", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsAudioPath(c.path), c.audio) << c.path.toStdString();
    }
}

TEST_F(ImportTest, PathsTooLongForAShowAreSkippedAndNamed) {
    // 文件位置 holds 200 bytes; each of these characters takes two.
    const QString prefix = "/m/";
    auto pathOfBytes = [&](int bytes) {
        const int chars = (bytes - prefix.size() - 4) / 2;
        QString path = prefix + QString(chars, QChar(0x4E50)) + ".mp3";  // 乐
        if ((bytes - prefix.size() - 4) % 2) {
            path.insert(prefix.size(), 'x');
        }
        return path;
    };
    const QString fits = pathOfBytes(200);
    const QString tooLong = pathOfBytes(201);
    ASSERT_TRUE(PathFitsShow(fits));
    ASSERT_FALSE(PathFitsShow(tooLong));

    EditorWindow& w = openWindow();
    newShow("1");
    prompts_.clear();
    w.importDroppedItems({fits, tooLong, song("a.mp3")});
    EXPECT_EQ(column(3), QStringList({fits, song("a.mp3")}));
    EXPECT_EQ(w.grid().text(1, 4), "00:00");  // a file the backend cannot open
    ASSERT_EQ(prompts_.shown().size(), 1);
    EXPECT_EQ(prompts_.shown()[0].title, "警告");
    EXPECT_TRUE(prompts_.shown()[0].text.contains("200"));
    EXPECT_TRUE(prompts_.shown()[0].text.contains(tooLong));
    EXPECT_FALSE(prompts_.shown()[0].text.contains(fits + "\n"));

    // The one file dropped alone is not put into the current row either.
    w.grid().moveCursorTo(1, 1);
    prompts_.clear();
    w.importDroppedItems({tooLong});
    EXPECT_EQ(w.grid().text(1, 3), fits);
    EXPECT_EQ(prompts_.shown().size(), 1);
}

// A song whose open blocks (a file on a share that hangs) or never ends (a FIFO) is refused
// with its reason, the other files of the drop are imported, and the window goes on
// answering meanwhile.
TEST_F(ImportTest, SongsThatBlockOnOpenAreRefusedWhileTheWindowAnswers) {
    const QString stuck = song("stuck.wav");
    const QString good = song("good.mp3", 2.5);
    const QString fifo = songs_ + "/fifo.mp3";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ovax::testing::BlockingFile blocking(stuck.toStdString());
    if (!blocking.holding()) {
        GTEST_SKIP() << "this file system takes no file leases, so no open can be made to block";
    }
    EditorWindow& w = openWindow();
    newShow("1");
    prompts_.clear();
    ovax::testing::StallProbe probe;
    w.importDroppedItems({stuck, fifo, good});
    EXPECT_GE(probe.elapsed(), 4500);  // the time limit ran out on stuck.wav
    EXPECT_LT(probe.longestStall(), 100);
    EXPECT_EQ(column(3), QStringList({good}));
    EXPECT_EQ(w.grid().text(1, 4), "00:02");
    ASSERT_EQ(prompts_.shown().size(), 1);
    const QString told = prompts_.shown()[0].text;
    EXPECT_TRUE(told.contains(stuck + "：文件在 5 秒内没有打开")) << told.toStdString();
    EXPECT_TRUE(told.contains(fifo + "：它不是普通文件")) << told.toStdString();
}

// Sends a drag-enter and a drop of the given paths to the window; answers whether the
// window accepted the drag.
bool dropOn(QWidget& window, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    data.setUrls(urls);
    const QPoint at(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return enter.isAccepted() && drop.isAccepted();
}

TEST_F(ImportTest, DropsAreTakenOnlyOnceAShowIsLoaded) {
    EditorWindow& w = openWindow();
    EXPECT_FALSE(dropOn(w, {song("a.mp3")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.grid().dataRows(), 0);

    newShow("1");
    bool finished = false;
    QObject::connect(&w, &EditorWindow::importFinished, [&] { finished = true; });
    EXPECT_TRUE(dropOn(w, {song("a.mp3"), song("b.mp3")}));
    ASSERT_TRUE(waitFor([&] { return finished; }));
    EXPECT_EQ(column(3), QStringList({song("a.mp3"), song("b.mp3")}));
}

// 添加歌曲… (the grid's row menu, or its key) imports what the host chose exactly as a drop
// of the same files and folders: each case is dropped on one window and chosen in another,
// both set up alike, and the two grids must match.
TEST_F(ImportTest, AddSongsImportsAsADropOfTheSameItems) {
    const QString folder = pathIn("album");
    ASSERT_TRUE(QDir().mkpath(folder));
    makeAudio(folder + "/x.wav");
    textFile(folder + "/y.txt");
    struct Case {
        const char* what;
        QStringList chosen;
        bool byKey;  // the window's key, else the row menu's entry
    };
    const Case cases[] = {
        {"files and a folder", {song("a.mp3", 2.5), folder, textFile(pathIn("n.txt")), song("b.wav")},
         false},
        {"one song: the current row's", {song("one.mp3")}, true},
        {"a folder alone", {folder}, true},
        {"cancelled", {}, false},
    };
    const auto setUpShow = [&](EditorWindow& w) {
        newShow("3");
        w.grid().setText(2, 1, "拥抱");
        w.grid().setText(2, 3, "/old.mp3");
        w.grid().moveCursorTo(2, 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorWindow& dropped = openWindow();
        setUpShow(dropped);
        if (!c.chosen.isEmpty()) {
            dropped.importDroppedItems(c.chosen);
        }
        const std::vector<QStringList> expected = gridRows();
        closeWindowForcibly();

        EditorWindow& w = openWindow();
        setUpShow(w);
        const std::vector<QStringList> before = gridRows();
        QAction* command = w.addSongsAction();
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), "添加歌曲…");
        EXPECT_TRUE(w.grid().actions().contains(command));  // in the row menu
        EXPECT_EQ(w.grid().contextMenuPolicy(), Qt::ActionsContextMenu);
        prompts_.clear();
        prompts_.queueFiles(c.chosen);
        if (c.byKey) {
            w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(&w.grid(), Qt::Key_I, Qt::ControlModifier);
        } else {
            command->trigger();
        }
        ASSERT_EQ(prompts_.shown().size(), 1);
        EXPECT_EQ(prompts_.shown()[0].kind, ui::ScriptedPrompts::Kind::OpenFiles);
        EXPECT_TRUE(prompts_.shown()[0].filter.contains("*.mp3"));
        EXPECT_EQ(gridRows(), expected);
        if (!c.chosen.isEmpty()) {
            EXPECT_NE(gridRows(), before);
        }
        closeWindowForcibly();
    }
    // Before New or Open it asks for nothing, as a drop takes nothing then.
    EditorWindow& w = openWindow();
    prompts_.clear();
    w.addSongsAction()->trigger();
    EXPECT_TRUE(prompts_.shown().isEmpty());
}

TEST_F(ImportTest, TheWindowRefusesToCloseWhileAnImportRuns) {
    EditorWindow& w = openWindow();
    newShow("1");
    int attempts = 0;
    bool closedMidway = true;
    bool commandsOffMidway = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (w.importing() && attempts == 0) {
            ++attempts;
            commandsOffMidway = !enabled("按钮4") && !enabled("新建按钮");
            closedMidway = w.close();
        }
    });
    poll.start(0);
    w.importDroppedItems({song("a.mp3"), song("b.mp3"), song("c.mp3")});
    poll.stop();
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(closedMidway);
    EXPECT_TRUE(commandsOffMidway);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.grid().dataRows(), 3);
    EXPECT_TRUE(enabled("按钮4"));
    prompts_.queueAnswer(ui::Answer::Discard);
    EXPECT_TRUE(w.close());
}

}  // namespace
}  // namespace ovax::editor::testing
