// The row editor dialog: copy-in, the preview and its volume, the spinners, taking points,
// choosing another file, the three ways out, and its opening from the editor grid.
#include <sys/stat.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

#include "common/blocking_file.h"
#include "common/stall_probe.h"
#include "editor/editor_test_support.h"
#include "editor/enter_editor.h"
#include "editor/row_editor_dialog.h"
#include "editor/row_preview.h"
#include "editor/segment_catalogue_dialog.h"
#include "general/media_player_host.h"
#include "storage/table_engine.h"
#include "ui/accessible_controls.h"
#include "ui/spin_edit.h"

namespace ovax::editor::testing {
namespace {

// Drives the row editor dialog through its own controls and compares the results with the grid of
// a real editor window. A test fills a show with known rows, opens the dialog on one of them,
// edits or clicks by object name, then reads back the dialog, the preview player and the grid.
// Answers to file and message prompts come from a scripted queue, so they must be queued before
// the click that asks for them. The audio files are made once for the suite, while the player, the
// preview and the dialog are new for each test. The last test goes through EnterEditor and the
// modal loops instead of building the dialog itself.
class RowEditorTest : public EditorTest {
protected:
    static void SetUpTestSuite() {
        media_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(media_->isValid());
        makeAudio(song(), 4.0);
        makeAudio(other(), 3.5);  // 00:03 in 时长, which counts 177780 bytes a second
    }
    // QTemporaryDir deletes its folder when destroyed, so the shared audio files go here, after
    // the last test of the suite.
    static void TearDownTestSuite() { media_.reset(); }
    static QString song() { return media_->filePath("song.wav"); }
    static QString other() { return media_->filePath("other.wav"); }

    // The dialog is a child of the window and must go first: were the window destroyed before it,
    // Qt would delete the dialog too and dialog_ would then delete it a second time. The player
    // closes once nothing shows it.
    void TearDown() override {
        dialog_.reset();
        host_.close();
        EditorTest::TearDown();
    }

    // A new show of three rows whose texts differ from row to row and from the defaults.
    void openShowOfThreeRows() {
        openWindow();
        newShow("3");
        EditorGrid& grid = window_->grid();
        for (int r = 1; r <= 3; ++r) {
            // The row number ends most texts, so a value read from the wrong row shows up. Row 2
            // gets 702 and 802 for the fades, 32 and 82 for the volumes and 00:02 as its end.
            const QString n = QString::number(r);
            const QStringList texts = {"环节" + n, "提示" + n, song(),   "00:04", n,      "00:01",
                                       "00:0" + n, "70" + n,   "80" + n, "3" + n, "8" + n};
            // Column 0 holds the row number and is left alone, hence texts[c - 1] for column c.
            for (int c = 1; c <= 11; ++c) {
                grid.setText(r, c, texts[c - 1]);
            }
        }
    }

    // Opens the dialog on the given row, which it takes from the grid cursor, so the cursor moves
    // before the constructor runs. It uses show(), not exec(), so control comes back to the test
    // with the dialog open. The reference holds until the next openDialog() or reset of dialog_.
    RowEditorDialog& openDialog(int row) {
        window_->grid().moveCursorTo(row, 4);
        // make_unique would build the new dialog before the assignment released the old one;
        // dropping the old one first keeps two dialogs from sharing the one preview.
        dialog_.reset();
        dialog_ = std::make_unique<RowEditorDialog>(*window_, channel_, preview_);
        dialog_->show();
        return *dialog_;
    }

