#include "shell/general_player_side.h"

#include "general/general_player.h"
#include "player/player_controller.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"

namespace ovax::shell {

GeneralPlayerSide::GeneralPlayerSide(MainWindow& window, PlayerObjects& objects) : window_(window) {
    general::GeneralHooks hooks;
    hooks.stopDedicatedPlayer = [&window] { window.player().stopForGeneralPlayer(); };
    hooks.blockClose = [&window](bool blocked) { window.setCloseBlocked(blocked); };
    player_ = std::make_unique<general::GeneralPlayer>(&window, objects.generalPlayerHost(),
                                                       objects.showChannel(),
                                                       *window.playOrderTimer(), std::move(hooks));
    window_.setGeneralSide(this);
}

GeneralPlayerSide::~GeneralPlayerSide() {
    window_.setGeneralSide(nullptr);
}

void GeneralPlayerSide::closeHostedPlayer() {
    player_->closeHostedPlayer();
}

void GeneralPlayerSide::loadPlaylist() {
    player_->loadPlaylist();
}

void GeneralPlayerSide::openHostedPlayer(QWidget* mainWindow) {
    player_->openHostedPlayer(mainWindow);
}

void GeneralPlayerSide::writePlaylistHeader() {
    player_->writePlaylistHeader();
}

void GeneralPlayerSide::refitHostedPlayer() {
    player_->refitHostedPlayer();
}

void GeneralPlayerSide::filesDropped(const QStringList& paths) {
    player_->filesDropped(paths);
}

}  // namespace ovax::shell
