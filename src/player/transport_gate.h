#pragma once
// Who owns the transport. Every operation that takes the player somewhere new (a start, a
// pause, a stop, a chosen row, a reset, the final stop, the general player's stop) takes it
// over and gets a new ticket. Handlers that let UI events run (a fade-out, the advancing
// test) check afterwards that their ticket is still the current one and give up otherwise,
// so a click that arrived meanwhile wins and nothing runs on against a stream it no longer
// owns. Fade-in workers stop at once when their ticket is superseded; the gate counts them
// so that shutdown can wait until none is left.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class TransportGate {
public:
    using Ticket = std::uint64_t;

    // UI thread.
    Ticket current() const;
    bool owns(Ticket ticket) const { return ticket == current(); }
    // A new owner; running fade-ins of older tickets end before their next volume step.
    Ticket takeOver();
    // Ends the running fade-ins without changing the owner: a host-mode click takes the
    // volume from them.
    void endFadeIns();

    // What a fade-in worker holds: the owner it works for and the fade-ins of that owner.
    struct WorkerTicket {
        Ticket owner;
        Ticket fadeIns;
    };
    WorkerTicket workerTicket() const;

    // Fade-in workers. Sets the volume only while ticket still owns the transport, so no
    // older worker touches the channel once a new owner has taken over (and may load).
    bool setVolumeIfOwner(WorkerTicket ticket, audio::AudioChannel& channel, int percent);
    // Sleeps, waking early when ticket is superseded; false when it is.
    bool sleepWhileOwner(WorkerTicket ticket, std::chrono::milliseconds span);
    void workerStarted();
    void workerEnded();

    // Shutdown: waits (at most limit) until no worker runs; true when none is left.
    bool waitForWorkers(std::chrono::milliseconds limit);
    int workers() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool holds(WorkerTicket ticket) const {  // needs mutex_ held
        return ticket.owner == generation_ && ticket.fadeIns == fadeInGeneration_;
    }

    Ticket generation_ = 0;
    Ticket fadeInGeneration_ = 0;
    int workers_ = 0;
};

}  // namespace ovax::player
