#include "shell/instance_handoff.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabBar>
#include <QThread>
#include <optional>

#include "player/live_control.h"
#include "player/player_box.h"
#include "player/player_controller.h"
#include "shell/about.h"
#include "shell/main_window.h"
#include "shell/window_texts.h"
#include "ui/prompts.h"

namespace ovax::shell {
namespace {

// How often a waiting side looks again: the second copy for the running copy's name, the
// running copy for the end of what keeps it from opening.
constexpr int kPollMs = 50;
constexpr int kRetryMs = 200;

}  // namespace

const QString ShowHandoff::kObjectPath = QStringLiteral("/io/github/ovax/MediaPlayer/Handoff");
const QString ShowHandoff::kInterface = QStringLiteral("io.github.ovax.MediaPlayer.Handoff");

QString ShowHandoff::serviceName() {
    return QString::fromLatin1(about::kApplicationId);
}

bool handShowToRunningCopy(const QString& show, const std::function<bool()>& otherCopyRuns,
                           QDBusConnection bus, int waitMs) {
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // The running copy takes its name only once its start-up checks have passed.
    while (!bus.interface()->isServiceRegistered(ShowHandoff::serviceName()).value()) {
        if (!otherCopyRuns() || clock.elapsed() >= waitMs) {
            return false;
        }
        QThread::msleep(kPollMs);
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(ShowHandoff::serviceName(), ShowHandoff::kObjectPath,
                                       ShowHandoff::kInterface, QStringLiteral("OpenShow"));
    call << show;
    const int left = std::max(1000, waitMs - static_cast<int>(clock.elapsed()));
    // Events go on meanwhile: in a test the running copy may be this very process.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, left);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

ShowHandoff::ShowHandoff(MainWindow& window) : window_(window) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, [this] { openWhenFree(); });
}

ShowHandoff::~ShowHandoff() {
    if (registered_) {
        bus_.unregisterService(serviceName());
        bus_.unregisterObject(kObjectPath);
    }
}

bool ShowHandoff::start(QDBusConnection bus) {
    if (!bus.isConnected() ||
        !bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        return false;
    }
    if (!bus.registerService(serviceName())) {
        bus.unregisterObject(kObjectPath);
        return false;
    }
    bus_ = bus;
    registered_ = true;
    return true;
}

void ShowHandoff::startUpDone() {
    startUpDone_ = true;
    if (!pending_.isEmpty()) {
        retry_.start(0);
    }
}

bool ShowHandoff::OpenShow(const QString& path) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        return false;
    }
    pending_ = QDir::cleanPath(path);  // of several shows handed over meanwhile, the last
    raise();
    // Never from inside the bus call: opening may ask questions.
    retry_.start(0);
    return true;
}

void ShowHandoff::raise() {
    // While a dialog or the editor is open, that is the window the user must see.
    QWidget* front = QApplication::activeModalWidget();
    if (!front) {
        front = &window_;
    }
    if (front->isMinimized()) {
        front->showNormal();
    }
    front->raise();
    front->activateWindow();
}

void ShowHandoff::openWhenFree() {
    if (pending_.isEmpty()) {
        return;
    }
    // Not in the middle of start-up, of another open, of a dialog or of the editor: the
    // show waits for them to end, as a click on the open button would have to.
    if (!startUpDone_ || opening_ || QApplication::activeModalWidget() ||
        QApplication::activePopupWidget() || !window_.isVisible()) {
        retry_.start(kRetryMs);
        return;
    }
    const QString path = pending_;
    pending_.clear();
    opening_ = true;
    raise();
    if (mayStopPlaying(path)) {
        window_.tabBar()->setCurrentIndex(0);
        window_.player().loader().openFile(path);
    }
    opening_ = false;
    if (!pending_.isEmpty()) {
        retry_.start(0);
    }
}

bool ShowHandoff::mayStopPlaying(const QString& path) {
    player::LiveControl& live = window_.player().live();
    if (live.status() != player::LiveStatus::Playing) {
        return true;
    }
    const std::optional<player::LiveRow> row = live.row(live.currentRow());
    const QString text = texts::kOpenWhilePlaying.arg(live.currentRow())
                             .arg(row ? row->song : QString(), QFileInfo(path).fileName());
    player::PlayerBox box(window_.playerPanel());
    return ui::prompts().ask(&window_, text, texts::kOpenWhilePlayingTitle, ui::Icon::Question,
                             {ui::Answer::Yes, ui::Answer::No}, ui::Answer::No) == ui::Answer::Yes;
}

}  // namespace ovax::shell
