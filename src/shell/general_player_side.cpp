/*
 * Builds the general player with hooks that act on the main window, then registers itself there so
 * that the window's calls reach that player. Control thus runs both ways: the hooks stop the show
 * player, block closing and report a busy show, while the overrides pass the window's requests on.
 * The hooks hold the window by reference, so it must outlive this object.
 */
#include "shell/general_player_side.h"

#include <QTimer>

#include "general/general_player.h"
#include "player/player_controller.h"
#include "player/transport.h"
#include "shell/main_window.h"
#include "shell/player_objects.h"

namespace ovax::shell {
namespace {

// Counted from construction, but the timer needs a running event loop to fire.
constexpr int kPrepareGeneralTabAfterMs = 1000;

}  // namespace

GeneralPlayerSide::GeneralPlayerSide(MainWindow& window, PlayerObjects& objects) : window_(window) {
    general::GeneralHooks hooks;
    hooks.stopDedicatedPlayer = [&window] { window.player().stopForGeneralPlayer(); };
    hooks.blockClose = [&window](bool blocked) { window.setCloseBlocked(blocked); };
    // A transport that is silent but not idle still counts as busy.
    hooks.showIsBusy = [&window] {
        const player::Transport& transport = window.player().transport();
        return transport.sounding() || !transport.idle();
    };
    player_ = std::make_unique<general::GeneralPlayer>(window.canvas(), objects.generalPlayerHost(),
                                                       *window.playOrderTimer(), std::move(hooks));
    // Registered only once player_ exists, since the overrides use it unchecked. The timer below
    // has the player as its context, so the call is dropped if the player goes first.
    window_.setGeneralSide(this);
    // Once the window is up and its start-up work done, the first switch to the general
    // tab is prepared.
    QTimer::singleShot(kPrepareGeneralTabAfterMs, player_.get(),
                       &general::GeneralPlayer::prepareHostedPlayer);
}

// This body runs before player_ is destroyed, so the window lets go of this side while the player
// still exists.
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

void GeneralPlayerSide::layOut(const QRect& area) {
    player_->layOut(area);
}

void GeneralPlayerSide::keepPlaylist(bool mayAsk) {
    player_->keepPlaylist(mayAsk);
}

void GeneralPlayerSide::filesDropped(const QStringList& paths) {
    player_->filesDropped(paths);
}

}  // namespace ovax::shell
