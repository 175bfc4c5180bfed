#include "shell/player_objects.h"

namespace ovax::shell {

PlayerObjects::PlayerObjects()
    : showChannel_(std::make_shared<audio::AudioChannel>()),
      importChannel_(std::make_shared<audio::AudioChannel>()),
      rowEditorChannel_(std::make_shared<audio::AudioChannel>()) {}

// Members would go in reverse order by themselves; the objects go in creation order.
PlayerObjects::~PlayerObjects() {
    showChannel_.reset();
    importChannel_.reset();
    rowEditorChannel_.reset();
}

}  // namespace ovax::shell
