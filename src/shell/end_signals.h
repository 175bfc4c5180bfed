#pragma once
// SIGTERM, SIGINT and SIGHUP (a kill, Ctrl+C in a terminal, a closed terminal or the end of
// the desktop session) end the program as closing the main window does. A signal handler
// may do almost nothing, so it only writes the signal's number into a socket; the UI
// thread reads it there and emits received() from its event loop.

#include <QObject>
#include <atomic>

class QSocketNotifier;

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

}  // namespace ovax::shell
