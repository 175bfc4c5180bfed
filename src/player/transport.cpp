#include "player/transport.h"

#include <QElapsedTimer>
#include <QSlider>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/stream_events.h"
#include "player/player_box.h"
#include "player/player_panel.h"
#include "player/loop_scheduler.h"
#include "player/player_state.h"
#include "player/show_loader.h"
#include "player/time_points.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/window_flags.h"

// What each event does in each phase. "fade out" asks the engine for a ramp from the level
// sounding to 0 at the fade-out pace, at whose last frame the engine pauses or stops the
// stream; "fade in" a ramp from it to the song volume (the host volume in host mode) at the
// fade-in pace. The engine ends the passes by itself (the loop timer hands it the plan) and
// tells the transport, which only follows: "pass ending", "pass changed", "row ended".
//
// phase          | Play/Pause            | Stop            | choose row r      | seek
// ---------------+-----------------------+-----------------+-------------------+----------------
// Stopped, Ended | start the current row | -               | open r, start it  | -
// Paused         | resume at the pause   | stop            | open r, start it  | pause there
// FadingIn       | fade out, pause       | fade out, stop  | open r, switch    | jump, ramp on
// Playing        | fade out, pause       | fade out, stop  | open r, switch    | jump, fade in
// PausingOut     | fade in again (resume)| fade out, stop  | open r, switch    | pause there now
// StoppingOut    | then start again (a   | -               | open r, switch    | -
//                |  second press: not)   |                 |                   |
// Switching      | - (the switch goes on)| stop on r       | switch to r       | -
// Repeating      | pause at start point  | fade out, stop  | open r, switch    | jump, fade in
// FinalStopping  | - (the row ends)      | fade out, stop  | open r, switch    | jump, fade in
//
// phase          | host mode         | pass ending      | pass changed     | row ended | ramp done
// ---------------+-------------------+------------------+------------------+-----------+----------
// FadingIn       | face, ramp to it  | Repeating or     | -                | Ended     | Playing
// Playing        | face, ramp to it  |   FinalStopping  | -                | Ended     | -
// PausingOut     | face only         | -                | Paused (at the   | -         | Paused
//                |                   |                  |  start point)    |           |
// StoppingOut    | face only         | -                | -                | -         | Stopped
// Switching      | face only         | -                | -                | -         | start r
// Repeating      | face only         | -                | FadingIn         | Ended     | -
// FinalStopping  | face only         | -                | FadingIn         | Ended     | -
// silent phases  | face only (ended) | -                | -                | -         | -
//
// A stream that runs out ends the ramp under way with it (a fade-out's end comes now), or
// ends the pass as its mark would. A song that cannot be opened (missing, not a regular
// file, undecodable, or not open within the time limit) is refused with a message, and what
// was playing goes on untouched. The general player's start stops the show at once in
// every phase; closing the show (the editor, another show, the end) ends it with a short
// ramp.

namespace ovax::player {
namespace {
constexpr int kLoopPeriodMs = 100;
constexpr int kProgressPeriodMs = 500;
constexpr int kSpectrumPeriodMs = 100;
// Host mode moves one percent every 8 ms.
constexpr int kHostPaceMs = 8;
// The ramp that ends the music when the show is closed under it: short, but no cut.
constexpr int kResetRampMs = 40;
const QString kMissingFileText = QStringLiteral("当前文件不存在，请检查播放列表。");
const QString kErrorTitle = QStringLiteral("错误");
const QString kRefusedText = QStringLiteral("无法播放这首歌曲：%1。\n%2");
const QString kNoRow = QStringLiteral("0");
const QString kNoEndPoint = QStringLiteral("00:00");

// The phases in which the stream stands: nothing the engine tells can change them.
bool standing(Phase phase) {
    return phase == Phase::Stopped || phase == Phase::Paused || phase == Phase::Ended;
}

int pace(int fadeMs, int volume) {
    return volume > 0 ? std::max(0, fadeMs / volume) : 0;
}

}  // namespace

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
    return "?";
}

