// The real program started twice, on a display with a window manager and a session bus of
// their own (ctest runs it under dbus-run-session and run_under_x11.sh): which copy maps a
// window and which is refused, a show handed from the second copy to the first, and a start
// whose audio library does not load. Windows are seen as the desktop sees them (xdotool).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "player/show_fixture.h"
#include "ui/qt_print.h"
#include "ui/texts.h"

namespace ovax::shell {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString run(const QStringList& arguments) {
    QProcess xdotool;
    xdotool.start("xdotool", arguments);
    if (!xdotool.waitForFinished(5000)) {
        return {};
    }
    return QString::fromUtf8(xdotool.readAllStandardOutput());
}

// The titles of the windows a process has mapped now.
QStringList visibleWindows(qint64 pid) {
    QStringList titles;
    const QString ids = run({"search", "--onlyvisible", "--pid", QString::number(pid)});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        titles << run({"getwindowname", id}).trimmed();
    }
    return titles;
}

// The window manager's state of the process's mapped window whose title begins so.
QString windowState(qint64 pid, const QString& title) {
    const QString ids = run({"search", "--onlyvisible", "--pid", QString::number(pid)});
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) {
        if (run({"getwindowname", id}).startsWith(title)) {
            QProcess xprop;
            xprop.start("xprop", {"-id", id, "_NET_WM_STATE"});
            xprop.waitForFinished(5000);
            return QString::fromLatin1(xprop.readAllStandardOutput());
        }
    }
    return {};
}

class Copy {
public:
    Copy(const QProcessEnvironment& env, const QStringList& arguments) {
        process_.setProcessEnvironment(env);
        process_.start(OVAX_PLAYER_BINARY, arguments);
    }
    ~Copy() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }
    // Every window title this copy has shown so far, as last looked at by look().
    const QSet<QString>& seen() const { return seen_; }
    void look() {
        if (running()) {
            for (const QString& title : visibleWindows(pid())) {
                seen_.insert(title);
            }
        }
    }
    // Whether a window whose title begins so was seen (the desktop may add the program's
    // name after the title).
    bool saw(const QString& title) const {
        for (const QString& seen : seen_) {
            if (seen.startsWith(title)) {
                return true;
            }
        }
        return false;
    }
    bool showedMainWindow() const { return saw(ui::ProgramTitle().trimmed()); }

private:
    QProcess process_;
    QSet<QString> seen_;
};

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qgetenv("QT_QPA_PLATFORM") != "xcb") {
            GTEST_SKIP() << "needs a display: runs as shell_process_tests_x11";
        }
        ASSERT_FALSE(qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty())
            << "no session bus: run this test under dbus-run-session";
        QDir(dir_.path()).mkpath("home");
        QDir(dir_.path()).mkpath("run");
        QFile::setPermissions(dir_.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("HOME", dir_.filePath("home"));
        env_.insert("XDG_RUNTIME_DIR", dir_.filePath("run"));
        env_.insert("XDG_DATA_HOME", dir_.filePath("home/.local/share"));
        env_.insert("XDG_CONFIG_HOME", dir_.filePath("home/.config"));
        env_.insert("SDL_AUDIODRIVER", "dummy");
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Looks at the copies' windows until done() holds; false after ms.
    static bool watch(std::initializer_list<Copy*> copies, const std::function<bool()>& done,
                      int ms = 30000) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            for (Copy* copy : copies) {
                copy->look();
            }
            if (done()) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    // A show whose song is beside it, not where the show says: opening it asks about it.
    QString movedShow() {
        const QString show = path("moved.ovx");
        EXPECT_TRUE(
            testing::writeShow(show, {testing::row("新娘出场", "", "/old/place/bride.mp3")}));
        QFile song(path("bride.mp3"));
        EXPECT_TRUE(song.open(QIODevice::WriteOnly));
        song.write("song");
        return show;
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
};

// The first copy is at its moved-songs question (its start is not over); a second copy
// started then is the one refused, and never maps a main window; the first keeps its.
// Likewise for a second copy started 0.1 s after the first.
TEST_F(TwoCopiesTest, TheLaterCopyIsRefusedBeforeItShowsAnything) {
    const QString show = movedShow();
    {
        Copy first(env_, {show});
        ASSERT_TRUE(watch({&first}, [&] { return first.saw("提示"); }))
            << "the first copy never asked about its moved song";
        Copy second(env_, {});
        ASSERT_TRUE(watch({&first, &second}, [&] { return second.saw("警告"); }))
            << "the second copy was not refused";
        first.look();
        // Its box has no owner: it stays on top, so that no window of the first copy that
        // stays on top hides it.
        EXPECT_TRUE(windowState(second.pid(), "警告").contains("_NET_WM_STATE_ABOVE"))
            << windowState(second.pid(), "警告").toStdString();
        EXPECT_FALSE(second.showedMainWindow());
        EXPECT_TRUE(first.showedMainWindow());
        EXPECT_TRUE(first.running());
        EXPECT_TRUE(visibleWindows(first.pid()).join('\n').contains("提示")) << "still asking";
    }
    {
        Copy first(env_, {});
        QTest::qWait(100);
        Copy second(env_, {});
        ASSERT_TRUE(watch({&first, &second},
                          [&] { return second.saw("警告") && first.showedMainWindow(); }))
            << first.seen().values().join(", ").toStdString() << " | "
            << second.seen().values().join(", ").toStdString();
        EXPECT_FALSE(second.showedMainWindow());
    }
}

// A second start with a show hands it over and ends at once, without a window of its own;
// the running copy opens it, as its title then says.
TEST_F(TwoCopiesTest, ASecondStartWithAShowHandsItToTheRunningCopy) {
    const QString show = path("wedding.ovx");
    ASSERT_TRUE(testing::writeShow(show, {testing::row("开场", "", "/m/a.mp3")}));
    Copy first(env_, {});
    ASSERT_TRUE(watch({&first}, [&] { return first.showedMainWindow(); }));
    Copy second(env_, {show});
    ASSERT_TRUE(watch({&first, &second}, [&] {
        return first.saw(ui::ProgramTitle() + show) ||
               (!second.running() && second.process().exitCode() != 0);
    })) << second.process().readAllStandardError().toStdString();
    ASSERT_TRUE(!second.running() || second.process().waitForFinished(10000));
    EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process().exitCode(), 0);
    EXPECT_TRUE(second.seen().isEmpty()) << second.seen().values().join(", ").toStdString();
    EXPECT_TRUE(first.running());
}

// The audio library does not load: the version box, the library named on stderr, and the
// show on the command line left as it was, without a question.
TEST_F(TwoCopiesTest, AnAudioLibraryThatDoesNotLoad) {
    const QString show = movedShow();
    const QByteArray before = bytesOf(show);
    env_.insert("LD_LIBRARY_PATH", OVAX_STAND_IN_SDL2_DIR);
    Copy copy(env_, {show});
    ASSERT_TRUE(watch({&copy}, [&] { return copy.saw("错误...."); }))
        << copy.process().readAllStandardError().toStdString();
    const QString err = QString::fromLocal8Bit(copy.process().readAllStandardError());
    EXPECT_TRUE(err.contains("libSDL2-2.0.so.0: no function SDL_AudioInit")) << err.toStdString();
    EXPECT_FALSE(copy.saw("提示"));
    EXPECT_EQ(bytesOf(show), before);
}

}  // namespace
}  // namespace ovax::shell
