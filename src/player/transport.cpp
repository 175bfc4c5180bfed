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
#include "player/loop_scheduler.h"
#include "player/player_box.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/row_plan.h"
#include "player/show_loader.h"
#include "player/time_points.h"
#include "ui/file_path.h"
#include "ui/prompts.h"
#include "ui/tr_text.h"
#include "ui/window_flags.h"

namespace ovax::player {
namespace {
// Host mode moves one percent every 8 ms.
constexpr int kHostPaceMs = 8;
// The ramp that ends the music when the show is closed under it: short, but no cut.
constexpr int kResetRampMs = 40;
constexpr ui::TrText kMissingFileText = OVAX_TR("Player", "当前文件不存在，请检查播放列表。");
constexpr ui::TrText kErrorTitle = OVAX_TR("Player", "错误");
constexpr ui::TrText kRefusedText = OVAX_TR("Player", "无法播放这首歌曲：%1。\n%2");
const QString kNoRow = QStringLiteral("0");
const QString kNoEndPoint = QStringLiteral("00:00");

// The phases in which the stream stands: nothing the engine tells can change them.
bool standing(Phase phase) {
    return phase == Phase::Stopped || phase == Phase::Paused || phase == Phase::Ended;
}

// The final stop resets the slider after a single pass, or after the last of several when
// the row has an end point.
SliderAfterStop sliderAfterLastPass(const PlayerState& state) {
    const int loops = state.loopCount();
    const bool hasEndPoint = state.endText() != kNoEndPoint;
    return loops == 1 || (loops >= 2 && hasEndPoint) ? SliderAfterStop::Reset
                                                     : SliderAfterStop::Keep;
}

}  // namespace

Transport::Transport(PlayerParts& parts, QObject* parent)
    : QObject(parent),
      parts_(parts),
      ramp_([&parts]() -> audio::AudioChannel& { return parts.showChannel(); }, this),
      opener_(this) {
    connect(&audio::StreamEvents::instance(), &audio::StreamEvents::event, this,
            &Transport::engineEvent);
}

int Transport::fadeOutPace() const {
    return FadePace(parts_.state.fadeOutMs(), parts_.state.songVolume());
}

int Transport::fadeInPace(int target) const {
    return FadePace(parts_.state.fadeInMs(), target);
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
            return restartAfterStop_;  // Play was pressed: the row starts again after the fade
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
    handle(Event::PlayPause);
}

void Transport::Stop() {
    PlayerState& state = parts_.state;
    restartAfterStop_ = false;
    if (opener_.busy() && opening_.chosen) {
        // A row chosen a moment ago and still opening is the current one from now on: Play
        // then plays it, not the row before.
        state.setCurrentRow(QString::number(opening_.row));
        state.setPausePosition(0);
        state.setPassesDone(0);
        parts_.loader.LoadRowSettings(opening_.row);
    }
    opener_.cancel();
    handle(Event::Stop);
}

void Transport::ChooseRow(int row) {
    if (row < 1) {
        return;
    }
    handle(Event::Choose);
    PlayerState& state = parts_.state;
    if (!(opener_.busy() && opening_.chosen)) {
        opening_.faceBefore = state.hostFace();
    }
    // Decided now: a host-mode click while the chosen song opens, or while the row before
    // fades out, is for the chosen row.
    state.setHostFace(HostFace::Off);
    opening_.faceClicked = false;
    openRow(row, StartKind::Chosen);
}

void Transport::toggleHostMode() {
    PlayerState& state = parts_.state;
    opening_.faceClicked = true;
    state.setHostFace(state.hostFace() == HostFace::Off ? HostFace::On : HostFace::Off);
    sendPlan();  // a pass change fades in to the new target
    handle(Event::HostMode);
}

void Transport::seekTo(std::int64_t bytes) {
    EventData data;
    data.place = std::max<std::int64_t>(bytes, 0);
    handle(Event::Seek, data);
}

void Transport::volumesChanged() {
    sendPlan();
    handle(Event::VolumesChanged);
}

// ---- the table, carried out -------------------------------------------------------------

void Transport::handle(Event event) {
    handle(event, EventData{});
}

void Transport::handle(Event event, const EventData& data) {
    PlayerState& state = parts_.state;
    PlayerPanel& panel = parts_.panel;
    audio::AudioChannel& channel = parts_.showChannel();
    const auto rampDone = [this] { handle(Event::RampDone); };
    switch (cellOf(phase_, event).step) {
        case Step::Nothing:
            return;
        case Step::StartFresh:
            startCurrentRow(StartKind::Fresh);
            return;
        case Step::Resume:
            startCurrentRow(StartKind::Resume);
            return;
        case Step::FadeOutPause:
            parts_.loader.LoadRowSettings(state.currentRow());
            state.setPlayFace(PlayFace::Play);
            state.setCanHostMode(false);
            fadeOutThen(Phase::PausingOut);
            return;
        case Step::FadeInAgain:
            // Resumed before the fade-out ended: the song goes on where it is heard.
            state.setPlayFace(PlayFace::Pause);
            state.setCanHostMode(true);
            if (std::exchange(pausingAtStart_, false)) {
                setPhase(Phase::Repeating);  // the pass change goes on as it was
                sendPlan();
                return;
            }
            setPhase(Phase::FadingIn);
            // Should the engine have paused already, the song goes on from there.
            channel.play(false);
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), rampDone);
            return;
        case Step::PauseAtStart:
            // The pass has ended: the pause stands at the start point of the next one.
            pausingAtStart_ = true;
            state.setPlayFace(PlayFace::Play);
            state.setCanHostMode(false);
            setPhase(Phase::PausingOut);
            sendPlan();
            return;
        case Step::LetRowEnd:
            state.setPlayFace(PlayFace::Play);
            return;
        case Step::ToggleRestart:
            if (std::exchange(restartAfterStop_, false)) {
                // The face showed Pause: a second press calls the start off again.
                state.setPlayFace(PlayFace::Play);
                return;
            }
            // The fade-out is heard to its end, then the row starts again: a fresh start,
            // whose host mode the host may set meanwhile.
            restartAfterStop_ = true;
            state.setPlayFace(PlayFace::Pause);
            state.setHostFace(HostFace::Off);
            return;
        case Step::StopNow:
            channel.stop();
            finishStop();
            return;
        case Step::StopOnChosen:
            // The chosen row becomes the current one: Play then plays it, not the old row.
            if (switchHandle_ != 0) {
                audio::Backend::instance().freeStream(std::exchange(switchHandle_, 0));
            }
            if (switchRow_ >= 1) {
                state.setCurrentRow(QString::number(switchRow_));
                parts_.loader.LoadRowSettings(std::exchange(switchRow_, 0));
            }
            [[fallthrough]];
        case Step::FadeOutStop:
            pausingAtStart_ = false;
            state.setPlayFace(PlayFace::Play);
            fadeOutThen(Phase::StoppingOut);
            return;
        case Step::HoldLevel:
            ramp_.cancel();  // the music holds where it is while the chosen song opens
            return;
        case Step::StartOpened:
            channel.adopt(data.handle);
            loadedRow_ = data.row;
            state.setCurrentRow(QString::number(data.row));
            channel.setVolume(0);
            parts_.loader.LoadRowSettings(data.row);
            startLoaded(data.kind);
            return;
        case Step::FadeOutSwitch:
            // A pass's fade-out under way goes on as the switch's.
            fadeOutToSwitch(data);
            fadeOutThen(Phase::Switching);
            return;
        case Step::SwitchAfterFade:
            fadeOutToSwitch(data);
            setPhase(Phase::Switching);
            if (!ramp_.running()) {
                handle(Event::RampDone);
            }
            return;
        case Step::ResumeRamp:
            if (!ramp_.running()) {
                ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), rampDone);
            }
            return;
        case Step::MovePause:
            // The resume starts where the host put it.
            channel.setPosition(data.place);
            state.setPausePosition(channel.getPosition());
            emit jumped();
            return;
        case Step::PauseThereNow:
            // The host wants it paused there: the pause lands at once, at the new place,
            // also when it was to stand at the next pass's start point.
            ramp_.cancel();
            pausingAtStart_ = false;
            sendPlan();
            channel.pause();
            channel.setPosition(data.place);
            landPause();
            emit jumped();
            return;
        case Step::JumpRampOn:
            channel.setPosition(data.place);
            emit jumped();
            return;
        case Step::JumpFadeIn:
            jumpAndFadeIn(data.place);
            emit jumped();
            return;
        case Step::RampToHostFace:
            // From where the volume is (a fade-in may be part way up) to the host volume, or
            // back to the song volume, one percent every 8 ms.
            setPhase(Phase::FadingIn);
            ramp_.start(fadeInTarget(), kHostPaceMs, rampDone);
            return;
        case Step::SetLevelNow:
            ramp_.cancel();
            channel.setVolume(fadeInTarget());
            return;
        case Step::RampToTarget:
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), rampDone);
            return;
        case Step::PassFadeOut:
            ramp_.drop();  // the engine's fade-out has replaced the ramp under way
            finalSlider_ = sliderAfterLastPass(state);
            setPhase(data.news->value != 0 ? Phase::FinalStopping : Phase::Repeating);
            return;
        case Step::CountPass:
            countPass(data);
            return;
        case Step::FollowFadeIn:
            countPass(data);
            setPhase(Phase::FadingIn);
            ramp_.follow(data.news->id, rampDone);
            return;
        case Step::PlayOnFromStart:
            // The host took the pause back after the engine had made it: the pass goes on.
            countPass(data);
            channel.play(false);
            setPhase(Phase::FadingIn);
            ramp_.start(fadeInTarget(), fadeInPace(fadeInTarget()), rampDone, audio::RampEnd::Hold,
                        0);
            return;
        case Step::LandPauseAtStart:
            countPass(data);
            pausingAtStart_ = false;
            state.setPausePosition(channel.getPosition());
            parts_.panel.stopDisplay();
            setPhase(Phase::Paused);
            return;
        case Step::EndRowNow:
            // The end of the stream ended the last pass.
            ramp_.drop();
            finalSlider_ = sliderAfterLastPass(state);
            endRow();
            return;
        case Step::EndRow:
            endRow();
            return;
        case Step::BecomePlaying:
            setPhase(Phase::Playing);
            return;
        case Step::LandPause:
            landPause();
            return;
        case Step::LandStop:
            channel.stop();
            finishStop();
            return;
        case Step::StartPending:
            startPending();
            return;
        case Step::ForgetStream:
            ramp_.drop();
            finishStop();
            return;
    }
}

