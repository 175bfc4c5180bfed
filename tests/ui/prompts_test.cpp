// The prompts: the scripted one tests use, and the Qt one's always-on-top pause.
#include <gtest/gtest.h>

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "ui/file_path.h"
#include "next_modal.h"
#include "ui/box_width.h"
#include "ui/qt_print.h"
#include "ui/screen_probe.h"
#include "ui/scripted_prompts.h"
#include "ui/window_flags.h"

namespace ovax::ui {
namespace {

TEST(ScriptedPromptsTest, AnswersFromItsQueuesAndRecordsWhatWasShown) {
    ScriptedPrompts scripted;
    // Constructing the object is enough to install it: prompts() now returns this very instance.
    EXPECT_EQ(&prompts(), &scripted);
    scripted.queueAnswer(Answer::No);
    scripted.queueFile("/tmp/a.ovx");
    scripted.queueText(QStringLiteral("42"));

    // A message takes nothing from the queues, so the ask that follows still gets the queued No.
    prompts().message(nullptr, "保存成功", "保存", Icon::Information);
    EXPECT_EQ(
        prompts().ask(nullptr, "要保存吗？", "提示", Icon::Question, {Answer::Yes, Answer::No}),
        Answer::No);
    EXPECT_EQ(prompts().openFile(nullptr, "打开", "/data", "ovx文件|*.ovx", FileKind::Shows),
              "/tmp/a.ovx");
    EXPECT_EQ(prompts().promptText(nullptr, "行号", "跳转", "1"), QStringLiteral("42"));
    EXPECT_EQ(scripted.unanswered(), 0);

    // Nothing queued: the cancel answers, counted.
    EXPECT_EQ(prompts().ask(nullptr, "?", "提示", Icon::Question, {Answer::Ok}), Answer::Cancel);
    EXPECT_EQ(prompts().saveFile(nullptr, "保存", "/data", "", FileKind::Shows), QString());
    // Cancelled text is nullopt, which stays distinct from an empty text the user confirmed; a
    // cancelled file is just an empty string.
    EXPECT_EQ(prompts().promptText(nullptr, "?", "?", ""), std::nullopt);
    EXPECT_EQ(scripted.unanswered(), 3);

    // Four answered calls and three unanswered ones: a call is recorded whether or not an answer
    // was queued. An assert, because the indexing below needs the entries to exist.
    ASSERT_EQ(scripted.shown().size(), 7);
    const auto& first = scripted.shown()[0];
    EXPECT_EQ(first.kind, ScriptedPrompts::Kind::Message);
    EXPECT_EQ(first.text, "保存成功");
    EXPECT_EQ(first.title, "保存");
    EXPECT_EQ(first.icon, Icon::Information);
    // Entries are in call order, so index 1 is the first ask, 2 the openFile and 3 the promptText.
    EXPECT_EQ(scripted.shown()[1].buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    EXPECT_EQ(scripted.shown()[2].folder, "/data");
    EXPECT_EQ(scripted.shown()[3].initial, "1");
}

// Nested scopes show that each instance puts back the one that was current when it was made, not a
// fixed default. Instances must therefore end in the reverse order of their making, as scopes
// ensure.
TEST(ScriptedPromptsTest, PutsBackThePromptsItReplaced) {
    Prompts* before = &prompts();
    {
        ScriptedPrompts outer;
        {
            ScriptedPrompts inner;
            EXPECT_EQ(&prompts(), &inner);
        }
        EXPECT_EQ(&prompts(), &outer);
    }
    EXPECT_EQ(&prompts(), before);
}

// Answers the next modal box or dialog once it is up, noting whether the window stayed on
// top meanwhile.
void closeNextModal(QWidget* window, bool* onTopWhileShown) {
    // Must be called before the prompt: message and openFile block, and this timer fires from the
    // event loop that the modal window runs. Both pointers have to stay valid until a modal window
    // has been answered.
    QTimer::singleShot(50, [window, onTopWhileShown] {
        QWidget* modal = QApplication::activeModalWidget();
        *onTopWhileShown = staysOnTop(window);
        // QMessageBox is itself a QDialog, so it has to be tried first; any other dialog is
        // rejected, which counts as a cancel.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            // Each try overwrites the flag, so the value left is the one read while the modal
            // window was up.
            closeNextModal(window, onTopWhileShown);  // not up yet
        }
    });
}

TEST(QtPromptsTest, WindowOnTopStepsBackWhileABoxShows) {
    QWidget window;
    window.resize(200, 100);
    setStaysOnTop(&window, true);
    window.show();

    // Starts as the wrong answer, so the check below passes only if the timer really ran and saw
    // the window step back.
    bool onTopWhileShown = true;
    closeNextModal(&window, &onTopWhileShown);
    prompts().message(&window, "当前文件不存在，请检查播放列表。", "错误", Icon::Warning);
    EXPECT_FALSE(onTopWhileShown);
    EXPECT_TRUE(staysOnTop(&window));
    EXPECT_TRUE(window.isVisible());

    // Set again because the first box left it false, which would hide a file dialog that never
    // made the window step back.
    onTopWhileShown = true;
    closeNextModal(&window, &onTopWhileShown);
    EXPECT_EQ(
        prompts().openFile(&window, "打开", QDir::tempPath(), "ovx文件|*.ovx", FileKind::Shows),
        QString());
    EXPECT_FALSE(onTopWhileShown);
    EXPECT_TRUE(staysOnTop(&window));
}

// The window steps back on the native window it has (no new window, no hide and show):
// under a window manager its "above" state is off while the box shows, and the box is
// painted on the screen.
TEST(QtPromptsTest, AWindowOnTopStepsBackInPlaceWhileAPaintedBoxShows) {
    QWidget window;
    window.resize(400, 300);
    setStaysOnTop(&window, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Kept for comparison: a native window destroyed and made anew would not keep this id, even
    // though the QWidget is the same.
    const WId id = window.winId();
    // The window manager handles the request in its own time, so the state is polled for up to 5
    // seconds. On other platforms there is no such state to read.
    if (probe::onX11()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe::wmKeepsAbove(id); }, 5000));
    }
    bool answered = false;
    WId idWhileShown = 0;
    bool aboveWhileShown = true;
    double painted = 0.0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The box can be the active modal widget before its native window is exposed; returning
        // leaves the poll to look again 20 ms later.
        if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) {
            return;
        }
        // Stopped before the wait, which runs the event loop, so that the box is sampled and
        // answered once.
        poll.stop();
        QTest::qWait(300);  // time to paint, as a user would look at it
        idWhileShown = window.winId();
        if (probe::onX11()) {
            // Read before done() closes the box, since afterwards the window goes back on top and
            // the box's pixels are gone.
            aboveWhileShown = probe::wmKeepsAbove(id);
            painted = probe::paintedShare(box->frameGeometry());
        }
        answered = true;
        box->done(QMessageBox::Ok);
    });
    poll.start(20);
    prompts().message(&window, "当前文件不存在，请检查播放列表。", "错误", Icon::Warning);
    // Without an answer from the handler, the values below would still be their starting ones and
    // say nothing.
    ASSERT_TRUE(answered);
    EXPECT_EQ(idWhileShown, id);
    EXPECT_EQ(window.winId(), id);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(staysOnTop(&window));
    if (probe::onX11()) {
        EXPECT_FALSE(aboveWhileShown);
        EXPECT_GT(painted, 0.9);
        // The state comes back asynchronously as well, hence a wait rather than a single look.
        EXPECT_TRUE(QTest::qWaitFor([&] { return probe::wmKeepsAbove(id); }, 5000));
    }
}

