#pragma once
// Which output the show plays on (and which the pre-listen), and what the engine last did
// about it. The program sets the chosen output (by the name the sound server gives it;
// empty for the system default, or for the pre-listen: none);
// the engine reads it whenever it opens the device and reports here which output it took
// and why. The window reads the reports without touching the engine, so asking costs
// nothing while the engine's libraries are still loading; a listener (OutputNews) hears of
// each new one.

#include <atomic>
#include <mutex>
#include <string>

namespace ovax::audio {

// The engine's two outputs: the show's, and the headphones' for pre-listening.
enum class OutputRole { Main, Prelisten };

enum class OutputNote {
    None,           // nothing opened yet
    OnChosen,       // the chosen output plays
    SystemDefault,  // no output chosen: the system default plays
    // The chosen output was absent when the device opened: the default plays (pre-listen:
    // nothing plays).
    ChosenMissing,
    // The output went away while open: the default plays on (pre-listen: its streams stop).
    Lost,
    BackOnChosen,  // after a loss, the chosen output is back and plays again
    Failed,        // no output could be opened
    Off,           // pre-listen only: no output chosen, so nothing plays there
    // Main only. The chosen output is back while the song plays on another one: the song
    // ends there, the next one starts on the chosen output.
    ChosenReturned,
    // Main only. The output went away (lost: which) and the only one left is the
    // pre-listen's: nothing plays, the streams keep their places until an output is there.
    OnlyPrelistenLeft,
    // Main only. The sound server went away: nothing plays, every stream keeps its place
    // and the engine waits for a server to answer again.
    ServerLost,
    // Main only. A device opened again after a time without one (a server restarted, an
    // output chosen or back): the music went on from where it was, with a fade-in...
    BackFadedIn,
    // ... or, after more than Backend::kShortGapMs, it stands paused there until the host
    // plays it again.
    BackPaused,
};

struct OutputReport {
    OutputNote note = OutputNote::None;
    std::string chosen;  // the output asked for; empty for the system default
    std::string lost;    // with Lost: the output that went away (empty: the default)
    // With Lost, BackFadedIn and BackPaused: the output that plays now (empty: the system
    // default).
    std::string playing;
};

class OutputRoute {
public:
    // The main output's route.
    static OutputRoute& instance() { return of(OutputRole::Main); }
    static OutputRoute& of(OutputRole output);

    void choose(const std::string& name);
    std::string chosen() const;

    // Called, on the reporting thread, after every report that was counted.
    using Listener = void (*)(OutputRole output);
    static void setListener(Listener listener);

    // The engine's side: a report equal to the last one is not counted again.
    void report(OutputNote note, const std::string& lost = {}, const std::string& playing = {});
    OutputReport last() const;
    // Grows by one with every new report.
    unsigned serial() const { return serial_.load(); }
    // Grows by one with every BackPaused: the player, whose show was left paused by the
    // engine, follows it even when another report came in between.
    unsigned pausesForHost() const { return pausesForHost_.load(); }

private:
    explicit OutputRoute(OutputRole role) : role_(role) {}

    const OutputRole role_;
    mutable std::mutex mutex_;
    std::string chosen_;
    OutputReport last_;
    std::atomic<unsigned> serial_{0};
    std::atomic<unsigned> pausesForHost_{0};
};

}  // namespace ovax::audio