    template <class T = QWidget>
    T* control(const char* name) {
        // findChild matches both object name and type, so a control of another type also comes
        // back as null. The failure is only recorded and the test runs on: a caller that uses the
        // result directly needs the control to exist.
        T* found = dialog_->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Reads a control as the user sees it, whatever its kind. A missing control falls through the
    // casts to the failure at the end and gives an empty text.
    QString text(const char* name) {
        QWidget* w = control(name);
        if (auto* label = qobject_cast<QLabel*>(w)) {
            return label->text();
        }
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            return edit->text();
        }
        if (auto* spin = qobject_cast<ui::SpinEdit*>(w)) {
            return spin->text();
        }
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            return box->currentText();
        }
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    // Sets the text as an edit would. Labels have no branch here, so naming one is a failure; the
    // song and its duration change only through the file button.
    void setText(const char* name, const QString& value) {
        QWidget* w = control(name);
        if (auto* spin = qobject_cast<ui::SpinEdit*>(w)) {
            spin->setText(value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setText(value);
        } else if (auto* box = qobject_cast<QComboBox*>(w)) {
            // An editable combo box takes any text this way; one that is not editable would only
            // switch to a matching entry and ignore names outside its list.
            box->setCurrentText(value);
        } else {
            ADD_FAILURE() << "no edit control " << name;
        }
    }
    // click() runs the button's handlers before it returns, so the outcome can be checked on the
    // next line.
    void clickIn(const char* name) { control<QAbstractButton>(name)->click(); }

    // The twelve controls in grid column order.
    QStringList controlTexts() {
        QStringList texts;
        for (const char* name : kControls) {
            texts << text(name);
        }
        return texts;
    }

    // The index is the grid column, which lets one list of texts be compared with a grid row.
    // Entries 0, 3 and 4 are labels and cannot be typed into.
    static constexpr const char* kControls[12] = {
        "序号标签",       "环节名称组合框", "播放提示编辑框", "歌曲标签",
        "时长标签",       "播放次数编辑框", "起点编辑框",     "终点编辑框",
        "淡入时间编辑框", "淡出时间编辑框", "主持音量编辑框", "歌曲音量编辑框"};

    static std::unique_ptr<QTemporaryDir> media_;
    // Declaration order matters: preview_ is bound to host_, so host_ must be built before it and
    // destroyed after it.
    general::MediaPlayerHost host_;
    HostedRowPreview<general::MediaPlayerHost> preview_{host_};
    std::unique_ptr<RowEditorDialog> dialog_;
};

std::unique_ptr<QTemporaryDir> RowEditorTest::media_;

TEST_F(RowEditorTest, OpensWithItsControlsTheCatalogueAndTheCurrentRow) {
    openShowOfThreeRows();
    // The dialog makes sure of the catalogue itself, as the editor window does.
    auto& engine = storage::TableEngine::instance();
    engine.close("connection");
    ASSERT_TRUE(QFile::remove(pathIn("connection.set")));

    RowEditorDialog& d = openDialog(2);
    EXPECT_EQ(d.windowTitle(), "编辑");
    // The waveform (110 high) sits above the preview and moves it and the buttons down.
    EXPECT_EQ(d.size(), QSize(355, 384 + 110));
    EXPECT_EQ(d.pos().x(), 50);
    EXPECT_TRUE(d.isModal());
    EXPECT_EQ(d.parentWidget(), window_.get());
    const struct {
        const char* name;
        const char* text;
        QRect rect;
    } buttons[] = {{"应用到当前按钮", "应用到当前", {36, 311 + 110, 80, 32}},
                   {"应用到全部按钮", "应用到全部", {136, 311 + 110, 80, 32}},
                   {"按钮2", "取消", {236, 311 + 110, 80, 32}}};
    for (const auto& b : buttons) {
        auto* button = control<QAbstractButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.text);
        EXPECT_EQ(button->geometry(), b.rect) << b.name;
    }
    EXPECT_EQ(control<QAbstractButton>("按钮3")->size(), QSize(24, 24));
    EXPECT_EQ(control<QAbstractButton>("按钮3")->text(), "6");
    EXPECT_EQ(control<QAbstractButton>("按钮4")->text(), "~");
    EXPECT_EQ(control<QAbstractButton>("按钮5")->text(), "~");
    // A button whose face shows no words (a picture, "~") says in a tooltip what it does.
    int wordless = 0;
    for (auto* button : d.findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        const bool iconOnly =
            qobject_cast<QToolButton*>(button) &&
            static_cast<QToolButton*>(button)->toolButtonStyle() == Qt::ToolButtonIconOnly;
        if (iconOnly || !button->text().contains(QRegularExpression("\\p{Han}"))) {
            ++wordless;
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        }
    }
    EXPECT_EQ(wordless, 3);