// ---- the engine's events --------------------------------------------------------------

void Transport::sendPlan() {
    PlayerState& state = parts_.state;
    audio::PassPlan plan = RowPassPlan(
        RowTiming{state.loopCount(), state.startText(), state.endText(), state.durationText(),
                  state.fadeInMs(), state.fadeOutMs(), state.songVolume()},
        fadeInTarget());
    plan.pauseAtChange = pausingAtStart_ ? 1 : 0;
    parts_.showChannel().setPlan(plan);
}

void Transport::checkStreamGone() {
    audio::AudioChannel& channel = parts_.showChannel();
    if (standing(phase_)) {
        return;
    }
    if (!channel.valid()) {
        // The stream is gone (the backend was freed under it): nothing more can sound.
        handle(Event::StreamGone);
        return;
    }
    if (channel.playing()) {
        return;
    }
    // The engine has stopped the stream and its news is on the way, or no device plays it
    // at all: the phase ends now, as the news would end it.
    ramp_.drop();
    handle(Event::StreamRanOut);
}

void Transport::engineEvent(quint32 handle, const audio::StreamEvent& event) {
    if (handle == 0 || handle != parts_.showChannel().stream()) {
        return;  // a stream the channel no longer holds
    }
    EventData data;
    data.news = &event;
    switch (event.kind) {
        case audio::StreamEventKind::RampDone:
            ramp_.engineDone(event.id);  // runs the ramp's done: the table's RampDone
            return;
        case audio::StreamEventKind::PassEnding:
            this->handle(Event::PassEnding, data);
            return;
        case audio::StreamEventKind::PassChanged:
            this->handle(event.paused ? Event::PausedAtPassChange : Event::PassChanged, data);
            return;
        case audio::StreamEventKind::RowEnded:
            this->handle(Event::RowEnded, data);
            return;
    }
}

