#include "audio/output_route.h"

namespace ovax::audio {

OutputRoute& OutputRoute::of(OutputRole output) {
    // Never destroyed: the engine's watch thread may report while the process ends.
    static OutputRoute* const main = new OutputRoute;
    static OutputRoute* const prelisten = new OutputRoute;
    return output == OutputRole::Main ? *main : *prelisten;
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
    std::lock_guard lock(mutex_);
    if (note == OutputNote::BackPaused) {
        pausesForHost_.fetch_add(1);
    }
    if (last_.note == note && last_.chosen == chosen_ && last_.lost == lost &&
        last_.playing == playing) {
        return;
    }
    last_ = OutputReport{note, chosen_, lost, playing};
    serial_.fetch_add(1);
}

OutputReport OutputRoute::last() const {
    std::lock_guard lock(mutex_);
    return last_;
}

}  // namespace ovax::audio
