// Ending by a signal: SIGTERM, SIGINT and SIGHUP reach the event loop, and the real program
// ends on SIGTERM like after closing its window, leaving the next start free.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <csignal>

#include "shell/end_signals.h"
#include "shell/file_association.h"
#include "shell/instance_lock.h"

namespace ovax::shell {
namespace {

bool defaultDisposition(int signalNumber) {
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

TEST(EndSignalsTest, EachSignalArrivesInTheEventLoopAndTheOldHandlersReturn) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_TRUE(defaultDisposition(signalNumber)) << signalNumber;
        {
            EndSignals ending;
            ASSERT_TRUE(ending.installed());
            QSignalSpy spy(&ending, &EndSignals::received);
            ASSERT_EQ(::raise(signalNumber), 0);  // the test goes on: the handler only writes
            ASSERT_TRUE(spy.wait(2000)) << signalNumber;
            ASSERT_EQ(spy.size(), 1);
            EXPECT_EQ(spy[0][0].toInt(), signalNumber);
            EndSignals second;  // one at a time
            EXPECT_FALSE(second.installed());
        }
        EXPECT_TRUE(defaultDisposition(signalNumber)) << signalNumber;
    }
}

TEST(EndSignalsTest, TheProgramEndsOnSigtermAndTheNextStartIsFree) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_RUNTIME_DIR", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "dummy");
    for (int start = 1; start <= 2; ++start) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(OVAX_PLAYER_BINARY, {});
        ASSERT_TRUE(program.waitForStarted()) << start;
        // Up and running once the file association is written (step 10, after the
        // instance lock); a lock taken here to look would make the program refuse to start.
        const QString written = associationPaths(home.filePath("data")).mimePackage;
        if (start == 2) {
            QFile::remove(written);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(written); }, 20000)) << start;
        std::unique_ptr<InstanceLock> probe;
        EXPECT_EQ(InstanceLock::acquire(home.path(), "ovax-player", &probe),
                  InstanceLock::Result::HeldElsewhere)
            << start;
        const auto sent = std::chrono::steady_clock::now();
        program.terminate();  // SIGTERM
        ASSERT_TRUE(program.waitForFinished(5000)) << start;
        const auto took = std::chrono::steady_clock::now() - sent;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << start;
        EXPECT_EQ(program.exitCode(), 0) << start;
        EXPECT_LT(took, std::chrono::seconds(2)) << start;
        EXPECT_EQ(InstanceLock::acquire(home.path(), "ovax-player", &probe),
                  InstanceLock::Result::Acquired)
            << start;
        probe.reset();
    }
}

}  // namespace
}  // namespace ovax::shell
