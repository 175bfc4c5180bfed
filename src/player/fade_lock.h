#pragma once
// FadeLock: makes the fade-in runs of the show channel follow one another. The start-up
// sequence creates it once; every fade-in worker keeps a reference for as long as it runs,
// so the lock outlives the last worker even when the program ends during a fade-in.

#include <memory>
#include <mutex>

namespace ovax::player {

using FadeLock = std::mutex;
using SharedFadeLock = std::shared_ptr<FadeLock>;

}  // namespace ovax::player
