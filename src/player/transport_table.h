#pragma once
// The transport's table: for each phase of the dedicated player and each event (an action of
// the host, or news from the engine), the step that follows. Transport::handle() reads it and
// does nothing else but carry the step out; the cells are listed, phase by phase, in
// transport_table.cpp. The cells of the host's four actions also carry the manual's words
// for them, and a test holds the manual's table ("淡入淡出时的操作") to those words.

#include <string_view>

namespace ovax::player {

enum class Phase {
    Stopped,        // loaded or stopped: silent, the stream stands
    Paused,         // silent, the stream stands at PausePosition
    Ended,          // after the last pass of a row
    FadingIn,       // playing, the volume rising to its target
    Playing,        // playing at the song (or host) volume
    PausingOut,     // fading out, then paused
    StoppingOut,    // fading out, then stopped
    Switching,      // fading out the row that plays, then starting the chosen one
    Repeating,      // fading out at the end of a pass, then the next pass from the start point
    FinalStopping,  // fading out after the last pass, then ended
};
inline constexpr int kPhaseCount = 10;
const char* phaseName(Phase phase);

enum class Event {
    // The host's actions.
    PlayPause,       // 播放暂停按钮, Space, the desktop's Play/Pause
    Stop,            // 停止按钮, Esc
    Choose,          // a double click on a row (or Enter): its song starts to open
    SongOpened,      // ... and has opened
    SongRefused,     // ... or cannot be played
    Seek,            // the slider let go, or a seek from the desktop
    HostMode,        // 主持模式按钮, H
    VolumesChanged,  // the song or the host volume was spun
    // What the engine tells of the show channel's stream.
    PassEnding,          // a pass's fade-out has begun at its mark
    PassChanged,         // the next pass has begun at the start point
    PausedAtPassChange,  // ... and the engine, as asked, paused there
    RowEnded,            // the last pass is over, the stream stopped
    RampDone,            // the ramp asked for has reached its target
    // What the loop timer sees of it.
    StreamRanOut,  // the stream stopped without news (no device pulls it, or the news is late)
    StreamGone,    // the stream was freed under the player
};
inline constexpr int kEventCount = 15;
const char* eventName(Event event);

// What happens. Each step is one function of the transport; their names tell what the host
// hears.
enum class Step {
    Nothing,
    StartFresh,        // the current row from its start point (a resume, from the pause)
    Resume,            // the current row from where it was paused, host mode kept
    FadeOutPause,      // fade out, then paused
    FadeInAgain,       // a pause called off: back up from the level heard
    PauseAtStart,      // the pass change ends paused at the next pass's start point
    LetRowEnd,         // the face turns to Play; the row's fade-out goes on to its end
    ToggleRestart,     // after the fade-out the row starts again; a second press: not
    StopNow,           // stopped at once (nothing sounds)
    FadeOutStop,       // fade out, then stopped
    StopOnChosen,      // fade out, then stopped; the chosen row is the current one
    HoldLevel,         // a fade-in holds where it is while the chosen song opens
    StartOpened,       // the opened song starts (a fade-in from silence)
    FadeOutSwitch,     // fade out, then the chosen row starts
    SwitchAfterFade,   // the fade-out under way goes on, then the chosen row starts
    ResumeRamp,        // the fade-in held for a refused choice goes on
    MovePause,         // the resume will start at the new place
    PauseThereNow,     // the pause lands at once, at the new place
    JumpRampOn,        // jump; the ramp under way goes on
    JumpFadeIn,        // jump from silence and fade in; a pass change under way is off
    RampToHostFace,    // from the level heard to what host mode now asks, 1 % every 8 ms
    SetLevelNow,       // the new volume at once
    RampToTarget,      // the fade-in goes on to the new target
    PassFadeOut,       // the engine fades the pass out: Repeating, or FinalStopping
    CountPass,         // the pass is counted; the phase stays
    FollowFadeIn,      // the next pass fades in (the engine's ramp)
    PlayOnFromStart,   // the pause at the pass change was called off: play on, fade in
    LandPauseAtStart,  // paused at the next pass's start point
    EndRowNow,         // the last pass ends where the stream ended
    EndRow,            // the row has ended
    BecomePlaying,     // the fade-in has reached its target
    LandPause,         // paused where the fade-out ended
    LandStop,          // stopped where the fade-out ended
    StartPending,      // the chosen row starts
    ForgetStream,      // stopped; there is no stream left to stop
};
const char* stepName(Step step);

struct Cell {
    Step step = Step::Nothing;
    // The manual's words for the cell, for the host's four actions in the phases the manual
    // names; empty elsewhere.
    std::string_view words;
};

const Cell& cellOf(Phase phase, Event event);

// How the manual names a phase in the rows of its table, and a host action in its columns;
// empty for those it leaves out.
std::string_view phaseWords(Phase phase);
std::string_view eventWords(Event event);

}  // namespace ovax::player