void stopDisplay(PlayerParts& parts) {
    parts.panel.progressTimer()->stop();
    parts.panel.spectrumTimer()->stop();
    parts.panel.blankSpectrum();
}

Transport::Transport(PlayerParts& parts, QObject* parent)
    : QObject(parent),
      parts_(parts),
      ramp_([&parts]() -> audio::AudioChannel& { return parts.showChannel(); }, this),
      opener_(this) {
    connect(&audio::StreamEvents::instance(), &audio::StreamEvents::event, this,
            &Transport::engineEvent);
}

int Transport::fadeOutPace() const {
    return pace(parts_.state.fadeOutMs(), parts_.state.songVolume());
}

int Transport::fadeInPace(int target) const {
    return pace(parts_.state.fadeInMs(), target);
}

int Transport::fadeInTarget() const {
    const int song = parts_.state.songVolume();
    return parts_.state.hostFace() == HostFace::On ? std::min(song, parts_.state.hostVolume())
                                                   : song;
}

bool Transport::sounding() const {
    switch (phase_) {
        case Phase::FadingIn:
        case Phase::Playing:
        case Phase::Switching:
        case Phase::Repeating:
            return true;
        case Phase::StoppingOut:
            return pendingRestart_;  // Play was pressed: the row starts again after the fade
        case Phase::FinalStopping:
            return parts_.state.playFace() == PlayFace::Pause;  // until a press ends it
        default:
            return false;
    }
}

void Transport::setPhase(Phase phase) {
    if (phase_ != phase) {
        phase_ = phase;
        emit phaseChanged(phase);
    }
}

void Transport::missingFileWarning() {
    showPlayerMessage(parts_.panel, kMissingFileText, kErrorTitle, ui::Icon::Warning);
}

void Transport::refuseSong(const QString& why, const QString& path) {
    if (why == missingFileReason()) {
        missingFileWarning();
        return;
    }
    showPlayerMessage(parts_.panel, kRefusedText.arg(why, path), kErrorTitle, ui::Icon::Warning);
}

// ---- the host's actions ----------------------------------------------------------------

void Transport::PlayPause() {
    PlayerState& state = parts_.state;
    switch (phase_) {
        case Phase::Stopped:
        case Phase::Paused:
        case Phase::Ended:
            break;  // a start, below
        case Phase::FadingIn:
        case Phase::Playing:
            parts_.loader.LoadRowSettings(state.currentRow());
            state.setPlayFace(PlayFace::Play);
            parts_.panel.hostModeButton()->setEnabled(false);
            fadeOutThen(Phase::PausingOut);
            return;
        case Phase::Repeating:
            // The pass has ended: the pause stands at the start point of the next one.
            pauseAtStart_ = true;
            state.setPlayFace(PlayFace::Play);
            parts_.panel.hostModeButton()->setEnabled(false);
            setPhase(Phase::PausingOut);
            sendPlan();
            return;
        case Phase::PausingOut:
            // Resumed before the fade-out ended: the song goes on where it is heard.
            state.setPlayFace(PlayFace::Pause);
            parts_.panel.hostModeButton()->setEnabled(true);
            if (pauseAtStart_) {
                pauseAtStart_ = false;
                setPhase(Phase::Repeating);  // the pass change goes on as it was
                sendPlan();
                return;
            }
            setPhase(Phase::FadingIn);
            // Should the engine have paused already, the song goes on from there.
            parts_.showChannel().play(false);
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), [this] { rampDone(); });
            return;
        case Phase::FinalStopping:
            // The row is ending, as a pause would have it: the fade-out goes on to the end.
            state.setPlayFace(PlayFace::Play);
            return;
        case Phase::StoppingOut:
            if (pendingRestart_) {
                // The face showed Pause: a second press calls the start off again.
                pendingRestart_ = false;
                state.setPlayFace(PlayFace::Play);
                return;
            }
            // The fade-out is heard to its end, then the row starts again: a fresh start,
            // whose host mode the host may set meanwhile.
            pendingRestart_ = true;
            state.setPlayFace(PlayFace::Pause);
            state.setHostFace(HostFace::Off);
            return;
        case Phase::Switching:
            return;  // the chosen row is on its way; nothing undoes the switch
    }
    startCurrentRow(phase_ == Phase::Paused ? StartKind::Resume : StartKind::Fresh);
}