void Transport::countPass(const EventData& data) {
    parts_.state.setPassesDone(data.news->value);
    emit jumped();
}

// ---- from outside the player ------------------------------------------------------------

void Transport::stopForGeneralPlayer() {
    PlayerState& state = parts_.state;
    cancelPending();
    state.setPlayFace(PlayFace::Play);
    parts_.showChannel().stop();
    parts_.showChannel().setVolume(0);  // the next start fades in like every other
    state.setPausePosition(0);
    state.setCanStop(false);
    parts_.state.setCanHostMode(false);
    state.setPositionText(QStringLiteral("00:00"));
    parts_.panel.stopDisplay();
    setPhase(Phase::Stopped);
}

void Transport::silenceForReset() {
    cancelPending();
    audio::AudioChannel& channel = parts_.showChannel();
    const int from = channel.heardLevel();
    if (channel.playing() && from > 0) {
        // A short ramp the UI thread waits for: tens of milliseconds, no cut.
        channel.ramp(
            audio::RampOrder{-1, 0, std::max(1, kResetRampMs / from), audio::RampEnd::Stop, 0});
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
    if (switchHandle_ != 0) {
        audio::Backend::instance().freeStream(std::exchange(switchHandle_, 0));
    }
    switchRow_ = 0;
    restartAfterStop_ = false;
    pausingAtStart_ = false;
}

// ---- opening and starting ---------------------------------------------------------------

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

void Transport::openRow(int row, StartKind kind) {
    opening_.row = row;
    opening_.chosen = kind == StartKind::Chosen;
    const QString path = parts_.loader.RowFilePath(QString::number(row));
    opener_.open(ui::fileSystemPath(path), [this, row, kind, path](OpenedSong song) {
        songOpened(row, kind, std::move(song), path);
    });
}

void Transport::songOpened(int row, StartKind kind, OpenedSong song, const QString& path) {
    PlayerState& state = parts_.state;
    if (song.handle == 0) {
        handle(Event::SongRefused);
        if (kind == StartKind::Chosen && !opening_.faceClicked) {
            state.setHostFace(opening_.faceBefore);
        }
        refuseSong(song.why, path);  // what was playing goes on untouched
        return;
    }
    if (kind == StartKind::Chosen) {
        state.setPausePosition(0);
        state.setPassesDone(0);
    }
    EventData data;
    data.row = row;
    data.kind = kind;
    data.handle = song.handle;
    handle(Event::SongOpened, data);
}

void Transport::fadeOutToSwitch(const EventData& data) {
    // The row that sounds fades out first; a fade-out under way just goes on.
    if (switchHandle_ != 0) {
        audio::Backend::instance().freeStream(switchHandle_);
    }
    switchHandle_ = data.handle;
    switchRow_ = data.row;
    restartAfterStop_ = false;
    pausingAtStart_ = false;
    parts_.state.setPlayFace(PlayFace::Play);
}

void Transport::startLoaded(StartKind kind) {
    PlayerState& state = parts_.state;
    PlayerPanel& panel = parts_.panel;
    audio::AudioChannel& channel = parts_.showChannel();
    restartAfterStop_ = false;
    pausingAtStart_ = false;
    state.setPlayFace(PlayFace::Pause);
    state.setCanStop(true);
    state.setCanHostMode(true);
    if (kind == StartKind::Fresh) {
        // A resume keeps the music where the host left it; a chosen row or a restart had
        // its face set when it was decided.
        state.setHostFace(HostFace::Off);
    }
    panel.showSongLength(static_cast<int>(channel.getLength() / audio::BYTES_PER_SECOND));
    // Every start is a fade-in from silence, whatever a spin edit set while it stood.
    channel.setVolume(0);
    channel.setPassesDone(state.passesDone());
    sendPlan();
    channel.play(true);
    // The fade-in begins at the place's first frame: none of the song goes by unheard.
    const std::int64_t start = StartBytes(state.startText());
    ramp_.startAt(
        state.pausePosition() > start ? state.pausePosition() : start, fadeInTarget(),
        fadeInPace(fadeInTarget()), [this] { handle(Event::RampDone); }, audio::RampEnd::Hold, 0);
    setPhase(Phase::FadingIn);
    panel.markCurrentRowPlayed();
    panel.startClocks();
}

void Transport::jumpAndFadeIn(std::int64_t place) {
    // The jump is heard as a fade-in; a pass change under way is called off.
    audio::AudioChannel& channel = parts_.showChannel();
    restartAfterStop_ = false;
    channel.setVolume(0);
    channel.setPosition(place);
    channel.play(false);  // a stream that had run out plays again from there
    setPhase(Phase::FadingIn);
    ramp_.start(
        fadeInTarget(), fadeInPace(fadeInTarget()), [this] { handle(Event::RampDone); },
        audio::RampEnd::Hold, 0);
}

// ---- the ends of the fades --------------------------------------------------------------

void Transport::fadeOutThen(Phase phase) {
    setPhase(phase);
    // The engine pauses or stops the stream at the frame the fade reaches silence.
    ramp_.start(
        0, fadeOutPace(), [this] { handle(Event::RampDone); },
        phase == Phase::PausingOut ? audio::RampEnd::Pause : audio::RampEnd::Stop);
}

void Transport::landPause() {
    PlayerState& state = parts_.state;
    audio::AudioChannel& channel = parts_.showChannel();
    channel.pause();
    if (std::exchange(pausingAtStart_, false)) {
        channel.setPosition(StartBytes(state.startText()));
        state.setPassesDone(state.passesDone() + 1);
        emit jumped();
    }
    state.setPausePosition(channel.getPosition());
    parts_.panel.stopDisplay();
    setPhase(Phase::Paused);
}

void Transport::finishStop() {
    PlayerState& state = parts_.state;
    state.setPlayFace(PlayFace::Play);
    state.setPausePosition(0);
    state.setCanStop(false);
    parts_.state.setCanHostMode(false);
    state.setPositionText(QStringLiteral("00:00"));
    parts_.panel.stopDisplay();
    setPhase(Phase::Stopped);
    if (std::exchange(restartAfterStop_, false)) {
        startCurrentRow(StartKind::Restart);
    }
}

void Transport::startPending() {
    PlayerState& state = parts_.state;
    audio::AudioChannel& channel = parts_.showChannel();
    if (switchHandle_ == 0) {
        channel.stop();
        setPhase(Phase::Stopped);
        return;
    }
    channel.adopt(std::exchange(switchHandle_, 0));
    loadedRow_ = std::exchange(switchRow_, 0);
    state.setCurrentRow(QString::number(loadedRow_));
    channel.setVolume(0);
    parts_.loader.LoadRowSettings(loadedRow_);
    startLoaded(StartKind::Chosen);
}

void Transport::endRow() {
    PlayerState& state = parts_.state;
    parts_.showChannel().stop();
    parts_.panel.stopClocks();
    state.setPassesDone(0);
    state.setPlayFace(PlayFace::Play);
    if (finalSlider_ == SliderAfterStop::Reset) {
        parts_.panel.rewindProgress();
    }
    setPhase(Phase::Ended);
    if (std::exchange(restartAfterStop_, false)) {
        startCurrentRow(StartKind::Restart);
    }
}

}  // namespace ovax::player