    EXPECT_TRUE(QFile::exists(pathIn("connection.set")));
    auto* segments = control<QComboBox>("环节名称组合框");
    ASSERT_EQ(segments->count(), 28);
    EXPECT_EQ(segments->itemText(1), "新郎出场");

    EXPECT_EQ(controlTexts(), QStringList({"2", "环节2", "提示2", song(), "00:04", "2", "00:01",
                                           "00:02", "702", "802", "32", "82"}));

    // The preview sits in the dialog with the row's song loaded, not playing, at the song
    // volume.
    QWidget* preview = host_.window();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), &d);
    EXPECT_EQ(preview->geometry(), QRect(5, 235 + 110, 340, 68));
    EXPECT_EQ(host_.url(), song());
    EXPECT_EQ(host_.duration(), 4);
    EXPECT_FALSE(host_.autoStart());
    EXPECT_EQ(host_.volume(), 82);
    QTest::qWait(300);
    EXPECT_EQ(host_.position(), 0.0);
}

TEST_F(RowEditorTest, PreviewVolumeFollowsTheFocusedVolumeBoxAndItsText) {
    openShowOfThreeRows();
    window_->grid().setText(1, 10, "30");
    window_->grid().setText(1, 11, "100");
    RowEditorDialog& d = openDialog(1);
    // Widgets get focus events only in the active window, so the setFocus() calls below would have
    // no effect on the volume until the dialog is active.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == &d; }, 5000));
    // Before either volume box has focus, the song volume from column 11 applies.
    EXPECT_EQ(host_.volume(), 100);

    auto* hostBox = control<ui::SpinEdit>("主持音量编辑框");
    auto* songBox = control<ui::SpinEdit>("歌曲音量编辑框");
    hostBox->setFocus();
    EXPECT_TRUE(waitFor([&] { return host_.volume() == 30; }, 2000)) << host_.volume();
    songBox->setFocus();
    EXPECT_TRUE(waitFor([&] { return host_.volume() == 100; }, 2000)) << host_.volume();
    control<QWidget>("播放提示编辑框")->setFocus();  // another box leaves the volume alone
    // A fixed wait, because waitFor() would succeed at once on a volume that is already 100 and
    // could not show that it stays so.
    QTest::qWait(50);
    EXPECT_EQ(host_.volume(), 100);

    // Typing into either box sets the preview at once; text that is no number counts as 0.
    hostBox->setFocus();
    // A number is read from the start of the text and held to 0..100: "7 0" gives 7, "250" gives
    // 100 and "-5" gives 0. Focus stays in the host box throughout, so the song box cases also
    // show that typing sets the volume without focus.
    const struct {
        ui::SpinEdit* box;
        const char* typed;
        int volume;
    } cases[] = {{hostBox, "45", 45}, {hostBox, "abc", 0},   {songBox, "7 0", 7},
                 {songBox, "", 0},    {songBox, "250", 100}, {hostBox, "-5", 0}};
    for (const auto& c : cases) {
        // Starts each case from 60, so that an expected 0 or 100 cannot be left over from the case
        // before.
        c.box->setText("60");
        c.box->setText(c.typed);
        EXPECT_EQ(host_.volume(), c.volume) << c.typed;
    }
}

