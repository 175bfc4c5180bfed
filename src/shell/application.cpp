#include "shell/application.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <memory>

#include "shell/backend_checks.h"
#include "shell/desktop_controls.h"
#include "shell/end_signals.h"
#include "shell/general_player_side.h"
#include "shell/instance_lock.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "shell/startup.h"

namespace ovax::shell {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ovax-player"));
    QApplication::setApplicationVersion(QStringLiteral("2.6"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/ovax-player.svg")));
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    std::unique_ptr<InstanceLock> lock;  // held until the process ends
    PlayerObjects objects;               // step 0, before the main window
    MainWindow window(objects);
    GeneralPlayerSide general(window, objects);
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &window,
                     [&window] { window.endFromOutside(); });

    ChannelBackendChecks checks(objects.showChannel());
    if (runStartup(window, StartupEnvironment::ofProcess(checks), &lock) == StartupOutcome::Ended) {
        return 0;
    }
    // Only the copy that got past the single-instance check reaches the bus.
    DesktopControls desktopControls(window, general);
    desktopControls.start();
    window.show();
    app.exec();
    window.shutDown();
    return 0;
}

}  // namespace ovax::shell
