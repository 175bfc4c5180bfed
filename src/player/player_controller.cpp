#include "player/player_controller.h"

#include "player/player_panel.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

namespace ovax::player {

PlayerController::PlayerController(PlayerPanel& panel,
                                   std::shared_ptr<audio::AudioChannel> showChannel,
                                   QObject* parent)
    : QObject(parent),
      panel_(panel),
      showChannel_(std::move(showChannel)),
      state_(panel),
      loader_(panel, state_, *showChannel_) {
    connect(panel_.openButton(), &QAbstractButton::clicked, this,
            [this] { loader_.openFromButton(); });
    // A click on a data row moves the current cell; that describes the row in the tooltip.
    connect(panel_.grid(), &QTableWidget::currentCellChanged, this,
            [this] { loader_.describeCurrentRow(); });
}

void PlayerController::startUp() {
    loader_.setUpGrid();
    loader_.openAtStartup();
}

void PlayerController::shutDown() {
    loader_.closeShow();
}

}  // namespace ovax::player
