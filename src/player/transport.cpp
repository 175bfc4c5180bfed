#include "player/transport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include "audio/audio_channel.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/show_loader.h"
#include "player/time_points.h"
#include "ui/file_path.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/window_flags.h"

namespace ovax::player {
namespace {
constexpr int kLoopPeriodMs = 100;
constexpr int kProgressPeriodMs = 500;
constexpr int kSpectrumPeriodMs = 100;
const QString kMissingFileText = QStringLiteral("当前文件不存在，请检查播放列表。");
const QString kMissingFileTitle = QStringLiteral("错误");
const QString kNoRow = QStringLiteral("0");
}  // namespace

void stopDisplay(PlayerParts& parts) {
    parts.panel.progressTimer()->stop();
    parts.panel.spectrumTimer()->stop();
    parts.panel.blankSpectrum();
}

void releaseLoopTimer(PlayerParts& parts) {
    if (parts.state.loopTimerHeld()) {
        parts.state.setLoopTimerHeld(false);
        parts.panel.loopTimer()->start(kLoopPeriodMs);
    }
}

bool Transport::rowFileExists(const QString& rowNumber) {
    return ui::pathExists(parts_.loader.RowFilePath(rowNumber));
}

void Transport::missingFileWarning() {
    QWidget* window = parts_.panel.window();
    ui::setStaysOnTop(window, false);
    ui::prompts().message(window, kMissingFileText, kMissingFileTitle, ui::Icon::Warning);
    ui::setStaysOnTop(window, true);
}

void Transport::PlayPause() {
    PlayerState& state = parts_.state;
    if (state.currentRowText() == kNoRow) {
        // The first press after loading a show plays row 1.
        parts_.gate->takeOver();
        state.setCurrentRow(QStringLiteral("1"));
        parts_.showChannel().load(
            ui::fileSystemPath(parts_.loader.RowFilePath(QStringLiteral("1"))));
        parts_.showChannel().setVolume(0);
        if (!fades_.letEventsRun()) {
            return;
        }
    }
    if (state.songName().isEmpty()) {
        return;
    }
    // The file is needed to start it; a row already playing can be paused even when its
    // file has gone meanwhile.
    const bool starting = state.playFace() == PlayFace::Play;
    if (starting && !rowFileExists(state.currentRowText())) {
        missingFileWarning();
        return;
    }
    parts_.loader.LoadRowSettings(state.currentRow());
    if (starting) {
        startPlaying();
    } else {
        pause();
    }
}

void Transport::startPlaying() {
    PlayerState& state = parts_.state;
    PlayerPanel& panel = parts_.panel;
    audio::AudioChannel& channel = parts_.showChannel();
    parts_.gate->takeOver();
    state.setLoopTimerHeld(false);

    state.setPlayFace(PlayFace::Pause);
    panel.stopButton()->setEnabled(true);
    panel.hostModeButton()->setEnabled(true);
    state.setHostFace(HostFace::Off);
    if (!channel.valid()) {
        // The general player measured a file meanwhile and freed the backend: the stream
        // this channel held is gone, so the row's file is opened again.
        channel.load(ui::fileSystemPath(parts_.loader.RowFilePath(state.currentRowText())));
        channel.setVolume(0);
    }
    panel.progressSlider()->setMaximum(channel.getLength() / audio::BYTES_PER_SECOND);
    // Every start is a fade-in from silence, whatever a spin edit set while it stood.
    channel.setVolume(0);
    channel.play(true);
    ui::Grid& grid = *panel.grid();
    const int row = grid.currentGridRow();
    if (row >= 1) {
        grid.setCellBackground(row, kColumnNumber, row, kColumnSong,
                               ui::colourFromBgr(ROW_PLAYED_COLOUR));
    }
    const std::int64_t start = StartBytes(state.startText());
    channel.setPosition(state.pausePosition() > start ? state.pausePosition() : start);
    fades_.FadeIn();
    panel.loopTimer()->start(kLoopPeriodMs);
    panel.progressTimer()->start(kProgressPeriodMs);
    panel.spectrumTimer()->start(kSpectrumPeriodMs);
}

void Transport::pause() {
    PlayerState& state = parts_.state;
    parts_.gate->takeOver();
    releaseLoopTimer(parts_);  // pausing leaves the loop timer running
    state.setPlayFace(PlayFace::Play);
    parts_.panel.hostModeButton()->setEnabled(false);
    if (!fades_.FadeOut()) {
        return;
    }
    parts_.showChannel().pause();
    state.setPausePosition(parts_.showChannel().getPosition());
    stopDisplay(parts_);
}

void Transport::Stop() {
    PlayerState& state = parts_.state;
    parts_.gate->takeOver();
    releaseLoopTimer(parts_);  // so does stopping
    state.setPlayFace(PlayFace::Play);
    if (!fades_.FadeOut()) {
        return;
    }
    parts_.showChannel().stop();
    state.setPausePosition(0);
    parts_.panel.stopButton()->setEnabled(false);
    parts_.panel.hostModeButton()->setEnabled(false);
    state.setPositionText(QStringLiteral("00:00"));
    stopDisplay(parts_);
}

void Transport::stopForGeneralPlayer() {
    PlayerState& state = parts_.state;
    parts_.gate->takeOver();
    releaseLoopTimer(parts_);
    state.setPlayFace(PlayFace::Play);
    parts_.showChannel().stop();
    parts_.showChannel().setVolume(0);  // the next start fades in like every other
    state.setPausePosition(0);
    parts_.panel.stopButton()->setEnabled(false);
    parts_.panel.hostModeButton()->setEnabled(false);
    state.setPositionText(QStringLiteral("00:00"));
    stopDisplay(parts_);
}

bool Transport::ChannelAdvancing() {
    audio::AudioChannel& channel = parts_.showChannel();
    const std::int32_t before = channel.getPosition();
    QThread::msleep(10);
    EventsRunning running(parts_);
    QCoreApplication::processEvents();
    return channel.getPosition() > before;
}

void Transport::ChooseRow() {
    PlayerState& state = parts_.state;
    ui::Grid& grid = *parts_.panel.grid();
    const int row = grid.currentGridRow();
    if (row < 1 || grid.cellText(row, kColumnSong).isEmpty()) {
        return;
    }
    if (!rowFileExists(grid.cellText(row, kColumnNumber)) && !state.songName().isEmpty()) {
        missingFileWarning();
        return;
    }
    const TransportGate::Ticket ticket = parts_.gate->takeOver();
    releaseLoopTimer(parts_);
    state.setPausePosition(0);
    state.setPassesDone(0);
    state.setPlayFace(PlayFace::Play);
    const bool advancing = ChannelAdvancing();
    if (!parts_.gate->owns(ticket) || (advancing && !fades_.FadeOut())) {
        return;  // another click took over while events ran; it has the player now
    }
    const QString number = QString::number(row);
    parts_.showChannel().load(ui::fileSystemPath(parts_.loader.RowFilePath(number)));
    state.setCurrentRow(number);
    parts_.showChannel().setVolume(0);
    PlayPause();
}

void Transport::ClearColouring() {
    ui::Grid& grid = *parts_.panel.grid();
    const int last = grid.gridRowCount() - 1;
    grid.setCellBackground(1, 1, last, grid.columnCount() - 1, ui::colourFromBgr(0xFFFFFF));
    grid.setCellBackground(1, kColumnNumber, last, kColumnNumber, grid.fixedCellColour());
}

}  // namespace ovax::player