TEST_F(RowEditorTest, SpinnersStepByTheirRules) {
    openShowOfThreeRows();
    openDialog(1);
    // Two kinds of rule are covered. The fades step by 100 and compare the old value with the
    // limit, without trimming the result: 4950 goes to 5050 and 50 to -50, while 5000 and 6000
    // stay. The play count and the volumes step by 1 and trim the result: 150 down is 149, held to
    // 99, and -3 up is -2, held to 0. Text that is no number counts as 0, so "abc" steps to 100.
    const struct {
        const char* box;
        const char* before;
        int direction;
        const char* after;
    } cases[] = {
        {"淡入时间编辑框", "4900", +1, "5000"}, {"淡入时间编辑框", "5000", +1, "5000"},
        {"淡入时间编辑框", "0", -1, "0"},       {"淡入时间编辑框", "100", -1, "0"},
        {"淡入时间编辑框", "4950", +1, "5050"}, {"淡出时间编辑框", "6000", +1, "6000"},
        {"淡出时间编辑框", "6000", -1, "5900"}, {"淡出时间编辑框", "50", -1, "-50"},
        {"淡出时间编辑框", "abc", +1, "100"},   {"播放次数编辑框", "98", +1, "99"},
        {"播放次数编辑框", "99", +1, "99"},     {"播放次数编辑框", "0", -1, "0"},
        {"播放次数编辑框", "150", -1, "99"},    {"歌曲音量编辑框", "99", +1, "100"},
        {"歌曲音量编辑框", "100", +1, "100"},   {"主持音量编辑框", "1", -1, "0"},
        {"主持音量编辑框", "0", -1, "0"},       {"主持音量编辑框", "-3", +1, "0"},
    };
    for (const auto& c : cases) {
        auto* box = control<ui::SpinEdit>(c.box);
        box->setText(c.before);
        box->stepBy(c.direction);
        EXPECT_EQ(box->text(), c.after) << c.box << " " << c.before << " " << c.direction;
    }
}

TEST_F(RowEditorTest, ApplyToCurrentWritesTheTwelveControlsIntoTheCurrentRowOnly) {
    openShowOfThreeRows();
    const std::vector<QStringList> before = gridRows();
    RowEditorDialog& d = openDialog(2);
    // Holds texts a validating dialog would turn down: "abc" as the play count, an empty end point
    // and a fade of 5050. They must reach the grid unchanged.
    const QStringList edited = {"2",     "自定环节", "新提示", song(), "00:04", "abc",
                                "00:02", "",         "5050",   "300",  "20",    "90"};
    for (int c = 1; c < 12; ++c) {
        // Columns 3 and 4 are labels, which setText() cannot fill; edited repeats the row's own
        // song and duration there.
        if (c != 3 && c != 4) {
            setText(kControls[c], edited[c]);
        }
    }
    clickIn("应用到当前按钮");
    // dialog_ still owns the closed dialog, so its result and visibility can be read after Apply.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(host_.window(), nullptr);  // the preview is closed

    const std::vector<QStringList> after = gridRows();
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], edited);  // nothing is validated
    EXPECT_EQ(after[2], before[2]);
}

// The play settings go to every row; what was chosen for the current row's own fields
// (segment, cue, another file and its duration) goes to that row and is saved with it.
TEST_F(RowEditorTest, ApplyToAllSpreadsThePlaySettingsAndKeepsWhatWasChosen) {
    openShowOfThreeRows();
    const std::vector<QStringList> before = gridRows();
    RowEditorDialog& d = openDialog(3);
    prompts_.queueFile(other());
    clickIn("按钮3");  // another file: its play settings start from a new row's
    ASSERT_EQ(text("歌曲标签"), other());
    setText("播放次数编辑框", "4");
    setText("终点编辑框", "00:03");
    setText("环节名称组合框", "别的环节");
    setText("播放提示编辑框", "别的提示");
    setText("主持音量编辑框", "25");
    const QStringList boxes = controlTexts();
    EXPECT_EQ(boxes.mid(1), QStringList({"别的环节", "别的提示", other(), "00:03", "4", "00:00",
                                         "00:03", "500", "500", "25", "100"}));

    clickIn("应用到全部按钮");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(host_.window(), nullptr);
    const std::vector<QStringList> after = gridRows();
    ASSERT_EQ(after.size(), 3u);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(after[r].mid(0, 5), before[r].mid(0, 5)) << "row " << r + 1;
        EXPECT_EQ(after[r].mid(5), boxes.mid(5)) << "row " << r + 1;
    }
    EXPECT_EQ(after[2], QStringList({"3"}) + boxes.mid(1));

    prompts_.queueFile(pathIn("all"));
    click("按钮4");
    const Records saved = readShowFile(pathIn("all.ovx"));
    ASSERT_EQ(saved.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(saved[r], after[r].mid(1)) << "record " << r + 1;
    }
}

