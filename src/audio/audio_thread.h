#pragma once
// The thread that renders for a sound device asks the system to run it ahead of ordinary
// work (round-robin real-time, reset for any child), so a busy machine does not make it
// late. Allowed for root and for users given a real-time limit (the audio group of many
// distributions); elsewhere nothing changes and the thread keeps the priority it has.

namespace ovax::audio {

// Once, from the rendering thread itself; true when the system agreed.
bool raiseAudioThreadPriority() noexcept;

}  // namespace ovax::audio
