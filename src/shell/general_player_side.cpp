#include "shell/general_player_side.h"

#include <QTimer>

#include "audio/audio_channel.h"
#include "general/general_player.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"
#include "ui/picture_button.h"

namespace ovax::shell {

void stopDedicatedPlayerAtOnce(MainWindow& window) {
    player::PlayerController& player = window.player();
    player::PlayerPanel& panel = player.panel();
    player.state().setPlayFace(player::PlayFace::Play);
    player.showChannel().stop();
    player.state().setPausePosition(0);
    panel.stopButton()->setEnabled(false);
    panel.hostModeButton()->setEnabled(false);
    player.state().setPositionText(QStringLiteral("00:00"));
    panel.progressTimer()->stop();
    panel.spectrumTimer()->stop();
    panel.blankSpectrum();
}

GeneralPlayerSide::GeneralPlayerSide(MainWindow& window, PlayerObjects& objects) : window_(window) {
    general::GeneralHooks hooks;
    hooks.stopDedicatedPlayer = [&window] { stopDedicatedPlayerAtOnce(window); };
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
