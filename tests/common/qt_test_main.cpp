// Runs a gtest program with a QApplication, offscreen, without a sound device and in a home
// of its own. A modal dialog or window that nobody answers fails the test and is closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <cstdlib>

#include "common/test_home.h"

namespace {

// A dialog up longer than this is one the test forgot or failed to answer.
constexpr qint64 kUnansweredMs = 90000;

void closeUnansweredModals() {
    static QPointer<QWidget> seen;
    static QElapsedTimer since;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != seen) {
        seen = modal;
        since.start();
        return;
    }
    if (modal == nullptr || since.elapsed() < kUnansweredMs) {
        return;
    }
    ADD_FAILURE() << "a " << modal->metaObject()->className() << " (\""
                  << modal->windowTitle().toStdString() << "\") waited "
                  << kUnansweredMs / 1000 << " s for an answer; closed";
    since.start();
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
    } else {
        modal->close();
    }
}

}  // namespace

int main(int argc, char** argv) {
    ovax::testing::useOwnHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    QApplication app(argc, argv);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, closeUnansweredModals);
    watch.start(500);
    ::testing::InitGoogleTest(&argc, argv);
    ovax::testing::limitEachTest();
    return RUN_ALL_TESTS();
}
