/*
 * Tells, for a phase of the player and an event, which step the transport has to take, and gives
 * phases, events and steps their names. The rules are written as a flat list of rows, which the
 * compiler spreads over a grid indexed by phase and event, so a lookup is just two array reads. A
 * compile-time check refuses a list that names one cell twice. A cell tells the step but not the
 * phase that follows, and nothing here can change at run time, so keeping the phase is left to
 * whoever carries the step out.
 */
#include "player/transport_table.h"

#include <array>
#include <cstddef>

namespace ovax::player {
namespace {

// One row of the list: where a cell sits, then what goes into it. The rows are filled by position,
// so the order of these fields has to match the order used in the rows.
struct Entry {
    Phase phase;
    Event event;
    Step step;
    // Empty by default, so a row for engine news can stop after its step. The rows for the host's
    // four actions give words even where the step is Nothing: Seek while Stopped holds a dash,
    // while an unlisted cell holds no words at all.
    std::string_view words = {};
};

using P = Phase;
using E = Event;
using S = Step;

// A cell not listed does nothing. "fade out" is a ramp from the level heard to silence at
// the fade-out pace, at whose last frame the engine pauses or stops the stream; "fade in" a
// ramp from it to the song volume (the host volume in host mode) at the fade-in pace. The
// engine ends the passes by itself and tells the transport, which only follows. What every
// phase does alike is in the transport's action itself: a Stop calls a pending restart off,
// a choice turns the host-mode face Off, a refusal shows its reason, a host-mode click turns
// the face; the general player's start and the close of the show end the music in every
// phase.
constexpr Entry kEntries[] = {
    // -- Stopped, Ended: silent, the stream stands ----------------------------------------
    {P::Stopped, E::PlayPause, S::StartFresh, "从起点播放当前行"},
    {P::Stopped, E::Stop, S::StopNow, "—"},
    {P::Stopped, E::SongOpened, S::StartOpened, "播放那一行"},
    {P::Stopped, E::Seek, S::Nothing, "—"},
    {P::Ended, E::PlayPause, S::StartFresh, "从起点播放当前行"},
    {P::Ended, E::Stop, S::StopNow, "—"},
    {P::Ended, E::SongOpened, S::StartOpened, "播放那一行"},
    {P::Ended, E::Seek, S::Nothing, "—"},

    // -- Paused ----------------------------------------------------------------------------
    {P::Paused, E::PlayPause, S::Resume, "从暂停处继续（主持模式保持不变）"},
    {P::Paused, E::Stop, S::StopNow, "停止"},
    {P::Paused, E::SongOpened, S::StartOpened, "播放那一行"},
    {P::Paused, E::Seek, S::MovePause, "改变继续播放的位置"},

    // -- FadingIn --------------------------------------------------------------------------
    {P::FadingIn, E::PlayPause, S::FadeOutPause, "淡出后暂停"},
    {P::FadingIn, E::Stop, S::FadeOutStop, "淡出后停止"},
    {P::FadingIn, E::Choose, S::HoldLevel},
    {P::FadingIn, E::SongOpened, S::FadeOutSwitch, "淡出后播放那一行"},
    {P::FadingIn, E::SongRefused, S::ResumeRamp},
    {P::FadingIn, E::Seek, S::JumpRampOn, "跳过去并淡入（淡入中则继续淡入）"},
    {P::FadingIn, E::HostMode, S::RampToHostFace},
    {P::FadingIn, E::VolumesChanged, S::RampToTarget},
    {P::FadingIn, E::PassEnding, S::PassFadeOut},
    {P::FadingIn, E::PassChanged, S::CountPass},
    {P::FadingIn, E::PausedAtPassChange, S::CountPass},
    {P::FadingIn, E::RowEnded, S::EndRowNow},
    {P::FadingIn, E::RampDone, S::BecomePlaying},
    {P::FadingIn, E::StreamRanOut, S::EndRowNow},
    {P::FadingIn, E::StreamGone, S::ForgetStream},

    // -- Playing ---------------------------------------------------------------------------
    {P::Playing, E::PlayPause, S::FadeOutPause, "淡出后暂停"},
    {P::Playing, E::Stop, S::FadeOutStop, "淡出后停止"},
    {P::Playing, E::SongOpened, S::FadeOutSwitch, "淡出后播放那一行"},
    {P::Playing, E::Seek, S::JumpFadeIn, "跳过去并淡入（淡入中则继续淡入）"},
    {P::Playing, E::HostMode, S::RampToHostFace},
    {P::Playing, E::VolumesChanged, S::SetLevelNow},
    {P::Playing, E::PassEnding, S::PassFadeOut},
    {P::Playing, E::PassChanged, S::CountPass},
    {P::Playing, E::PausedAtPassChange, S::CountPass},
    {P::Playing, E::RowEnded, S::EndRowNow},
    {P::Playing, E::StreamRanOut, S::EndRowNow},
    {P::Playing, E::StreamGone, S::ForgetStream},

    // -- PausingOut ------------------------------------------------------------------------
    {P::PausingOut, E::PlayPause, S::FadeInAgain, "从听到的地方淡入，继续播放"},
    {P::PausingOut, E::Stop, S::FadeOutStop, "继续淡出并停止"},
    {P::PausingOut, E::SongOpened, S::SwitchAfterFade, "淡出后播放那一行"},
    {P::PausingOut, E::Seek, S::PauseThereNow, "立即在新位置暂停"},
    {P::PausingOut, E::PassChanged, S::CountPass},
    {P::PausingOut, E::PausedAtPassChange, S::LandPauseAtStart},
    {P::PausingOut, E::RampDone, S::LandPause},
    {P::PausingOut, E::StreamRanOut, S::LandPause},
    {P::PausingOut, E::StreamGone, S::ForgetStream},

    // -- StoppingOut -----------------------------------------------------------------------
    {P::StoppingOut, E::PlayPause, S::ToggleRestart,
     "淡出结束后从起点重新播放；再按一次则取消，照常停止"},
    {P::StoppingOut, E::Stop, S::Nothing, "—"},
    {P::StoppingOut, E::SongOpened, S::SwitchAfterFade, "淡出后播放那一行"},
    {P::StoppingOut, E::Seek, S::Nothing, "—"},
    {P::StoppingOut, E::PassChanged, S::CountPass},
    {P::StoppingOut, E::PausedAtPassChange, S::CountPass},
    {P::StoppingOut, E::RampDone, S::LandStop},
    {P::StoppingOut, E::StreamRanOut, S::LandStop},
    {P::StoppingOut, E::StreamGone, S::ForgetStream},

    // -- Switching -------------------------------------------------------------------------
    {P::Switching, E::PlayPause, S::Nothing, "—（换行照常完成）"},
    {P::Switching, E::Stop, S::StopOnChosen, "停止；再按播放时播放新选的一行"},
    {P::Switching, E::SongOpened, S::SwitchAfterFade, "改为新选的一行"},
    {P::Switching, E::Seek, S::Nothing, "—"},
    {P::Switching, E::RampDone, S::StartPending},
    {P::Switching, E::StreamRanOut, S::StartPending},
    {P::Switching, E::StreamGone, S::ForgetStream},

    // -- Repeating -------------------------------------------------------------------------
    {P::Repeating, E::PlayPause, S::PauseAtStart, "在起点暂停（算作下一遍）"},
    {P::Repeating, E::Stop, S::FadeOutStop, "淡出后停止"},
    {P::Repeating, E::SongOpened, S::FadeOutSwitch, "淡出后播放那一行"},
    {P::Repeating, E::Seek, S::JumpFadeIn, "取消这次循环，跳过去并淡入"},
    {P::Repeating, E::PassChanged, S::FollowFadeIn},
    {P::Repeating, E::PausedAtPassChange, S::PlayOnFromStart},
    {P::Repeating, E::RowEnded, S::EndRow},
    {P::Repeating, E::RampDone, S::EndRow},
    {P::Repeating, E::StreamRanOut, S::EndRow},
    {P::Repeating, E::StreamGone, S::ForgetStream},

    // -- FinalStopping ---------------------------------------------------------------------
    {P::FinalStopping, E::PlayPause, S::LetRowEnd, "继续淡出，这一行结束"},
    {P::FinalStopping, E::Stop, S::FadeOutStop, "淡出后停止"},
    {P::FinalStopping, E::SongOpened, S::FadeOutSwitch, "淡出后播放那一行"},
    {P::FinalStopping, E::Seek, S::JumpFadeIn, "取消结束，跳过去并淡入"},
    {P::FinalStopping, E::PassChanged, S::FollowFadeIn},
    {P::FinalStopping, E::PausedAtPassChange, S::CountPass},
    {P::FinalStopping, E::RowEnded, S::EndRow},
    {P::FinalStopping, E::RampDone, S::EndRow},
    {P::FinalStopping, E::StreamRanOut, S::EndRow},
    {P::FinalStopping, E::StreamGone, S::ForgetStream},
};

using Table = std::array<std::array<Cell, kEventCount>, kPhaseCount>;

// Every one of the 10 x 15 = 150 cells begins as a default Cell, Step::Nothing without words, and
// the rows then overwrite theirs. Stopped, Paused and Ended list nothing but the host's four
// actions, so late engine news such as RampDone finds an untouched cell there and does nothing.
constexpr Table makeTable() {
    Table table{};
    for (const Entry& entry : kEntries) {
        // The enumerator's value is the index: {Paused, Seek} lands in table[1][5]. A row whose
        // phase or event lies past kPhaseCount or kEventCount would index outside the array, which
        // a constant expression may not do, so the build stops until the count is raised.
        table[static_cast<std::size_t>(entry.phase)][static_cast<std::size_t>(entry.event)] =
            Cell{entry.step, entry.words};
    }
    return table;
}

// Being constexpr, the grid is ready before any dynamic initialisation runs, and reads from
// several threads need no lock.
constexpr Table kTable = makeTable();

// Each cell is listed at most once.
constexpr bool eachCellOnce() {
    // Compares each row with the rows after it, so a pair is looked at once: for three rows that
    // is 0-1, 0-2 and 1-2. The quadratic cost falls on the compiler alone.
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
        for (std::size_t j = i + 1; j < std::size(kEntries); ++j) {
            if (kEntries[i].phase == kEntries[j].phase && kEntries[i].event == kEntries[j].event) {
                return false;
            }
        }
    }
    return true;
}
// Without this, the later of two rows for one cell would silently win in makeTable().
static_assert(eachCellOnce(), "a cell of the transport's table is listed twice");

}  // namespace