TEST_F(RowEditorTest, CancelAndTheCloseBoxLeaveTheGridAsItWas) {
    openShowOfThreeRows();
    const std::vector<QStringList> before = gridRows();
    for (bool viaCloseBox : {false, true}) {
        RowEditorDialog& d = openDialog(1);
        // On the second pass this also shows that the preview opens again after the first dialog
        // closed it.
        ASSERT_NE(host_.window(), nullptr);
        setText("环节名称组合框", "改了");
        setText("起点编辑框", "00:03");
        setText("歌曲音量编辑框", "10");
        prompts_.queueFile(other());
        clickIn("按钮3");
        if (viaCloseBox) {
            d.close();
        } else {
            clickIn("按钮2");
        }
        // A QDialog starts out with the result Rejected, so the hidden window and the closed
        // preview are checked with it to show that it was really left.
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(host_.window(), nullptr) << viaCloseBox;
        EXPECT_EQ(gridRows(), before) << viaCloseBox;
    }
}

TEST_F(RowEditorTest, ChoosingAFile) {
    openShowOfThreeRows();
    window_->grid().setText(1, 4, "09:09");  // a duration the song does not have
    openDialog(1);
    // Play settings of the old song, none of them a new row's; the end point cuts it at 5 s.
    const QStringList oldSongs = {"3", "00:02", "00:05", "1200", "900", "25", "90"};
    for (int c = 5; c <= 11; ++c) {
        setText(kControls[c], oldSongs[c - 5]);
    }
    const QStringList edited = controlTexts();

    // No file chosen, or the row's own file again: nothing changes, nothing is measured.
    prompts_.clear();
    prompts_.queueFile("");
    clickIn("按钮3");
    prompts_.queueFile(song());
    clickIn("按钮3");
    EXPECT_EQ(controlTexts(), edited);
    EXPECT_EQ(host_.url(), song());
    ASSERT_EQ(prompts_.shown().size(), 2);
    const auto& dialogShown = prompts_.shown()[0];
    EXPECT_EQ(dialogShown.kind, ui::ScriptedPrompts::Kind::OpenFile);
    EXPECT_EQ(dialogShown.folder,
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(dialogShown.fileKind, ui::FileKind::Songs);
    // The shows' own filter first, as it always read; then every format that plays, in
    // either case.
    const QStringList filters = dialogShown.filter.split('|');
    ASSERT_EQ(filters.size(), 4) << dialogShown.filter.toStdString();
    EXPECT_EQ(filters[0] + '|' + filters[1], "所有格式(Mp3文件,Wma文件,Wav文件)|*.mp3;*.wma;*.wav");
    EXPECT_TRUE(filters[2].startsWith("全部可播放格式(Mp3文件,Wma文件,Wav文件,"))
        << filters[2].toStdString();
    const QStringList patterns = filters[3].split(';');
    for (const char* ext :
         {"mp3", "wma", "wav", "flac", "ogg", "m4a", "aac", "opus", "wv", "ape"}) {
        EXPECT_TRUE(patterns.contains(QStringLiteral("*.%1").arg(ext))) << ext;
        EXPECT_TRUE(patterns.contains(QStringLiteral("*.%1").arg(ext).toUpper())) << ext;
    }

    // Another file: measured, and its play settings are a new row's (ShowRowDefaults);
    // the row number, the segment name and the cue stay as the user left them.
    prompts_.queueFile(other());
    clickIn("按钮3");
    QStringList expected = edited.mid(0, 3);
    expected << other() << "00:03"
             << "1"
             << "00:00"
             << "00:00"
             << "500"
             << "500"
             << "30"
             << "100";
    EXPECT_EQ(controlTexts(), expected);
    EXPECT_EQ(host_.url(), other());
    EXPECT_EQ(host_.duration(), 3);
    EXPECT_EQ(host_.volume(), 100);  // the song volume's
}

TEST_F(RowEditorTest, AFileWhosePathDoesNotFitTheShowIsRefusedWithAMessage) {
    // 文件位置 holds 200 bytes; each of these characters takes two. Neither file exists, which
    // the dialog takes as a duration of 00:00.
    const QString prefix = "/m/";
    auto pathOfBytes = [&](int bytes) {
        const int rest = bytes - int(prefix.size()) - 4;
        return prefix + QString(rest % 2, 'x') + QString(rest / 2, QChar(0x4E50)) + ".mp3";  // 乐
    };
    const QString fits = pathOfBytes(200);
    const QString tooLong = pathOfBytes(201);
    openShowOfThreeRows();
    openDialog(1);

    prompts_.clear();
    prompts_.queueFile(tooLong);
    clickIn("按钮3");
    ASSERT_EQ(prompts_.shown().size(), 2);
    EXPECT_EQ(prompts_.shown()[1].kind, ui::ScriptedPrompts::Kind::Message);
    EXPECT_EQ(prompts_.shown()[1].title, "警告");
    EXPECT_TRUE(prompts_.shown()[1].text.contains("200"));
    EXPECT_TRUE(prompts_.shown()[1].text.contains(tooLong));
    EXPECT_EQ(text("歌曲标签"), song());
    EXPECT_EQ(text("淡入时间编辑框"), "701");

    prompts_.queueFile(fits);
    clickIn("按钮3");
    EXPECT_EQ(prompts_.shown().size(), 3);  // no message this time
    EXPECT_EQ(text("歌曲标签"), fits);
    EXPECT_EQ(text("时长标签"), "00:00");
    EXPECT_EQ(text("淡入时间编辑框"), "500");  // a file taken starts from a new row's settings
}

// A file that blocks on open (one on a share that hangs) or never ends (a FIFO) is not
// taken: the dialog says why, keeps its song, and repaints while it waits.
TEST_F(RowEditorTest, AFileThatBlocksOnOpenIsRefusedWhileTheDialogRepaints) {
    QTemporaryDir dir;
    const QString stuck = dir.filePath("stuck.wav");
    // A copy, so that blocking it leaves the audio file shared by the suite free for other uses.
    ASSERT_TRUE(QFile::copy(other(), stuck));
    const QString fifo = dir.filePath("fifo.mp3");
    // Opening a FIFO for reading waits until something opens it for writing, and nothing here
    // does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ovax::testing::BlockingFile blocking(stuck.toStdString());
    if (!blocking.holding()) {
        GTEST_SKIP() << "this file system takes no file leases, so no open can be made to block";
    }
    openShowOfThreeRows();
    openDialog(1);
    const struct {
        QString file;
        QString told;
    } cases[] = {{stuck, "文件在 5 秒内没有打开"}, {fifo, "它不是普通文件"}};
    for (const auto& c : cases) {
        prompts_.clear();
        prompts_.queueFile(c.file);
        // Created just before the click and read straight after it, so it covers the time the
        // handler waits. The click returns only when the wait is over, so the event loop has to
        // turn inside it.
        ovax::testing::StallProbe probe;
        clickIn("按钮3");
        EXPECT_LT(probe.longestStall(), 100) << c.file.toStdString();
        ASSERT_EQ(prompts_.shown().size(), 2) << c.file.toStdString();
        const QString told = prompts_.shown()[1].text;
        EXPECT_TRUE(told.contains(c.file) && told.contains(c.told)) << told.toStdString();
        EXPECT_EQ(text("歌曲标签"), song());
        EXPECT_EQ(host_.url(), song());
        // The dialog must be usable again after the refusal, whatever it did to its controls while
        // waiting.
        EXPECT_TRUE(dialog_->isEnabled());
    }
}

TEST_F(RowEditorTest, TakesStartAndEndPointsFromThePlayingPreview) {
    openShowOfThreeRows();
    openDialog(1);
    // The preview loads without starting, so it has to be started here for the position to move.
    host_.play();
    // Waits for the position to enter a half-open range. The ranges used are the first half of a
    // second, which leaves half a second for the click before the text would read one second more.
    auto between = [&](double from, double to) {
        return waitFor(
            [&] {
                const double p = host_.position();
                return p >= from && p < to;
            },
            8000);
    };
    ASSERT_TRUE(between(1.0, 1.5)) << host_.position();
    clickIn("按钮4");
    EXPECT_EQ(text("起点编辑框"), "00:01");
    ASSERT_TRUE(between(2.0, 2.5)) << host_.position();
    clickIn("按钮5");
    EXPECT_EQ(text("终点编辑框"), "00:02");
    // Taking the end point must not move the start point.
    EXPECT_EQ(text("起点编辑框"), "00:01");
}

// "~" on a song the preview cannot load takes no point: the boxes, and after Apply the
// grid, keep the points the row had instead of empty texts.
TEST_F(RowEditorTest, PointsStayWhenThePreviewCannotLoadTheSong) {
    // Two ways to fail: a path with no file behind it, and a file of 4096 'x' bytes that is no
    // audio.
    QFile junk(media_->filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    for (const QString& path : {media_->filePath("missing.mp3"), junk.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        openShowOfThreeRows();
        // Written straight into the grid, so the path reaches the dialog as the row's song without
        // passing through its file button.
        window_->grid().setText(2, 3, path);
        const QStringList before = {window_->grid().text(2, 6), window_->grid().text(2, 7)};
        ASSERT_EQ(before, QStringList({"00:01", "00:02"}));
        openDialog(2);
        // The preview has given up on the file once it reports no position.
        ASSERT_TRUE(waitFor([&] { return host_.positionText().isEmpty(); }, 8000))
            << host_.positionText().toStdString();
        // Checks again after a pause, so that a position text that was empty only for a moment
        // during loading is not taken for a failed load.
        QTest::qWait(300);
        ASSERT_TRUE(host_.positionText().isEmpty());
        clickIn("按钮4");
        clickIn("按钮5");
        EXPECT_EQ(text("起点编辑框"), "00:01");
        EXPECT_EQ(text("终点编辑框"), "00:02");
        clickIn("应用到当前按钮");
        EXPECT_EQ(QStringList({window_->grid().text(2, 6), window_->grid().text(2, 7)}), before);
        // The next pass opens a new window, so this one has to go, with its child dialog released
        // first as in TearDown().
        dialog_.reset();
        closeWindowForcibly();
    }
}

// What the program does: EnterEditor installs the row editor, and a double-click on a
// row's 时长 cell opens it with the row's song in the preview.
TEST_F(RowEditorTest, DoubleClickOnADurationCellOpensTheRowEditor) {
    QWidget mainWindow;
    mainWindow.show();
    audio::AudioChannel rowEditorChannel;
    bool dialogSeen = false;
    QString loaded;
    QString positionTaken;
    QString rowStart;
    // Set up before EnterEditor() because that call runs the editor modally and returns only when
    // it has closed; all the work happens inside these callbacks. A null pointer means that no
    // such window came up.
    whenModal<EditorWindow>([&](EditorWindow* editor) {
        if (!editor) {
            return;
        }
        prompts_.queueText("2");
        editor->newShow();
        EditorGrid& grid = editor->grid();
        grid.setText(2, 3, song());
        // Registered before the double-click that opens the dialog. editor is a parameter of the
        // outer callback, so it is captured by value instead of by reference.
        whenModal<RowEditorDialog>([&, editor](RowEditorDialog* dialog) {
            dialogSeen = dialog != nullptr;
            loaded = host_.url();
            if (dialog) {
                // The song is loaded but not playing, so the position is 0 and the point taken is
                // 00:00, unlike a song that cannot load, which gives no point.
                dialog->findChild<QAbstractButton*>("按钮4")->click();
                positionTaken = dialog->findChild<QLineEdit*>("起点编辑框")->text();
                dialog->findChild<QAbstractButton*>("应用到当前按钮")->click();
            }
            rowStart = editor->grid().text(2, 6);
            prompts_.queueAnswer(ui::Answer::Discard);  // closing with unsaved rows
            editor->close();
        });
        grid.moveCursorTo(2, 4);
        // Model rows count from 0, so index 1 is the grid's row 2; the columns agree. visualRect()
        // is in viewport coordinates, which is why the mouse events go to the viewport and not to
        // the grid.
        const QRect rect = grid.visualRect(grid.model()->index(1, 4));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, rect.center());
    });
    EnterEditor(mainWindow, dataFolder(), channel_, rowEditorChannel, preview_, {});
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(loaded, song());
    EXPECT_EQ(positionTaken, "00:00");
    EXPECT_EQ(rowStart, "00:00");
    EXPECT_EQ(host_.window(), nullptr);
}

// What a screen reader hears of the editor, the row editor and the catalogue dialog: every
// control has a name of its own, from its caption or its tooltip, not a button's "~" or "6".
TEST_F(RowEditorTest, EveryControlOfTheEditorAndItsDialogsHasANameOfItsOwn) {
    using ovax::testing::accessibleText;
    using ovax::testing::unnamedControls;
    const auto names = [](QWidget* window,
                          std::initializer_list<std::pair<const char*, const char*>> expected) {
        for (const auto& [objectName, name] : expected) {
            QWidget* w = window->findChild<QWidget*>(QString::fromUtf8(objectName));
            ASSERT_NE(w, nullptr) << objectName;
            EXPECT_EQ(accessibleText(w, QAccessible::Name).toStdString(), name) << objectName;
        }
    };
    openShowOfThreeRows();
    EXPECT_EQ(unnamedControls(window_.get()).join('\n').toStdString(), "");
    names(window_.get(),
          {{"up按钮", "上移一行"}, {"down按钮", "下移一行"}, {"高级表格1", "节目单"}});

    RowEditorDialog& d = openDialog(1);
    EXPECT_EQ(unnamedControls(&d).join('\n').toStdString(), "");
    names(&d, {{"按钮3", "选择音频文件"},
               {"播放提示编辑框", "播放提示"},
               {"播放次数编辑框", "播放次数"},
               {"起点编辑框", "起点"},
               {"终点编辑框", "终点"},
               {"按钮4", "取当前位置为起点"},
               {"按钮5", "取当前位置为终点"},
               {"淡入时间编辑框", "淡入时间（毫秒）"},
               {"淡出时间编辑框", "淡出时间（毫秒）"},
               {"歌曲音量编辑框", "歌曲音量（%）"},
               {"主持音量编辑框", "主持音量（%）"}});
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(d.findChild<QWidget*>("环节名称组合框"))
             ->relations(QAccessible::Label)) {
        labels << label->text(QAccessible::Name);
    }
    EXPECT_EQ(labels, QStringList{QStringLiteral("环节，名称:")});
    dialog_.reset();

    SegmentCatalogueDialog catalogue(dataFolder());
    EXPECT_EQ(unnamedControls(&catalogue).join('\n').toStdString(), "");
    names(&catalogue, {{"编辑框1", "新环节"}, {"环节列表框", "环节列表"}});
}

}  // namespace
}  // namespace ovax::editor::testing
