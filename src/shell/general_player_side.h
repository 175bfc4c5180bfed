#pragma once
// The general player plugged into the main window: its controls join the window, the tab
// switch, window moves, drops and shutdown reach it through GeneralSide, and its double
// click stops the dedicated player at once, without a fade.

#include <memory>

#include "shell/general_side.h"

namespace ovax::general {
class GeneralPlayer;
}

namespace ovax::shell {

class MainWindow;
class PlayerObjects;

class GeneralPlayerSide final : public GeneralSide {
public:
    // Plugs itself into window, and out again when it goes.
    GeneralPlayerSide(MainWindow& window, PlayerObjects& objects);
    ~GeneralPlayerSide() override;

    general::GeneralPlayer& player() { return *player_; }

    void closeHostedPlayer() override;
    void loadPlaylist() override;
    void openHostedPlayer(QWidget* mainWindow) override;
    void writePlaylistHeader() override;
    void refitHostedPlayer() override;
    void layOut(const QRect& area) override;
    void filesDropped(const QStringList& paths) override;
    void keepPlaylist(bool mayAsk) override;

private:
    MainWindow& window_;
    std::unique_ptr<general::GeneralPlayer> player_;
};

}  // namespace ovax::shell
