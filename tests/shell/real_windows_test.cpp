// The real program on a display, driven from outside as a user would (xdotool): a signal
// ends it while a box is shown, and unsaved editor work survives SIGTERM and comes back.
// Runs in shell_tests_x11; without a display of its own it is skipped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "editor/editor_recovery.h"
#include "player/show_fixture.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"

namespace ovax::shell {
namespace {

using namespace std::chrono_literals;

// xdotool's answer, one line per item.
QStringList xdotool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The id of a shown window whose title matches pattern and is not one of others; empty
// after 20 s.
QString shownWindow(const QString& pattern, const QStringList& others = {}) {
    QString found;
    const bool shown = QTest::qWaitFor(
        [&] {
            for (const QString& id : xdotool({"search", "--onlyvisible", "--name", pattern})) {
                if (!others.contains(id)) {
                    found = id;
                    return true;
                }
            }
            return false;
        },
        20000);
    EXPECT_TRUE(shown) << "no window titled " << pattern.toStdString() << " showed within 20 s";
    return found;
}

bool windowGone(const QString& id) {
    return QTest::qWaitFor(
        [&] {
            return !xdotool({"search", "--onlyvisible", "--name", "."}).contains(id);
        },
        10000);
}

int windowWidth(const QString& id) {
    for (const QString& line : xdotool({"getwindowgeometry", "--shell", id})) {
        if (line.startsWith("WIDTH=")) {
            return line.mid(6).toInt();
        }
    }
    return 0;
}

void clickIn(const QString& window, int x, int y) {
    xdotool(
        {"mousemove", "--window", window, QString::number(x), QString::number(y), "click", "1"});
}

void keys(const QStringList& names) {
    xdotool(QStringList{"key", "--clearmodifiers", "--delay", "50"} + names);
}

void typeText(const QString& text) {
    xdotool({"type", "--clearmodifiers", "--delay", "20", text});
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records of a show file, eleven texts each.
QList<QStringList> showRecords(const QString& path) {
    auto& engine = storage::TableEngine::instance();
    QList<QStringList> records;
    if (!engine.open(QFile::encodeName(path).toStdString(), "peek")) {
        return records;
    }
    for (int r = 1; r <= engine.recordCount(); ++r) {
        engine.goTo(r);
        QStringList texts;
        for (int c = 1; c <= 11; ++c) {
            texts << QString::fromStdString(storage::fromStored(engine.readField(c)));
        }
        records << texts;
    }
    engine.close("peek");
    return records;
}

class ThroughTheRealWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("QT_QPA_PLATFORM") == "offscreen" ||
            qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs a display of its own (shell_tests_x11)";
        }
        ASSERT_TRUE(home_.isValid());
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("HOME", home_.path());
        env_.insert("XDG_RUNTIME_DIR", home_.path());
        env_.insert("XDG_DATA_HOME", home_.filePath("data"));
        env_.insert("XDG_CONFIG_HOME", home_.filePath("config"));
        env_.insert("SDL_AUDIODRIVER", "dummy");
        dataFolder_ = home_.filePath("Documents/ovx 文件");
        ASSERT_TRUE(QDir().mkpath(dataFolder_));
    }
    void TearDown() override {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
    }

    void start(const QStringList& arguments = {}) {
        program_.setProcessEnvironment(env_);
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);  // in the test's log
        program_.start(OVAX_PLAYER_BINARY, arguments);
        ASSERT_TRUE(program_.waitForStarted());
    }
    // SIGTERM; the program ends within two seconds, as after closing its window.
    void terminate() {
        const auto sent = std::chrono::steady_clock::now();
        program_.terminate();
        ASSERT_TRUE(program_.waitForFinished(5000));
        EXPECT_LT(std::chrono::steady_clock::now() - sent, 2s);
        EXPECT_EQ(program_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program_.exitCode(), 0);
    }
    QString recoveryCopy() const { return home_.filePath("data/ovax-player/editor-recovery.json"); }
    // The editor's toolbar buttons, centred in the window: 新建 is 0, 保存 is 2.
    void clickToolbarButton(const QString& editor, int index) {
        const int width = windowWidth(editor);
        ASSERT_GT(width, 752);
        const int lefts[] = {8, 117, 226, 335, 444, 553, 662};
        clickIn(editor, (width - 752) / 2 + lefts[index] + 40, 14 + 4 + 20);
    }

    QTemporaryDir home_;
    QProcessEnvironment env_;
    QString dataFolder_;
    QProcess program_;
};

TEST_F(ThroughTheRealWindows, SigtermEndsTheProgramWhileAStartUpBoxIsShown) {
    start({home_.filePath("missing.ovx")});
    const QString box = shownWindow("^错误$");
    ASSERT_FALSE(box.isEmpty());
    QTest::qWait(300);
    terminate();
}

TEST_F(ThroughTheRealWindows, UnsavedEditorWorkComesBackAfterSigterm) {
    // A show of the user's that nothing here may touch.
    const QString keep = dataFolder_ + "/keep.ovx";
    ASSERT_TRUE(ovax::testing::writeShow(keep, {ovax::testing::row("开场", "", "/music/a.mp3")}));
    const QByteArray keepBytes = bytesOf(keep);

    start();
    const QString main = shownWindow("^Ovax Media Player");
    ASSERT_FALSE(main.isEmpty());
    QTest::qWait(500);
    clickIn(main, 497 + 30, 84 + 325 + 30);  // 进入编辑器按钮
    const QString editor = shownWindow("^新建$");
    ASSERT_FALSE(editor.isEmpty());
    QTest::qWait(300);
    clickToolbarButton(editor, 0);  // 新建: asks for the number of rows
    const QString prompt = shownWindow("^新建$", {editor});
    ASSERT_FALSE(prompt.isEmpty());
    QTest::qWait(300);
    keys({"ctrl+a"});
    typeText("3");
    keys({"Return"});
    ASSERT_TRUE(windowGone(prompt));
    terminate();  // at once: sooner than the copy's own delay

    const std::optional<editor::RecoveredWork> kept = editor::ReadRecoveredWork(recoveryCopy());
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->showPath.isEmpty());
    const QStringList defaults = {"", "", "", "", "1", "00:00", "00:00", "500", "500", "30", "100"};
    EXPECT_EQ(kept->rows, QList<QStringList>(3, defaults));

    // The next start offers the work back; restored and saved, it is in the new file.
    start();
    const QString question = shownWindow("^恢复未保存的节目$");
    ASSERT_FALSE(question.isEmpty());
    QTest::qWait(300);
    keys({"Return"});  // 恢复, the default button
    const QString restored = shownWindow("^新建$");
    ASSERT_FALSE(restored.isEmpty());
    QTest::qWait(500);
    clickToolbarButton(restored, 2);  // 保存: a new show asks for a name
    const QString saveDialog = shownWindow("^另存为$");
    ASSERT_FALSE(saveDialog.isEmpty());
    QTest::qWait(500);
    const QString saved = home_.filePath("restored.ovx");  // typed: no Chinese in it
    keys({"ctrl+a"});
    typeText(saved);
    keys({"Return"});
    const QString done = shownWindow("^信息$");
    ASSERT_FALSE(done.isEmpty());
    keys({"Return"});
    EXPECT_EQ(showRecords(saved), QList<QStringList>(3, defaults));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(recoveryCopy()); }, 5000));

    terminate();  // nothing unsaved: no copy
    EXPECT_FALSE(QFile::exists(recoveryCopy()));
    EXPECT_EQ(bytesOf(keep), keepBytes);
}

}  // namespace
}  // namespace ovax::shell
