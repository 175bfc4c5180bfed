#pragma once
// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in a terminal, a closed terminal or the end of
// the desktop session) end the program as closing the main window does. A signal handler
// may do almost nothing, so it only writes the signal's number into a socket; the UI
// thread reads it there and emits received() from its event loop.

#include <QObject>
#include <atomic>
#include <functional>

class QSocketNotifier;
class QTimer;

namespace ovax::shell {

class EndSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time. The old handlers come back when it goes.
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    bool installed() const { return installed_; }

signals:
    void received(int signalNumber);

private:
    void readSignals();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

// Ends the program from outside at any moment, whatever it is showing: a box at start-up,
// a question, a file dialog, the editor, a menu. Boxes and dialogs are put away without
// their answers (nothing they would ask runs), every event loop that runs ends, and a loop
// that the code under them starts afterwards ends as soon as it runs. A program that still
// runs a few seconds later (a handler that never returns to an event loop) ends without
// its shutdown sequence.
class ProgramEnd : public QObject {
    Q_OBJECT
public:
    explicit ProgramEnd(QObject* parent = nullptr);

    // Runs first once (keep unsaved work, close the main window), then ends the program.
    // Later calls do nothing more.
    void begin(const std::function<void()>& first);
    bool begun() const { return begun_; }

    // How long the event loops have before the process ends without them; 0 for no limit.
    void setDeadline(int milliseconds) { deadlineMs_ = milliseconds; }

private:
    void sweep();

    QTimer* sweeper_ = nullptr;
    bool begun_ = false;
    int deadlineMs_ = 5000;
};

}  // namespace ovax::shell
