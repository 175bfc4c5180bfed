#pragma once
// How the host drives the dedicated player: play and pause with one button, stop with a
// fade-out, choose a row by double-clicking it, clear the colouring of the rows played.
//
// The transport is one state machine on the UI thread and decides what the host's actions
// do. Keys, buttons, the desktop's media controls and the slider send it events; the audio
// engine carries the timing out (every ramp, frame by frame, and the row's passes) and
// tells it what happened; what each event does in each phase is the table in
// transport_table.cpp, which handle() carries out (the manual's table has its words). At most one ramp runs at a time, every ramp
// starts from the level sounding, and no handler waits for a fade.

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "player/player_panel.h"
#include "player/player_parts.h"
#include "player/song_opener.h"
#include "player/transport_table.h"
#include "player/volume_ramp.h"
#include "audio/live_timing.h"

namespace ovax::player {


// How the final stop leaves the progress slider.
enum class SliderAfterStop { Reset, Keep };

class Transport : public QObject {
    Q_OBJECT
public:
    explicit Transport(PlayerParts& parts, QObject* parent = nullptr);

    // The host's actions.
    void PlayPause();       // 播放暂停按钮 or Space
    void Stop();            // 停止按钮 or Esc
    // A double click on 高级表格1 (or Enter, or the desktop's Next): a row with a song.
    void ChooseRow(int row);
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
               phase_ != Phase::FinalStopping && !(phase_ == Phase::PausingOut && pausingAtStart_);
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
    // What an event brings with it.
    struct EventData {
        std::int64_t place = 0;                     // Seek: where, in bytes
        const audio::StreamEvent* news = nullptr;   // the engine's events
        int row = 0;                                // SongOpened: the row ...
        StartKind kind = StartKind::Fresh;          // ... why it was opened ...
        std::uint32_t handle = 0;                   // ... and its stream
    };
    // The one place that reads the table: the step of the phase and the event, carried out.
    void handle(Event event, const EventData& data);
    void handle(Event event);

    void setPhase(Phase phase);
    void startCurrentRow(StartKind kind);
    // Opens row's song off the UI thread and then starts it (or switches to it).
    void openRow(int row, StartKind kind);
    void songOpened(int row, StartKind kind, OpenedSong song, const QString& path);
    void engineEvent(quint32 handle, const audio::StreamEvent& event);
    void refuseSong(const QString& why, const QString& path);
    void cancelPending();
    void countPass(const EventData& data);

    // The steps that take more than a line.
    void startLoaded(StartKind kind);
    void fadeOutThen(Phase phase);
    void jumpAndFadeIn(std::int64_t place);
    void fadeOutToSwitch(const EventData& data);
    void landPause();
    void finishStop();
    void startPending();
    void endRow();

    PlayerParts& parts_;
    VolumeRamp ramp_;
    SongOpener opener_;
    Phase phase_ = Phase::Stopped;
    int loadedRow_ = 0;  // the row whose song the show channel holds

    // Side fields, by the phase that needs them.
    // Switching: the chosen row, and its stream, opened already (0: none).
    int switchRow_ = 0;
    std::uint32_t switchHandle_ = 0;
    // StoppingOut (and FinalStopping): Play was pressed, the row starts again at the end.
    bool restartAfterStop_ = false;
    // PausingOut after a pass ended: the pause stands at the next pass's start point.
    bool pausingAtStart_ = false;
    // FinalStopping: how the final stop leaves the slider.
    SliderAfterStop finalSlider_ = SliderAfterStop::Reset;
    // While a song opens: its row, and whether the host chose it. A choice is a fresh start:
    // the host-mode face turns Off when the row is chosen. Should the song be refused, the
    // face the row before had comes back, unless the host has clicked host mode meanwhile.
    struct Opening {
        int row = 0;
        bool chosen = false;
        HostFace faceBefore = HostFace::Off;
        bool faceClicked = false;
    } opening_;
};

}  // namespace ovax::player
