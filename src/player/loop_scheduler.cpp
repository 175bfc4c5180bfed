/*
 * Shows the running pass, one past those done, then has the transport check its stream and send
 * the plan.
 */
#include "player/loop_scheduler.h"

#include "player/player_state.h"
#include "player/time_points.h"
#include "player/transport.h"

namespace ovax::player {
void LoopScheduler::LoopTick() {
    PlayerState& state = parts_.state;
    state.setPassNumber(state.passesDone() + 1);
    transport_.checkStreamGone();
    transport_.sendPlan();
}

}  // namespace ovax::player