void Transport::startCurrentRow(StartKind kind) {
    PlayerState& state = parts_.state;
    if (opener_.busy()) {
        return;  // a start is on its way
    }
    if (state.currentRowText() == kNoRow) {
        // The first press after loading a show plays row 1.
        state.setCurrentRow(QStringLiteral("1"));
        loadedRow_ = 0;
    }
    if (state.songName().isEmpty()) {
        return;
    }
    const int row = state.currentRow();
    parts_.loader.LoadRowSettings(row);
    if (loadedRow_ == row && parts_.showChannel().valid()) {
        // The stream is open, but a start still needs the file where the show says.
        if (!ui::pathExists(parts_.loader.RowFilePath(state.currentRowText()))) {
            missingFileWarning();
            return;
        }
        startLoaded(kind);
        return;
    }
    // The stream is not there (the general player freed the backend meanwhile, or no row
    // was loaded yet): the song is opened again.
    openRow(row, kind);
}

void Transport::Stop() {
    PlayerState& state = parts_.state;
    pendingRestart_ = false;
    if (opener_.busy() && openingChosen_) {
        // A row chosen a moment ago and still opening is the current one from now on: Play
        // then plays it, not the row before.
        state.setCurrentRow(QString::number(openingRow_));
        state.setPausePosition(0);
        state.setPassesDone(0);
        parts_.loader.LoadRowSettings(openingRow_);
    }
    opener_.cancel();
    switch (phase_) {
        case Phase::Stopped:
        case Phase::Paused:
        case Phase::Ended:
            parts_.showChannel().stop();
            finishStop();
            return;
        case Phase::Switching:
            // The chosen row becomes the current one: Play then plays it, not the old row.
            if (pendingHandle_ != 0) {
                audio::Backend::instance().freeStream(pendingHandle_);
                pendingHandle_ = 0;
            }
            if (pendingRow_ >= 1) {
                state.setCurrentRow(QString::number(pendingRow_));
                parts_.loader.LoadRowSettings(pendingRow_);
            }
            break;
        case Phase::StoppingOut:
            return;
        default:
            break;
    }
    pauseAtStart_ = false;
    state.setPlayFace(PlayFace::Play);
    fadeOutThen(Phase::StoppingOut);
}

void Transport::ChooseRow() {
    ui::Grid& grid = *parts_.panel.grid();
    const int row = grid.currentGridRow();
    if (row < 1 || grid.cellText(row, kColumnSong).isEmpty()) {
        return;
    }
    if (phase_ == Phase::FadingIn) {
        ramp_.cancel();  // the music holds where it is while the chosen song opens
    }
    PlayerState& state = parts_.state;
    if (!(opener_.busy() && openingChosen_)) {
        faceBeforeChoice_ = state.hostFace();
    }
    // Decided now: a host-mode click while the chosen song opens, or while the row before
    // fades out, is for the chosen row.
    state.setHostFace(HostFace::Off);
    faceClickedSinceChoice_ = false;
    openRow(row, StartKind::Chosen);
}