// The reference points into kTable and stays valid for the whole run. The indexes are not
// range-checked, so both arguments have to be declared enumerators. For example, Playing with
// PlayPause gives FadeOutPause; in PausingOut, RampDone then gives LandPause, while another
// PlayPause gives FadeInAgain.
const Cell& cellOf(Phase phase, Event event) {
    return kTable[static_cast<std::size_t>(phase)][static_cast<std::size_t>(event)];
}

// Phases that share a row of the manual return the same words, so their cells for the host's four
// actions have to carry equal words too. Stopped and Ended agree in all four. So do FadingIn and
// Playing, although Seek takes JumpRampOn in one and JumpFadeIn in the other, which is why the
// words of that cell cover both cases.
std::string_view phaseWords(Phase phase) {
    switch (phase) {
        case Phase::Stopped:
        case Phase::Ended: return "停止或放完";
        case Phase::Paused: return "暂停";
        case Phase::FadingIn:
        case Phase::Playing: return "正在淡入或播放";
        case Phase::PausingOut: return "暂停的淡出中";
        case Phase::StoppingOut: return "停止的淡出中";
        case Phase::Switching: return "换行的淡出中";
        case Phase::Repeating: return "一遍结束的淡出中";
        case Phase::FinalStopping: return "最后一遍结束的淡出中";
    }
    // Reached only by a value that is no declared phase. Without a default in the switch, a
    // compiler that warns about unhandled enumerators can point to a phase added later.
    return {};
}

