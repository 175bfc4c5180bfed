#include "audio/audio_thread.h"

#include <sched.h>

namespace ovax::audio {

namespace {
// Below the sound server's own threads (PulseAudio and PipeWire take 5 and above), above
// everything that is not real-time.
constexpr int kPriority = 3;
}  // namespace

bool raiseAudioThreadPriority() noexcept {
    sched_param param{};
    param.sched_priority = kPriority;
    // On Linux, 0 names the calling thread.
    return sched_setscheduler(0, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0;
}

}  // namespace ovax::audio