void Transport::toggleHostMode() {
    PlayerState& state = parts_.state;
    const bool lowering = state.hostFace() == HostFace::Off;
    faceClickedSinceChoice_ = true;
    state.setHostFace(lowering ? HostFace::On : HostFace::Off);
    sendPlan();  // a pass change fades in to the new target
    if (phase_ != Phase::FadingIn && phase_ != Phase::Playing) {
        return;  // a fade-out goes on down; the face says what the next fade-in aims at
    }
    // From where the volume is (a fade-in may be part way up) to the host volume, or back
    // to the song volume, one percent every 8 ms.
    setPhase(Phase::FadingIn);
    ramp_.start(fadeInTarget(), kHostPaceMs, [this] { rampDone(); });
}

void Transport::seekTo(std::int64_t bytes) {
    audio::AudioChannel& channel = parts_.showChannel();
    const std::int64_t place = std::max<std::int64_t>(bytes, 0);
    switch (phase_) {
        case Phase::Stopped:
        case Phase::Ended:
        case Phase::StoppingOut:
        case Phase::Switching:
            return;  // nothing plays there, or it is on its way out
        case Phase::Paused:
            // The resume starts where the host put it.
            channel.setPosition(place);
            parts_.state.setPausePosition(channel.getPosition());
            break;
        case Phase::PausingOut:
            // The host wants it paused there: the pause lands at once, at the new place.
            ramp_.cancel();
            channel.pause();
            channel.setPosition(place);
            finishPause();
            break;
        case Phase::FadingIn:
            channel.setPosition(place);  // the ramp under way goes on
            break;
        case Phase::Playing:
        case Phase::Repeating:
        case Phase::FinalStopping:
            // The jump is heard as a fade-in; a pass change under way is called off.
            pendingRestart_ = false;
            channel.setVolume(0);
            channel.setPosition(place);
            channel.play(false);  // a stream that had run out plays again from there
            setPhase(Phase::FadingIn);
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), [this] { rampDone(); },
                        audio::RampEnd::Hold, 0);
            break;
    }
    emit jumped();
}

void Transport::volumesChanged() {
    sendPlan();
    if (phase_ == Phase::Playing) {
        ramp_.cancel();
        parts_.showChannel().setVolume(fadeInTarget());
    } else if (phase_ == Phase::FadingIn) {
        ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), [this] { rampDone(); });
    }
}

// ---- the engine's events --------------------------------------------------------------

void Transport::sendPlan() {
    PlayerState& state = parts_.state;
    audio::PassPlan plan;
    plan.loops = state.loopCount();
    plan.markSeconds = EndMarkSeconds(state.endText(), state.durationText());
    plan.startFrame = StartBytes(state.startText()) / audio::kBytesPerFrame;
    plan.fadeOutMsPerPercent = fadeOutPace();
    plan.fadeInTarget = fadeInTarget();
    plan.fadeInMsPerPercent = fadeInPace(plan.fadeInTarget);
    plan.pauseAtChange = pauseAtStart_ ? 1 : 0;
    parts_.showChannel().setPlan(plan);
}

void Transport::checkStreamGone() {
    audio::AudioChannel& channel = parts_.showChannel();
    if (standing(phase_)) {
        return;
    }
    if (!channel.valid()) {
        // The stream is gone (the backend was freed under it): nothing more can sound.
        ramp_.drop();
        finishStop();
        return;
    }
    if (channel.playing()) {
        return;
    }
    // The engine has stopped the stream and its news is on the way, or no device plays it
    // at all: the phase ends now, as the news would end it.
    ramp_.drop();
    if (phase_ == Phase::FadingIn || phase_ == Phase::Playing) {
        rowEnded();
    } else {
        rampDone();
    }
}

void Transport::engineEvent(quint32 handle, const audio::StreamEvent& event) {
    if (handle == 0 || handle != parts_.showChannel().stream()) {
        return;  // a stream the channel no longer holds
    }
    switch (event.kind) {
        case audio::StreamEventKind::RampDone:
            ramp_.engineDone(event.id);
            return;
        case audio::StreamEventKind::PassEnding:
            passEnding(event.value != 0);
            return;
        case audio::StreamEventKind::PassChanged:
            passChanged(event);
            return;
        case audio::StreamEventKind::RowEnded:
            rowEnded();
            return;
    }
}

