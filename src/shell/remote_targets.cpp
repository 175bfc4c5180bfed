/*
 * Answers the desktop's media controls for two players. One target passes each call on to the live
 * control and converts only its status, row and volume; the other builds its answers from the
 * playlist grid's cursor and the media host's state. There, play, next and previous all start a
 * song through startSong, which checks that playing is possible before it moves the cursor.
 * Neither target caches anything, so two calls in a row may describe different moments.
 */
#include "shell/remote_targets.h"

#include <algorithm>

#include "general/general_player.h"
#include "general/media_player_host.h"
#include "general/play_order.h"
#include "general/playlist_grid.h"
#include "player/live_control.h"
#include "player/time_points.h"

namespace ovax::shell {
namespace {

constexpr qint64 kMicrosPerSecond = 1'000'000;

RemoteStatus remoteStatus(player::LiveStatus status) {
    switch (status) {
        case player::LiveStatus::Playing:
            return RemoteStatus::Playing;
        case player::LiveStatus::Paused:
            return RemoteStatus::Paused;
        case player::LiveStatus::Stopped:
            break;
    }
    return RemoteStatus::Stopped;
}

}  // namespace

// The dedicated player.

RemoteStatus DedicatedRemote::status() const {
    return remoteStatus(live_.status());
}

std::optional<RemoteTrack> DedicatedRemote::track() const {
    const std::optional<player::LiveRow> row = live_.row(live_.currentRow());
    if (!row) {
        return std::nullopt;
    }
    // Filled by position, so this order must match RemoteTrack's members: id, title, album,
    // comment, length.
    return RemoteTrack{QStringLiteral("Row/%1").arg(row->number), row->song, row->segment, row->cue,
                       row->lengthUs};
}

qint64 DedicatedRemote::positionUs() const {
    return live_.status() == player::LiveStatus::Stopped ? 0 : live_.positionUs();
}

double DedicatedRemote::volume() const {
    // A percentage of 80 gives 0.8; the floating divisor keeps the fraction.
    return live_.songVolume() / 100.0;
}

bool DedicatedRemote::canPlay() const {
    return live_.canPlay();
}

bool DedicatedRemote::canPause() const {
    return live_.canPause();
}

bool DedicatedRemote::canSeek() const {
    return live_.canSeek();
}

bool DedicatedRemote::canGoNext() const {
    return live_.canGoNext();
}

bool DedicatedRemote::canGoPrevious() const {
    return live_.canGoPrevious();
}

void DedicatedRemote::play() {
    live_.play();
}

void DedicatedRemote::pause() {
    live_.pause();
}

void DedicatedRemote::playPause() {
    live_.playPause();
}

void DedicatedRemote::stop() {
    live_.stop();
}

void DedicatedRemote::next() {
    live_.next();
}

void DedicatedRemote::previous() {
    live_.previous();
}

bool DedicatedRemote::seekTo(qint64 us) {
    return live_.seekTo(us);
}

// The general player.

int GeneralRemote::songCount() const {
    // Grid row 0 is not a song, so songs are rows 1 to songCount(): a grid of 6 rows holds 5.
    return player_.grid()->gridRowCount() - 1;
}

RemoteStatus GeneralRemote::status() const {
    switch (player_.host().playState()) {
        case general::MediaPlayerHost::PlayState::Playing:
            return RemoteStatus::Playing;
        case general::MediaPlayerHost::PlayState::Paused:
            return RemoteStatus::Paused;
        case general::MediaPlayerHost::PlayState::Stopped:
            break;
    }
    return RemoteStatus::Stopped;
}

std::optional<RemoteTrack> GeneralRemote::track() const {
    const general::PlaylistGrid& grid = *player_.grid();
    const int row = grid.cursorRow();
    if (row < 1 || row > songCount()) {
        return std::nullopt;
    }
    RemoteTrack track;
    track.id = QStringLiteral("Song/%1").arg(row);
    track.title = grid.cellText(row, general::kColumnName);
    const int playing = player_.host().duration();
    // The list's duration text counts only while the host reports no duration. The 64-bit factor
    // keeps long songs in range: 3000 s is 3,000,000,000 µs, too much for a 32-bit int.
    track.lengthUs =
        (playing > 0 ? playing
                     : player::TimeTextSeconds(grid.cellText(row, general::kColumnDuration))) *
        kMicrosPerSecond;
    return track;
}

qint64 GeneralRemote::positionUs() const {
    // Multiplying before the cast keeps a fraction of a second: 1.5 becomes 1,500,000.
    return static_cast<qint64>(player_.host().position() * kMicrosPerSecond);
}

double GeneralRemote::volume() const {
    return player_.host().volume() / 100.0;
}

bool GeneralRemote::canPlay() const {
    return player_.host().window() != nullptr && songCount() >= 1;
}

bool GeneralRemote::canPause() const {
    return status() == RemoteStatus::Playing;
}

bool GeneralRemote::canSeek() const {
    return status() != RemoteStatus::Stopped && player_.host().duration() > 0;
}

bool GeneralRemote::canGoNext() const {
    // The list wraps around, so the cursor's row does not matter here.
    return canPlay();
}

bool GeneralRemote::canGoPrevious() const {
    return canPlay();
}

void GeneralRemote::startSong(int row) {
    // canPlay comes first, so a request that cannot play never reaches the guard.
    if (!canPlay() || !guard_.tryStart()) {
        return;
    }
    // The cursor must move first, because StartSelected is given no row.
    player_.grid()->setCursor(row, general::kColumnNumber);
    player_.playOrder().StartSelected();
}

void GeneralRemote::play() {
    // While a song plays neither branch applies, so a repeated play does not restart it.
    if (status() == RemoteStatus::Paused) {
        player_.host().play();  // resumes where it stood
    } else if (status() == RemoteStatus::Stopped) {
        const int row = player_.grid()->cursorRow();
        startSong(row >= 1 ? row : 1);
    }
}

void GeneralRemote::pause() {
    if (status() == RemoteStatus::Playing) {
        player_.host().pause();
    }
}

void GeneralRemote::playPause() {
    if (status() == RemoteStatus::Playing) {
        pause();
    } else {
        play();
    }
}

void GeneralRemote::stop() {
    player_.host().stop();
}

void GeneralRemote::next() {
    const int row = player_.grid()->cursorRow();
    // With 5 songs, row 2 leads to 3, while row 5 and row 0 lead to 1.
    startSong(row < 1 || row >= songCount() ? 1 : row + 1);
}

void GeneralRemote::previous() {
    const int row = player_.grid()->cursorRow();
    // With 5 songs, row 3 leads to 2 and row 1 to 5. An empty list gives 0, which startSong turns
    // away through canPlay.
    startSong(row <= 1 || row > songCount() ? songCount() : row - 1);
}

bool GeneralRemote::seekTo(qint64 us) {
    if (!canSeek()) {
        return false;
    }
    const double seconds = static_cast<double>(us) / kMicrosPerSecond;
    // In a song of 200 s, a jump to 250 s lands on 200 and one to -3 s on 0. canSeek has ensured a
    // duration above 0, so the bounds are in the order std::clamp requires.
    player_.host().position(std::clamp(seconds, 0.0, double(player_.host().duration())));
    return true;
}

}  // namespace ovax::shell