// The double click has its words at SongOpened rather than at Choose, because the cells keep them
// there: the one row for Choose has none.
std::string_view eventWords(Event event) {
    switch (event) {
        case Event::PlayPause: return "播放/暂停";
        case Event::Stop: return "停止";
        case Event::SongOpened: return "双击另一行";
        case Event::Seek: return "拖动进度条";
        // Empty words mark an event without a column in the manual; a newly added event falls in
        // here quietly.
        default: return {};
    }
}

// The strings repeat the enumerators' spelling, so renaming a phase means changing its string by
// hand. They are literals, valid for the whole run, with nothing for the caller to free.
const char* phaseName(Phase phase) {
    switch (phase) {
        case Phase::Stopped: return "Stopped";
        case Phase::Paused: return "Paused";
        case Phase::Ended: return "Ended";
        case Phase::FadingIn: return "FadingIn";
        case Phase::Playing: return "Playing";
        case Phase::PausingOut: return "PausingOut";
        case Phase::StoppingOut: return "StoppingOut";
        case Phase::Switching: return "Switching";
        case Phase::Repeating: return "Repeating";
        case Phase::FinalStopping: return "FinalStopping";
    }
    // Even a value outside the enum gives a printable string instead of a null pointer.
    return "?";
}

const char* eventName(Event event) {
    switch (event) {
        case Event::PlayPause: return "PlayPause";
        case Event::Stop: return "Stop";
        case Event::Choose: return "Choose";
        case Event::SongOpened: return "SongOpened";
        case Event::SongRefused: return "SongRefused";
        case Event::Seek: return "Seek";
        case Event::HostMode: return "HostMode";
        case Event::VolumesChanged: return "VolumesChanged";
        case Event::PassEnding: return "PassEnding";
        case Event::PassChanged: return "PassChanged";
        case Event::PausedAtPassChange: return "PausedAtPassChange";
        case Event::RowEnded: return "RowEnded";
        case Event::RampDone: return "RampDone";
        case Event::StreamRanOut: return "StreamRanOut";
        case Event::StreamGone: return "StreamGone";
    }
    return "?";
}

