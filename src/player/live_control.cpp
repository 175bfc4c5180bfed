/*
 * Answers questions about the player and carries out its commands by reading the controller's
 * state, transport, show channel and grid afresh at each call. A command first checks that it is
 * allowed, then hands the work to the transport; starts, pauses and stops also call refresh(), so
 * listeners need not wait for the next tick. A start goes by way of the grid's current cell, so
 * the cell has to move before the row is chosen. refresh() compares a new snapshot with the last
 * one and keeps the grid's mark in step.
 */
#include "player/live_control.h"

#include <QApplication>
#include <QPainter>
#include <QSlider>
#include <algorithm>
#include <cstdint>

#include "audio/audio_channel.h"
#include "audio/backend.h"
#include "audio/decoder.h"
#include "player/player_controller.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/time_points.h"
#include "player/transport.h"
#include "ui/grid.h"
#include "ui/picture_button.h"

namespace ovax::player {
namespace {

// The stream's real rate, for times the desktop shows next to a clock.
constexpr qint64 kStreamBytesPerSecond = qint64{audio::kOutputRate} * audio::kBytesPerFrame;
constexpr qint64 kMicrosPerSecond = 1'000'000;

// One bit for each action, so a snapshot compares them all as one number: play and stop together
// are 1 + 4 = 5.
enum Ability : unsigned {
    kPlay = 1,
    kPause = 2,
    kStop = 4,
    kSeek = 8,
    kNext = 16,
    kPrevious = 32,
    kHostMode = 64
};

}  // namespace

LiveControl::LiveControl(PlayerController& player, QObject* parent)
    : QObject(parent), player_(player) {
    connect(&watch_, &QTimer::timeout, this, &LiveControl::refresh);
    watch_.start(kWatchMs);
    // Takes the starting state without emitting changed(). This reads through player_, so the
    // controller must have built its transport, state and panel before it creates this object.
    last_ = snapshot();
}

LiveStatus LiveControl::status() const {
    // As the host hears it: a row switching to the next or changing its pass plays on.
    const Transport& transport = player_.transport();
    // Asked before the phase, so PausingOut counts as Paused only once the transport no longer
    // sounds.
    if (transport.sounding()) {
        return LiveStatus::Playing;
    }
    switch (transport.phase()) {
        case Phase::Paused:
        case Phase::PausingOut:
            return LiveStatus::Paused;
        default:
            return LiveStatus::Stopped;
    }
}

int LiveControl::currentRow() const {
    return std::max(0, player_.state().currentRow());
}

int LiveControl::rowCount() const {
    return player_.panel().grid()->gridRowCount() - 1;
}

std::optional<LiveRow> LiveControl::row(int number) const {
    const ui::Grid& grid = *player_.panel().grid();
    if (number < 1 || number > rowCount()) {
        return std::nullopt;
    }
    LiveRow row;
    row.number = number;
    row.song = grid.cellText(number, kColumnSong);
    row.segment = grid.cellText(number, kColumnSegment);
    row.cue = grid.cellText(number, kColumnCue);
    // The other rows keep a length of 0.
    if (number == currentRow()) {
        // The current row's song is the one in the show channel; its stored length stands
        // in while the channel has none.
        const qint64 length = lengthUs();
        row.lengthUs = length > 0
                           ? length
                           : TimeTextSeconds(player_.state().durationText()) * kMicrosPerSecond;
    }
    return row;
}

qint64 LiveControl::positionUs() const {
    const qint64 bytes = player_.showChannel().getPosition();
    // Multiplied before dividing, to keep the fraction: half a second of bytes gives 500,000,
    // where dividing first would give 0.
    return bytes > 0 ? bytes * kMicrosPerSecond / kStreamBytesPerSecond : 0;
}

qint64 LiveControl::lengthUs() const {
    const qint64 bytes = player_.showChannel().getLength();
    return bytes > 0 ? bytes * kMicrosPerSecond / kStreamBytesPerSecond : 0;
}

int LiveControl::songVolume() const {
    return player_.state().songVolume();
}

bool LiveControl::canPlay() const {
    return player_.state().canPlayPause();
}

bool LiveControl::canPause() const {
    return canPlay() && status() == LiveStatus::Playing;
}

bool LiveControl::canStop() const {
    return player_.state().canStop();
}

bool LiveControl::canSeek() const {
    // A length above 0 also keeps the upper bound in seekTo(), length - 1, from falling below its
    // lower bound.
    return status() != LiveStatus::Stopped && player_.panel().progressSlider()->maximum() > 0 &&
           player_.showChannel().getLength() > 0;
}

bool LiveControl::canGoNext() const {
    // Before a row has been chosen currentRow() is 0, so next leads to row 1 if the grid has one.
    return player_.panel().grid()->isEnabled() && currentRow() + 1 <= rowCount();
}

bool LiveControl::canGoPrevious() const {
    // The upper bound matters when the grid now has fewer rows: with current row 5 and 3 rows
    // left, row 4 is refused.
    return player_.panel().grid()->isEnabled() && currentRow() - 1 >= 1 &&
           currentRow() - 1 <= rowCount();
}

bool LiveControl::canToggleHostMode() const {
    return player_.state().canHostMode();
}

void LiveControl::chooseCurrentRow() {
    const ui::Grid& grid = *player_.panel().grid();
    const int row = grid.currentGridRow();
    if (row >= 1 && !grid.cellText(row, kColumnSong).isEmpty()) {
        player_.transport().ChooseRow(row);
    }
}

bool LiveControl::startRow(int number) {
    ui::Grid& grid = *player_.panel().grid();
    // The guard comes last, so it is asked only about a start that nothing else refuses.
    if (!grid.isEnabled() || number < 1 || number > rowCount() || !guard_.tryStart()) {
        return false;
    }
    // chooseCurrentRow() takes its row from the grid, so the cell must move first.
    grid.setCurrentGridCell(number, kColumnSegment);
    chooseCurrentRow();
    refresh();
    return true;
}

bool LiveControl::startCurrentRow() {
    ui::Grid& grid = *player_.panel().grid();
    if (!grid.isEnabled() || grid.currentGridRow() < 1 || !guard_.tryStart()) {
        return false;
    }
    chooseCurrentRow();
    refresh();
    return true;
}

void LiveControl::playPause() {
    if (!canPlay()) {
        return;
    }
    // Only a press that starts asks the guard; a press that pauses goes through without it.
    if (player_.state().playFace() == PlayFace::Play && !guard_.tryStart()) {
        return;
    }
    player_.transport().PlayPause();
    refresh();
}

void LiveControl::play() {
    // PlayPause() toggles, so without this test a play command would pause a playing row.
    if (player_.state().playFace() == PlayFace::Play) {
        playPause();
    }
}

void LiveControl::pause() {
    if (canPause()) {
        player_.transport().PlayPause();
        refresh();
    }
}

void LiveControl::stop() {
    if (canStop()) {
        player_.transport().Stop();
        refresh();
    }
}

void LiveControl::toggleHostMode() {
    if (canToggleHostMode()) {
        player_.liveSettings().ToggleHostMode();
    }
}

bool LiveControl::next() {
    return canGoNext() && startRow(currentRow() + 1);
}

bool LiveControl::previous() {
    return canGoPrevious() && startRow(currentRow() - 1);
}

void LiveControl::moveCurrentRow(int delta) {
    ui::Grid& grid = *player_.panel().grid();
    if (!grid.isEnabled() || rowCount() < 1) {
        return;
    }
    const int from = grid.currentGridRow();
    // With 5 rows, 3 down from row 4 gives 7, held to 5. Without a current row it goes to row 1,
    // whatever delta is.
    const int to = from < 1 ? 1 : std::clamp(from + delta, 1, rowCount());
    const int column = grid.currentColumn() >= 0 ? grid.currentColumn() : kColumnSegment;
    grid.setCurrentGridCell(to, column);
    grid.scrollTo(grid.currentIndex());
}

bool LiveControl::seekTo(qint64 us) {
    if (!canSeek()) {
        return false;
    }
    // What the slider's release does, at the very place asked for rather than at one of the
    // slider's whole steps. The slider follows at its next tick.
    const qint64 length = player_.showChannel().getLength();
    const qint64 target =
        std::clamp<qint64>(us * kStreamBytesPerSecond / kMicrosPerSecond, 0, length - 1);
    // Rounds down to the start of a frame, so that channels and sample bytes stay aligned. The
    // mask needs a frame size that is a power of two: with 4 bytes, 1003 becomes 1000.
    player_.transport().seekTo(target & ~qint64{audio::kBytesPerFrame - 1});
    return true;
}

// The position is left out on purpose: it moves during play and would make refresh() report a
// change at nearly each tick.
LiveControl::Snapshot LiveControl::snapshot() const {
    Snapshot s;
    s.status = status();
    s.row = row(currentRow());
    s.rowCount = rowCount();
    s.songVolume = songVolume();
    const std::pair<bool, Ability> abilities[] = {{canPlay(), kPlay},
                                                  {canPause(), kPause},
                                                  {canStop(), kStop},
                                                  {canSeek(), kSeek},
                                                  {canGoNext(), kNext},
                                                  {canGoPrevious(), kPrevious},
                                                  {canToggleHostMode(), kHostMode}};
    for (const auto& [can, bit] : abilities) {
        if (can) {
            s.abilities |= bit;
        }
    }
    return s;
}

void LiveControl::refresh() {
    const Snapshot now = snapshot();
    // Row 0 takes the mark away when stopped. This runs even when the snapshot is unchanged,
    // because the number's colour may have changed.
    markRow(now.status == LiveStatus::Stopped ? 0 : currentRow(), now.status);
    if (!(now == last_)) {
        // Stored before the signal, so a listener that calls refresh() again does not set off the
        // same report twice.
        last_ = now;
        emit changed();
    }
}

namespace {

// The play or pause sign of the live row, in the colour of the number beside it, so that it
// reads on the played row's yellow as on any palette's cells.
QIcon liveSign(LiveStatus status, const QColor& colour, qreal pixelRatio) {
    constexpr int kSide = 16;
    // Sized in device pixels but drawn in units of 16: at a ratio of 2 the pixmap is 32 by 32 and
    // the coordinates below stay the same.
    QPixmap pixmap(QSize(kSide, kSide) * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    if (status == LiveStatus::Playing) {
        painter.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
    } else {
        painter.drawRect(QRectF(4, 3, 3, 10));
        painter.drawRect(QRectF(9, 3, 3, 10));
    }
    return QIcon(pixmap);
}

}  // namespace

void LiveControl::markRow(int number, LiveStatus status) {
    ui::Grid& grid = *player_.panel().grid();
    const QColor sign =
        number >= 1 && number <= rowCount() ? grid.cellTextColour(number, kColumnNumber) : QColor();
    // The colour is compared too, so a new text colour redraws the sign though row and status are
    // the same.
    if (number == markedRow_ && status == markedStatus_ && sign == markedSign_) {
        return;
    }
    const auto mark = [&grid](int row, bool on, const QIcon& icon) {
        for (int column = kColumnNumber; column <= kColumnSong; ++column) {
            // Show rows count from 1, the table's items from 0.
            QTableWidgetItem* item = grid.item(row - 1, column);
            if (!item) {
                continue;
            }
            // Starts from the grid's own font, so unmarking brings back its weight.
            QFont font = grid.font();
            font.setBold(on);
            item->setFont(font);
            if (column == kColumnNumber) {
                item->setIcon(icon);
            }
        }
    };
    // A mark that stays on its row is simply overwritten below; a row no longer in the grid has
    // nothing to clear.
    if (markedRow_ != number && markedRow_ >= 1 && markedRow_ <= rowCount()) {
        mark(markedRow_, false, QIcon());
    }
    markedRow_ = number;
    markedStatus_ = status;
    markedSign_ = sign;
    if (number >= 1 && number <= rowCount()) {
        mark(number, true, liveSign(status, sign, grid.devicePixelRatioF()));
    }
}

}  // namespace ovax::player