namespace {
// The final stop resets the slider after a single pass, or after the last of several when
// the row has an end point.
SliderAfterStop sliderAfterLastPass(const PlayerState& state) {
    const int loops = state.loopCount();
    const bool hasEndPoint = state.endText() != kNoEndPoint;
    return loops == 1 || (loops >= 2 && hasEndPoint) ? SliderAfterStop::Reset
                                                     : SliderAfterStop::Keep;
}
}  // namespace

void Transport::passEnding(bool last) {
    if (phase_ != Phase::FadingIn && phase_ != Phase::Playing) {
        return;  // the host's own fade-out took over
    }
    ramp_.drop();  // the engine's fade-out has replaced the ramp under way
    finalSlider_ = sliderAfterLastPass(parts_.state);
    setPhase(last ? Phase::FinalStopping : Phase::Repeating);
}

void Transport::passChanged(const audio::StreamEvent& event) {
    PlayerState& state = parts_.state;
    audio::AudioChannel& channel = parts_.showChannel();
    if (standing(phase_) || phase_ == Phase::Switching) {
        return;  // a chosen row counts its passes afresh
    }
    state.setPassesDone(event.value);
    emit jumped();
    if (event.paused) {
        if (phase_ == Phase::Repeating) {
            // The host took the pause back after the engine had made it: the pass goes on.
            channel.play(false);
            setPhase(Phase::FadingIn);
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), [this] { rampDone(); },
                        audio::RampEnd::Hold, 0);
            return;
        }
        if (phase_ == Phase::PausingOut) {
            pauseAtStart_ = false;
            state.setPausePosition(channel.getPosition());
            stopDisplay(parts_);
            setPhase(Phase::Paused);
        }
        return;
    }
    if (phase_ == Phase::Repeating || phase_ == Phase::FinalStopping) {
        setPhase(Phase::FadingIn);
        ramp_.follow(event.id, [this] { rampDone(); });
    }
}

void Transport::rowEnded() {
    switch (phase_) {
        case Phase::FadingIn:
        case Phase::Playing:
            // The end of the stream ended the last pass.
            ramp_.drop();
            finalSlider_ = sliderAfterLastPass(parts_.state);
            finishFinalStop();
            return;
        case Phase::Repeating:
        case Phase::FinalStopping:
            finishFinalStop();
            return;
        default:
            return;
    }
}

// ---- from outside the player ------------------------------------------------------------

void Transport::stopForGeneralPlayer() {
    PlayerState& state = parts_.state;
    cancelPending();
    state.setPlayFace(PlayFace::Play);
    parts_.showChannel().stop();
    parts_.showChannel().setVolume(0);  // the next start fades in like every other
    state.setPausePosition(0);
    parts_.panel.stopButton()->setEnabled(false);
    parts_.panel.hostModeButton()->setEnabled(false);
    state.setPositionText(QStringLiteral("00:00"));
    stopDisplay(parts_);
    setPhase(Phase::Stopped);
}

void Transport::silenceForReset() {
    cancelPending();
    audio::AudioChannel& channel = parts_.showChannel();
    const int from = channel.heardLevel();
    if (channel.playing() && from > 0) {
        // A short ramp the UI thread waits for: tens of milliseconds, no cut.
        channel.ramp(audio::RampOrder{-1, 0, std::max(1, kResetRampMs / from),
                                      audio::RampEnd::Stop, 0});
        QElapsedTimer clock;
        clock.start();
        while (channel.heardLevel() > 0 && clock.elapsed() < kResetRampMs + 20) {
            QThread::msleep(2);
        }
        QThread::msleep(10);  // the engine's last period of the ramp
    }
    channel.stop();
    setPhase(Phase::Stopped);
}

