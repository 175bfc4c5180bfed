#include "shell/player_objects.h"

namespace ovax::shell {

PlayerObjects::PlayerObjects()
    : showChannel_(std::make_shared<audio::AudioChannel>()),
      generalPlayerHost_(std::make_unique<general::MediaPlayerHost>()),
      importChannel_(std::make_shared<audio::AudioChannel>()),
      rowEditorPlayerHost_(std::make_unique<general::MediaPlayerHost>()),
      rowEditorChannel_(std::make_shared<audio::AudioChannel>()) {
    // The row editor's preview is a pre-listen: on the headphones when they are chosen.
    rowEditorPlayerHost_->setOutput(audio::OutputRole::Prelisten);
}

// Members would go in reverse order by themselves; the objects go in creation order.
PlayerObjects::~PlayerObjects() {
    showChannel_.reset();
    generalPlayerHost_.reset();
    importChannel_.reset();
    rowEditorPlayerHost_.reset();
    rowEditorChannel_.reset();
}

}  // namespace ovax::shell