TEST(QtPromptsTest, ASaveDialogAddsTheExtensionOfItsOnlyFileType) {
    QTemporaryDir dir;
    QString seenSuffix;
    whenModalShows<QFileDialog>([&](QFileDialog* dialog) {
        // The filter holds the single pattern *.ovx, so the suffix expected is "ovx", without the
        // dot.
        seenSuffix = dialog->defaultSuffix();
        dialog->reject();
    });
    prompts().saveFile(nullptr, "另存为", dir.path(), "ovx文件|*.ovx", FileKind::Shows);
    EXPECT_EQ(seenSuffix, "ovx");
}

// Qt's own listing leaves out a GBK name (from a Windows archive); the dialog lists it apart,
// as its characters, in the folder the user goes to. Clicked there and opened, it is the file of those bytes, and no "file
// not found" shows. The name field has the focus, as it has once the dialog is active.
TEST(QtPromptsTest, AFileWhoseNameIsNotUtf8IsChosenByItsBytes) {
    QTemporaryDir dir;
    const QByteArray name = "\xBB\xE9\xC0\xF1.ovx";  // 婚礼.ovx in GBK
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/" + name;
    {
        FILE* made = std::fopen(bytes.constData(), "wb");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
    }
    int dialogs = 0;
    bool warned = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            warned = true;
            box->done(QMessageBox::Ok);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            poll.stop();
            if (dialogs++ == 0) {
                if (auto* field = dialog->findChild<QWidget*>(QStringLiteral("fileNameEdit"))) {
                    field->setFocus();
                }
                dialog->setDirectory(dir.path());  // the user goes to the show's folder
                chooseInFileDialog(dialog, QStringLiteral("婚礼.ovx"), "otherNamesView");
            }
            if (dialog->isVisible()) {
                dialog->reject();
            }
            poll.start();
        }
    });
    poll.start(20);
    const QString chosen =
        prompts().openFile(nullptr, "打开", QDir::tempPath(), "ovx文件|*.ovx", FileKind::Shows);
    poll.stop();
    EXPECT_FALSE(warned);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(chosen, dir.path() + "/婚礼.ovx");
    EXPECT_EQ(fileSystemPath(chosen), bytes.toStdString());
    std::remove(bytes.constData());  // QTemporaryDir removes by characters, not bytes
}

