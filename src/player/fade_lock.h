#pragma once
// FadeLock: the start-up sequence creates it once, for whatever ramps the show channel.
// The transport's ramps run on the UI thread, one at a time by construction, and need no
// lock of their own; a ramp from another thread would take this one.

#include <memory>
#include <mutex>

namespace ovax::player {

using FadeLock = std::mutex;
using SharedFadeLock = std::shared_ptr<FadeLock>;

}  // namespace ovax::player
