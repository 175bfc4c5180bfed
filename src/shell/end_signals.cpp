#include "shell/end_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cerrno>
#include <csignal>

namespace ovax::shell {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end for the handler; -1 while no EndSignals exists.
std::atomic<int> writeEnd{-1};
struct sigaction previous[3];

void onSignal(int signalNumber) {
    const int saved = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        // A full socket already holds a signal that has not been read: one is enough.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
    if (writeEnd.load() >= 0 ||
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::readSignals);
    writeEnd.store(fds_[0]);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], &action, &previous[i]);
    }
    installed_ = true;
}

EndSignals::~EndSignals() {
    if (!installed_) {
        return;
    }
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        ::sigaction(kEndSignals[i], &previous[i], nullptr);
    }
    writeEnd.store(-1);
    ::close(fds_[0]);
    ::close(fds_[1]);
}

ProgramEnd::ProgramEnd(QObject* parent) : QObject(parent), sweeper_(new QTimer(this)) {
    // Often enough that a box opened by the code under a closed one is gone at once.
    sweeper_->setInterval(50);
    connect(sweeper_, &QTimer::timeout, this, &ProgramEnd::sweep);
}

void ProgramEnd::begin(const std::function<void()>& first) {
    if (begun_) {
        return;
    }
    begun_ = true;
    if (first) {
        first();
    }
    if (deadlineMs_ > 0) {
        QTimer::singleShot(deadlineMs_, [] { ::_exit(0); });
    }
    sweep();
    sweeper_->start();
}

void ProgramEnd::sweep() {
    // Hidden, not closed: a close would ask its questions (save the show?), and hiding a
    // dialog ends the event loop it runs. Menus go the same way.
    for (int i = 0; i < 32; ++i) {
        QWidget* open = QApplication::activePopupWidget();
        if (!open) {
            open = QApplication::activeModalWidget();
        }
        if (!open || !open->isVisible()) {
            break;
        }
        open->hide();
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal()) {
            window->hide();
        }
    }
    // Every loop that runs now: the innermost ones return first, then the main loop.
    QCoreApplication::exit(0);
}

void EndSignals::readSignals() {
    unsigned char byte = 0;
    while (::read(fds_[1], &byte, 1) == 1) {
        emit received(byte);
    }
}

}  // namespace ovax::shell