// "保存成功" made a box 121 pixels wide, and the window manager showed its title as "...".
TEST(QtPromptsTest, AShortMessageLeavesItsTitleRoomBesideTheFrameButtons) {
    const QFont font = QApplication::font();
    EXPECT_EQ(messageBoxWidthForTitle("保存", font), 240);
    const QString longTitle = "无法打开节目文件，请检查节目所在的文件夹是否还在";
    // The long title needs more than its own text width: over 100 pixels must remain for the rest
    // of the title bar.
    EXPECT_GT(messageBoxWidthForTitle(longTitle, font),
              QFontMetrics(font).horizontalAdvance(longTitle) + 100);

    for (const char* title : {"保存", "信息"}) {
        int width = 0;
        whenModalShows<QMessageBox>([&](QMessageBox* box) {
            // Measured inside the handler, while the box is shown and laid out; the pointer is not
            // used once message returns.
            width = box->width();
            box->done(QMessageBox::Ok);
        });
        prompts().message(nullptr, " 保存成功", title, Icon::Information);
        EXPECT_GE(width, messageBoxWidthForTitle(title, font)) << title;
    }
}

TEST(QtPromptsTest, WindowNotOnTopStaysSo) {
    QWidget window;
    window.show();
    // Starts true although the window is not on top, so a handler that never ran would fail the
    // test.
    bool onTopWhileShown = true;
    closeNextModal(&window, &onTopWhileShown);
    prompts().message(&window, "保存成功", "保存", Icon::Information);
    EXPECT_FALSE(onTopWhileShown);
    EXPECT_FALSE(staysOnTop(&window));
}

}  // namespace
}  // namespace ovax::ui
