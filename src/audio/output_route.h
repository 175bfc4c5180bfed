#pragma once
// Which output the show plays on, and what the engine last did about it. The program sets
// the chosen output (by the name the sound server gives it; empty for the system default);
// the engine reads it whenever it opens the device and reports here which output it took
// and why. The window reads the reports without touching the engine, so asking costs
// nothing while the engine's libraries are still loading.

#include <atomic>
#include <mutex>
#include <string>

namespace ovax::audio {

enum class OutputNote {
    None,           // nothing opened yet
    OnChosen,       // the chosen output plays
    SystemDefault,  // no output chosen: the system default plays
    ChosenMissing,  // the chosen output was absent when the device opened: the default plays
    Lost,           // the output went away while open: the default plays on
    BackOnChosen,   // after a loss, the chosen output is back and plays again
    Failed,         // no output could be opened
};

struct OutputReport {
    OutputNote note = OutputNote::None;
    std::string chosen;  // the output asked for; empty for the system default
    std::string lost;    // with Lost: the output that went away (empty: the default)
};

class OutputRoute {
public:
    static OutputRoute& instance();

    void choose(const std::string& name);
    std::string chosen() const;

    // The engine's side: a report equal to the last one is not counted again.
    void report(OutputNote note, const std::string& lost = {});
    OutputReport last() const;
    // Grows by one with every new report.
    unsigned serial() const { return serial_.load(); }

private:
    mutable std::mutex mutex_;
    std::string chosen_;
    OutputReport last_;
    std::atomic<unsigned> serial_{0};
};

}  // namespace ovax::audio