void Transport::cancelPending() {
    ramp_.cancel();
    opener_.cancel();
    if (pendingHandle_ != 0) {
        audio::Backend::instance().freeStream(pendingHandle_);
        pendingHandle_ = 0;
    }
    pendingRow_ = 0;
    pendingRestart_ = false;
    pauseAtStart_ = false;
}

// ---- opening and starting ---------------------------------------------------------------

void Transport::openRow(int row, StartKind kind) {
    openingRow_ = row;
    openingChosen_ = kind == StartKind::Chosen;
    const QString path = parts_.loader.RowFilePath(QString::number(row));
    opener_.open(ui::fileSystemPath(path), [this, row, kind, path](OpenedSong song) {
        songOpened(row, kind, std::move(song), path);
    });
}

void Transport::songOpened(int row, StartKind kind, OpenedSong song, const QString& path) {
    PlayerState& state = parts_.state;
    if (song.handle == 0) {
        if (phase_ == Phase::FadingIn && !ramp_.running()) {
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), [this] { rampDone(); });
        }
        if (kind == StartKind::Chosen && !faceClickedSinceChoice_) {
            state.setHostFace(faceBeforeChoice_);
        }
        refuseSong(song.why, path);  // what was playing goes on untouched
        return;
    }
    if (kind == StartKind::Chosen) {
        state.setPausePosition(0);
        state.setPassesDone(0);
    }
    switch (phase_) {
        case Phase::FadingIn:
        case Phase::Playing:
        case Phase::PausingOut:
        case Phase::StoppingOut:
        case Phase::Switching:
        case Phase::Repeating:
        case Phase::FinalStopping:
            // The row that sounds fades out first; a fade-out under way just goes on.
            if (pendingHandle_ != 0) {
                audio::Backend::instance().freeStream(pendingHandle_);
            }
            pendingHandle_ = song.handle;
            pendingRow_ = row;
            pendingRestart_ = false;
            pauseAtStart_ = false;
            state.setPlayFace(PlayFace::Play);
            if (phase_ == Phase::FadingIn || phase_ == Phase::Playing ||
                phase_ == Phase::Repeating || phase_ == Phase::FinalStopping) {
                // A pass's fade-out under way goes on as the switch's.
                fadeOutThen(Phase::Switching);
            } else {
                setPhase(Phase::Switching);
                if (!ramp_.running()) {
                    rampDone();
                }
            }
            return;
        default:
            break;
    }
    parts_.showChannel().adopt(song.handle);
    loadedRow_ = row;
    state.setCurrentRow(QString::number(row));
    parts_.showChannel().setVolume(0);
    parts_.loader.LoadRowSettings(row);
    startLoaded(kind);
}

void Transport::startLoaded(StartKind kind) {
    PlayerState& state = parts_.state;
    PlayerPanel& panel = parts_.panel;
    audio::AudioChannel& channel = parts_.showChannel();
    pendingRestart_ = false;
    pauseAtStart_ = false;
    state.setPlayFace(PlayFace::Pause);
    panel.stopButton()->setEnabled(true);
    panel.hostModeButton()->setEnabled(true);
    if (kind == StartKind::Fresh) {
        // A resume keeps the music where the host left it; a chosen row or a restart had
        // its face set when it was decided.
        state.setHostFace(HostFace::Off);
    }
    panel.progressSlider()->setMaximum(
        static_cast<int>(channel.getLength() / audio::BYTES_PER_SECOND));
    // Every start is a fade-in from silence, whatever a spin edit set while it stood.
    channel.setVolume(0);
    channel.setPassesDone(state.passesDone());
    sendPlan();
    channel.play(true);
    ui::Grid& grid = *panel.grid();
    const int gridRow = grid.currentGridRow();
    if (gridRow >= 1) {
        grid.setCellBackground(gridRow, kColumnNumber, gridRow, kColumnSong,
                               ui::colourFromBgr(ROW_PLAYED_COLOUR));
    }
    const std::int64_t start = StartBytes(state.startText());
    channel.setPosition(state.pausePosition() > start ? state.pausePosition() : start);
    setPhase(Phase::FadingIn);
    ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), [this] { rampDone(); },
                audio::RampEnd::Hold, 0);
    panel.loopTimer()->start(kLoopPeriodMs);
    panel.progressTimer()->start(kProgressPeriodMs);
    panel.spectrumTimer()->start(kSpectrumPeriodMs);
}

