/*
 * Keeps one route per output role, each holding the chosen name and the latest report under its
 * own mutex. The two counters are atomic, so they are read without that lock, while the listener
 * is shared by both routes.
 */
#include "audio/output_route.h"

namespace ovax::audio {
namespace {
std::atomic<OutputRoute::Listener> listener{nullptr};
}  // namespace

OutputRoute& OutputRoute::of(OutputRole output) {
    // Never destroyed: the engine's watch thread may report while the process ends.
    static OutputRoute* const main = new OutputRoute(OutputRole::Main);
    static OutputRoute* const prelisten = new OutputRoute(OutputRole::Prelisten);
    return output == OutputRole::Main ? *main : *prelisten;
}

void OutputRoute::setListener(Listener l) {
    listener.store(l);
}

void OutputRoute::choose(const std::string& name) {
    std::lock_guard lock(mutex_);
    chosen_ = name;
}

std::string OutputRoute::chosen() const {
    std::lock_guard lock(mutex_);
    return chosen_;
}

void OutputRoute::report(OutputNote note, const std::string& lost, const std::string& playing) {
    bool counted = false;
    {
        std::lock_guard lock(mutex_);
        // Counted even when it repeats the last report. The listener then hears of it though
        // serial_ stays as it was.
        if (note == OutputNote::BackPaused) {
            pausesForHost_.fetch_add(1);
            counted = true;
        }
        if (last_.note != note || last_.chosen != chosen_ || last_.lost != lost ||
            last_.playing != playing) {
            last_ = OutputReport{note, chosen_, lost, playing};
            serial_.fetch_add(1);
            counted = true;
        }
    }
    // Called after the lock is released, so a listener may call last() or chosen() without
    // deadlock.
    if (const Listener l = listener.load(); counted && l != nullptr) {
        l(role_);
    }
}

OutputReport OutputRoute::last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

}  // namespace ovax::audio
