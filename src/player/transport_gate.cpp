/*
 * Two counters under one mutex decide who may act: a worker's ticket holds while both still equal
 * the values it copied. Advancing either wakes sleeping workers to compare again.
 */
#include "player/transport_gate.h"

#include "audio/audio_channel.h"

namespace ovax::player {

TransportGate::Ticket TransportGate::current() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

TransportGate::Ticket TransportGate::takeOver() {
    Ticket ticket = 0;
    {
        std::lock_guard lock(mutex_);
        ticket = ++generation_;
    }
    changed_.notify_all();
    return ticket;
}

void TransportGate::endFadeIns() {
    {
        std::lock_guard lock(mutex_);
        // generation_ stays put, so owns() still accepts the owner's ticket, while a worker ticket
        // {5, 2} fails once this reaches 3.
        ++fadeInGeneration_;
    }
    changed_.notify_all();
}

TransportGate::WorkerTicket TransportGate::workerTicket() const {
    std::lock_guard lock(mutex_);
    return {generation_, fadeInGeneration_};
}

bool TransportGate::setVolumeIfOwner(WorkerTicket ticket, audio::AudioChannel& channel,
                                     int percent) {
    // Held across the call: a takeover waits for a volume step in flight to finish.
    std::lock_guard lock(mutex_);
    if (!holds(ticket)) {
        return false;
    }
    // The mutex is not recursive, so setVolume must not call back into this gate.
    channel.setVolume(percent);
    return true;
}

bool TransportGate::sleepWhileOwner(WorkerTicket ticket, std::chrono::milliseconds span) {
    std::unique_lock lock(mutex_);
    // Tested before sleeping too: a stale ticket returns false at once.
    return !changed_.wait_for(lock, span, [&] { return !holds(ticket); });
}

void TransportGate::workerStarted() {
    std::lock_guard lock(mutex_);
    ++workers_;
}

void TransportGate::workerEnded() {
    {
        std::lock_guard lock(mutex_);
        --workers_;
    }
    // Fade-in sleepers share changed_ with waitForWorkers, so notify_one could wake the wrong
    // waiter.
    changed_.notify_all();
}

bool TransportGate::waitForWorkers(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return workers_ == 0; });
}

int TransportGate::workers() const {
    std::lock_guard lock(mutex_);
    return workers_;
}

}  // namespace ovax::player