// ---- the ends of the fades --------------------------------------------------------------

void Transport::fadeOutThen(Phase phase) {
    setPhase(phase);
    // The engine pauses or stops the stream at the frame the fade reaches silence.
    ramp_.start(0, fadeOutPace(), [this] { rampDone(); },
                phase == Phase::PausingOut ? audio::RampEnd::Pause : audio::RampEnd::Stop);
}

void Transport::rampDone() {
    switch (phase_) {
        case Phase::FadingIn:
            setPhase(Phase::Playing);
            return;
        case Phase::PausingOut:
            finishPause();
            return;
        case Phase::StoppingOut:
            parts_.showChannel().stop();
            finishStop();
            return;
        case Phase::Switching:
            finishSwitch();
            return;
        case Phase::Repeating:
        case Phase::FinalStopping:
            // The engine's news of the pass did not come: the stream has stopped.
            finishFinalStop();
            return;
        default:
            return;
    }
}

void Transport::finishPause() {
    PlayerState& state = parts_.state;
    audio::AudioChannel& channel = parts_.showChannel();
    channel.pause();
    if (std::exchange(pauseAtStart_, false)) {
        channel.setPosition(StartBytes(state.startText()));
        state.setPassesDone(state.passesDone() + 1);
        emit jumped();
    }
    state.setPausePosition(channel.getPosition());
    stopDisplay(parts_);
    setPhase(Phase::Paused);
}

void Transport::finishStop() {
    PlayerState& state = parts_.state;
    state.setPlayFace(PlayFace::Play);
    state.setPausePosition(0);
    parts_.panel.stopButton()->setEnabled(false);
    parts_.panel.hostModeButton()->setEnabled(false);
    state.setPositionText(QStringLiteral("00:00"));
    stopDisplay(parts_);
    setPhase(Phase::Stopped);
    if (std::exchange(pendingRestart_, false)) {
        startCurrentRow(StartKind::Restart);
    }
}

void Transport::finishSwitch() {
    PlayerState& state = parts_.state;
    audio::AudioChannel& channel = parts_.showChannel();
    if (pendingHandle_ == 0) {
        channel.stop();
        setPhase(Phase::Stopped);
        return;
    }
    channel.adopt(std::exchange(pendingHandle_, 0));
    loadedRow_ = std::exchange(pendingRow_, 0);
    state.setCurrentRow(QString::number(loadedRow_));
    channel.setVolume(0);
    parts_.loader.LoadRowSettings(loadedRow_);
    startLoaded(StartKind::Chosen);
}

void Transport::finishFinalStop() {
    PlayerState& state = parts_.state;
    parts_.panel.loopTimer()->stop();
    parts_.showChannel().stop();
    stopDisplay(parts_);
    state.setPassesDone(0);
    state.setPlayFace(PlayFace::Play);
    if (finalSlider_ == SliderAfterStop::Reset) {
        parts_.panel.progressSlider()->setValue(0);
    }
    setPhase(Phase::Ended);
    if (std::exchange(pendingRestart_, false)) {
        startCurrentRow(StartKind::Restart);
    }
}

void Transport::ClearColouring() {
    ui::Grid& grid = *parts_.panel.grid();
    const int last = grid.gridRowCount() - 1;
    grid.setCellBackground(1, 1, last, grid.columnCount() - 1, ui::colourFromBgr(0xFFFFFF));
    grid.setCellBackground(1, kColumnNumber, last, kColumnNumber, grid.fixedCellColour());
}

}  // namespace ovax::player
