#include "shell/backend_loading.h"

#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "audio/backend_libraries.h"

namespace ovax::shell {
namespace {

// A window that is never painted (covered, or on no screen) does not hold the load back
// for longer than this.
constexpr int kLatestStartMs = 250;

}  // namespace

BackendLoading::BackendLoading(QWidget& window, std::function<void()> done)
    : window_(window), done_(std::move(done)) {
    window_.installEventFilter(this);
    QTimer::singleShot(kLatestStartMs, this, [this] { start(); });
}

BackendLoading::~BackendLoading() {
    window_.removeEventFilter(this);
    if (thread_) {
        thread_->wait();
    }
}

bool BackendLoading::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Paint) {
        window_.removeEventFilter(this);
        // After this paint has reached the screen.
        QTimer::singleShot(0, this, [this] { start(); });
    }
    return false;
}

void BackendLoading::start() {
    if (thread_) {
        return;
    }
    window_.removeEventFilter(this);
    // At the desktop's own priority: the window takes no clicks until the load is in, so on
    // a busy machine a lowered priority would hold the host's first click for many seconds.
    thread_.reset(QThread::create([] { audio::backendLibrariesLoaded(); }));
    connect(thread_.get(), &QThread::finished, this, [this] { done_(); });
    thread_->start();
}

}  // namespace ovax::shell
