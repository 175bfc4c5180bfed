#include "shell/desktop_controls.h"

#include <QTabBar>

#include "player/live_control.h"
#include "player/player_controller.h"
#include "player/transport.h"
#include "shell/general_player_side.h"
#include "shell/main_window.h"
#include "shell/mpris_service.h"
#include "shell/remote_targets.h"
#include "ui/tr_text.h"

namespace ovax::shell {

DesktopControls::DesktopControls(MainWindow& window, GeneralPlayerSide& general)
    : dedicatedRemote_(std::make_unique<DedicatedRemote>(window.player().live())),
      generalRemote_(std::make_unique<GeneralRemote>(general.player())) {
    MprisService::Hooks hooks;
    hooks.generalShown = [&window] { return window.tabBar()->currentIndex() == 1; };
    hooks.raise = [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    };
    // The program's own close: no question, then the usual shutdown once the loop ends.
    hooks.quit = [&window] { window.close(); };
    hooks.openShow = [&window](const QString& path) {
        if (!window.player().mayEndMusic(
                OVAX_TR("MainWindow", "正在播放。打开另一个节目会停止播放，要停止吗？"),
                OVAX_TR("MainWindow", "停止并打开"))) {
            return false;
        }
        window.tabBar()->setCurrentIndex(0);
        return window.player().loader().openFile(path);
    };
    service_ = std::make_unique<MprisService>(*dedicatedRemote_, *generalRemote_, std::move(hooks));
    // Every jump of the show player (a seek from anywhere, a pass back to its start point)
    // is told to the desktop, so its clients keep the position.
    QObject::connect(&window.player().transport(), &player::Transport::jumped, service_.get(),
                     &MprisService::notifySeeked);
}

DesktopControls::~DesktopControls() = default;

bool DesktopControls::start(QDBusConnection bus) {
    return service_->start(bus);
}

}  // namespace ovax::shell