// Steps index no array here, so a new one needs a case in this switch but no count raised, unlike
// a new phase or event.
const char* stepName(Step step) {
    switch (step) {
        case Step::Nothing: return "Nothing";
        case Step::StartFresh: return "StartFresh";
        case Step::Resume: return "Resume";
        case Step::FadeOutPause: return "FadeOutPause";
        case Step::FadeInAgain: return "FadeInAgain";
        case Step::PauseAtStart: return "PauseAtStart";
        case Step::LetRowEnd: return "LetRowEnd";
        case Step::ToggleRestart: return "ToggleRestart";
        case Step::StopNow: return "StopNow";
        case Step::FadeOutStop: return "FadeOutStop";
        case Step::StopOnChosen: return "StopOnChosen";
        case Step::HoldLevel: return "HoldLevel";
        case Step::StartOpened: return "StartOpened";
        case Step::FadeOutSwitch: return "FadeOutSwitch";
        case Step::SwitchAfterFade: return "SwitchAfterFade";
        case Step::ResumeRamp: return "ResumeRamp";
        case Step::MovePause: return "MovePause";
        case Step::PauseThereNow: return "PauseThereNow";
        case Step::JumpRampOn: return "JumpRampOn";
        case Step::JumpFadeIn: return "JumpFadeIn";
        case Step::RampToHostFace: return "RampToHostFace";
        case Step::SetLevelNow: return "SetLevelNow";
        case Step::RampToTarget: return "RampToTarget";
        case Step::PassFadeOut: return "PassFadeOut";
        case Step::CountPass: return "CountPass";
        case Step::FollowFadeIn: return "FollowFadeIn";
        case Step::PlayOnFromStart: return "PlayOnFromStart";
        case Step::LandPauseAtStart: return "LandPauseAtStart";
        case Step::EndRowNow: return "EndRowNow";
        case Step::EndRow: return "EndRow";
        case Step::BecomePlaying: return "BecomePlaying";
        case Step::LandPause: return "LandPause";
        case Step::LandStop: return "LandStop";
        case Step::StartPending: return "StartPending";
        case Step::ForgetStream: return "ForgetStream";
    }
    return "?";
}

}  // namespace ovax::player
