#pragma once
// The audio libraries load after the window's first frame, on a thread of their own, so
// that neither the window's building nor its first paint waits for them; the rest of the
// start-up follows on the UI thread when they are in.

#include <QObject>
#include <functional>
#include <memory>

class QThread;
class QWidget;

namespace ovax::shell {

class BackendLoading final : public QObject {
public:
    // done runs on this object's thread once the load has ended, well or not.
    BackendLoading(QWidget& window, std::function<void()> done);
    ~BackendLoading() override;  // waits for a load still running

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();

    QWidget& window_;
    std::function<void()> done_;
    std::unique_ptr<QThread> thread_;
};

}  // namespace ovax::shell
