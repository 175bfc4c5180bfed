#pragma once
// The desktop's media controls wired to the main window: the two players as targets, the
// bus service, and what Raise, Quit and OpenUri do here.

#include <QDBusConnection>
#include <memory>

namespace ovax::shell {

class DedicatedRemote;
class GeneralPlayerSide;
class GeneralRemote;
class MainWindow;
class MprisService;

class DesktopControls {
public:
    DesktopControls(MainWindow& window, GeneralPlayerSide& general);
    ~DesktopControls();

    // Takes the player's name on bus; false where there is none (nothing else happens).
    bool start(QDBusConnection bus = QDBusConnection::sessionBus());

    MprisService& service() { return *service_; }
    GeneralRemote& generalRemote() { return *generalRemote_; }

private:
    std::unique_ptr<DedicatedRemote> dedicatedRemote_;
    std::unique_ptr<GeneralRemote> generalRemote_;
    std::unique_ptr<MprisService> service_;
};

}  // namespace ovax::shell
