#include "shell/backend_loading.h"

#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <sys/resource.h>
#include <unistd.h>

#include "audio/backend_libraries.h"

namespace ovax::shell {
namespace {

// A window that is never painted (covered, or on no screen) does not hold the load back
// for longer than this.
constexpr int kLatestStartMs = 250;
// The load's thread yields to the rest of the desktop; a caller that waits for it leaves
// it the processor.
constexpr int kLoadNiceness = 10;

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
    thread_.reset(QThread::create([] {
        // Behind the window system and the desktop, which are busy with the new window.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kLoadNiceness);
        audio::backendLibrariesLoaded();
    }));
    connect(thread_.get(), &QThread::finished, this, [this] { done_(); });
    thread_->start();
}

}  // namespace ovax::shell
