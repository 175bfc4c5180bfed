#pragma once
// The dedicated player's values on its panel: every change of PlayerState is shown at once
// (labels, spin edits, the faces and the enabled buttons), and what the host types into a
// spin edit of the 播放信息 group becomes the state's value.

namespace ovax::player {

class PlayerPanel;
class PlayerState;

void bindStateToPanel(PlayerState& state, PlayerPanel& panel);

}  // namespace ovax::player
