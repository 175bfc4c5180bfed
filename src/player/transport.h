#pragma once
// How the host drives the dedicated player: play and pause with one button, stop with a
// fade-out, choose a row by double-clicking it, clear the colouring of the rows played.
//
// The transport is one state machine on the UI thread and decides what the host's actions
// do. Keys, buttons, the desktop's media controls and the slider send it events; the audio
// engine carries the timing out (every ramp, frame by frame, and the row's passes) and
// tells it what happened; what each event does in each phase is the table in transport.cpp
// (and, in the host's words, in the manual). At most one ramp runs at a time, every ramp
// starts from the level sounding, and no handler waits for a fade.

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "player/player_panel.h"
#include "player/player_parts.h"
#include "player/song_opener.h"
#include "player/volume_ramp.h"
#include "audio/live_timing.h"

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
const char* phaseName(Phase phase);

// How the final stop leaves the progress slider.
enum class SliderAfterStop { Reset, Keep };

class Transport : public QObject {
    Q_OBJECT
public:
    explicit Transport(PlayerParts& parts, QObject* parent = nullptr);

    // The host's actions.
    void PlayPause();       // 播放暂停按钮 or Space
    void Stop();            // 停止按钮 or Esc
    void ChooseRow();       // a double click on 高级表格1 (or Enter): the grid's current row
    void ClearColouring();  // 清除格式按钮
    void toggleHostMode();  // 主持模式按钮 or H
    // The slider let go, or a seek from the desktop: a place in the stream, in bytes.
    void seekTo(std::int64_t bytes);
    // A spin edit changed the song or the host volume.
    void volumesChanged();

    // The row's passes as the engine is to carry them out, from the 播放信息 group as it
    // stands now: sent at every start and at every tick of the loop timer.
    void sendPlan();
    // Looked at by the loop timer: the stream of a sounding phase has gone (the backend
    // was freed under it); the player is left stopped.
    void checkStreamGone();

    // The general player starts a song: the show stops at once (the engine's de-click
    // ramp only) and the player is left stopped.
    void stopForGeneralPlayer();
    // Before the show is closed (the editor, another show, the end of the program): the
    // music ends with a short ramp, nothing is left pending, the player is left stopped.
    void silenceForReset();

    Phase phase() const { return phase_; }
    // Playing as the host hears it: a row sounds or is about to (a switch, a pass change).
    bool sounding() const;
    // The chosen row's song is being opened.
    bool opening() const { return opener_.busy(); }
    // Nothing under way: no ramp runs, the engine ends no pass and no song is being opened.
    bool idle() const {
        return !ramp_.running() && !opener_.busy() && phase_ != Phase::Repeating &&
               phase_ != Phase::FinalStopping && !(phase_ == Phase::PausingOut && pauseAtStart_);
    }
    // "当前文件不存在，请检查播放列表。"
    void missingFileWarning();
    SongOpener& opener() { return opener_; }

    // Fade paces, milliseconds a percent, from the 播放信息 group.
    int fadeOutPace() const;
    int fadeInPace(int target) const;
    // What a fade-in rises to: the song volume, or the host volume in host mode when lower.
    int fadeInTarget() const;

signals:
    // The stream jumped to another place (a seek, a pass back to the start point).
    void jumped();
    void phaseChanged(ovax::player::Phase phase);

private:
    // Fresh: a start of the current row; Resume: after a pause (host mode is kept);
    // Chosen: a row the host chose (the pause position and the passes start afresh);
    // Restart: the current row again once a fade-out has ended. Chosen and Restart set the
    // host-mode face when they are decided, not when they start.
    enum class StartKind { Fresh, Resume, Chosen, Restart };
    void startCurrentRow(StartKind kind);
    void setPhase(Phase phase);
    // Opens row's song off the UI thread and then starts it (or switches to it).
    void openRow(int row, StartKind kind);
    void songOpened(int row, StartKind kind, OpenedSong song, const QString& path);
    // What the engine tells of the show channel's stream.
    void engineEvent(quint32 handle, const audio::StreamEvent& event);
    void passEnding(bool last);
    void passChanged(const audio::StreamEvent& event);
    void rowEnded();
    void startLoaded(StartKind kind);
    void fadeOutThen(Phase phase);
    void rampDone();
    void finishPause();
    void finishStop();
    void finishSwitch();
    void finishFinalStop();
    void refuseSong(const QString& why, const QString& path);
    void cancelPending();

    PlayerParts& parts_;
    VolumeRamp ramp_;
    SongOpener opener_;
    Phase phase_ = Phase::Stopped;
    int loadedRow_ = 0;         // the row whose song the show channel holds
    int pendingRow_ = 0;        // Switching: the row to start
    std::uint32_t pendingHandle_ = 0;  // Switching: its stream, opened already
    bool pendingRestart_ = false;      // Switching: start the current row again
    bool pauseAtStart_ = false;   // PausingOut after a pass ended: stand at the start point
    int openingRow_ = 0;          // the row whose song the opener is opening
    bool openingChosen_ = false;  // ... because the host chose it
    // A choice is a fresh start: the host-mode face turns Off when the row is chosen. Should
    // the song be refused, the face the row before had comes back, unless the host has
    // clicked host mode meanwhile.
    HostFace faceBeforeChoice_ = HostFace::Off;
    bool faceClickedSinceChoice_ = false;
    SliderAfterStop finalSlider_ = SliderAfterStop::Reset;
};

// Stops the progress and spectrum timers and blanks the spectrum.
void stopDisplay(PlayerParts& parts);

}  // namespace ovax::player
