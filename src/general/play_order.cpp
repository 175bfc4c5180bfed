#include "general/play_order.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <random>
#include <vector>

#include "general/media_player_host.h"
#include "general/playlist_grid.h"

namespace ovax::general {

void HostedMedia::setUrl(const QString& path) {
    const bool local = QUrl(path).scheme().size() < 2;
    host_.url(local ? nameLink_.pathFor(path) : path);
}

void HostedMedia::play() {
    host_.play();
}

double HostedMedia::position() {
    return host_.position();
}

int HostedMedia::duration() {
    return host_.duration();
}

namespace {

// Sets a flag for as long as it lives.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~Flag() { flag_ = before_; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
    bool before_;
};

}  // namespace

PlayOrder::PlayOrder(PlaylistGrid& grid, QComboBox& modeBox, QTimer& timer, PlayOrderMedia& media,
                     std::function<void()> stopDedicatedPlayer, QObject* parent)
    : QObject(parent),
      grid_(grid),
      modeBox_(modeBox),
      timer_(timer),
      media_(media),
      stopDedicatedPlayer_(std::move(stopDedicatedPlayer)),
      startWait_([](int ms) { QThread::msleep(ms); }) {
    connect(&timer_, &QTimer::timeout, this, &PlayOrder::Tick);
}

int PlayOrder::mode() const {
    return modeBox_.currentIndex();
}

bool PlayOrder::hasSong(int row) const {
    return row >= 1 && row < grid_.gridRowCount() && !grid_.cellText(row, kColumnPath).isEmpty();
}

bool PlayOrder::startSong(const QString& path) {
    media_.setUrl(path);
    media_.play();
    // The URL returns once the media has opened or failed: a file that opened has a length.
    return media_.duration() > 0;
}

void PlayOrder::StartSelected() {
    const int row = grid_.cursorRow();
    if (row < 1 || !hasSong(row)) {
        return;
    }
    ++starts_;
    bool opened = false;
    {
        Flag busy(busy_);
        if (stopDedicatedPlayer_) {
            stopDedicatedPlayer_();
        }
        opened = startSong(grid_.cellText(row, kColumnPath));
        if (opened) {
            startWait_(kStartWaitMs);
        }
    }
    // The host's choice begins a new pass over the list.
    unplayable_.clear();
    if (!opened) {
        unplayable_.insert(row);
    }
    QCoreApplication::processEvents();
    timer_.start(kTickMs);
}

void PlayOrder::PlayRow(int row) {
    Flag busy(busy_);
    grid_.setCursor(row, kColumnNumber);
    if (startSong(grid_.cellText(row, kColumnPath))) {
        unplayable_.clear();
        startWait_(kStartWaitMs);
    } else {
        unplayable_.insert(row);
    }
}

bool PlayOrder::songEnded() {
    const int position = int(media_.position());
    return position == media_.duration();
}

int PlayOrder::nextRow(std::uint32_t seed) const {
    const int rows = grid_.gridRowCount();
    const auto candidate = [&](int row) { return hasSong(row) && !unplayable_.contains(row); };
    if (mode() == kSequential) {
        // Without a cursor row (deleted, or the list cleared) the list starts again at row
        // 1; the header row is never played. Each data row is looked at once, the current
        // one last.
        const int current = grid_.cursorRow();
        int row = (current < 1 || current >= rows - 1) ? 1 : current + 1;
        for (int i = 1; i < rows; ++i) {
            if (candidate(row)) {
                return row;
            }
            row = row >= rows - 1 ? 1 : row + 1;
        }
        return 0;
    }
    std::vector<int> rowsWithSongs;
    for (int row = 1; row < rows; ++row) {
        if (candidate(row)) {
            rowsWithSongs.push_back(row);
        }
    }
    if (rowsWithSongs.empty()) {
        return 0;
    }
    std::minstd_rand random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, rowsWithSongs.size() - 1);
    return rowsWithSongs[pick(random)];
}

void PlayOrder::stopForNothingPlayable() {
    timer_.stop();
    unplayable_.clear();
    if (nothingPlayable_) {
        nothingPlayable_();
    }
}

void PlayOrder::Tick() {
    // Only the running clock plays on: once it is stopped (the tab left, nothing playable)
    // a late tick does nothing.
    if (busy_ || !timer_.isActive()) {
        return;
    }
    Flag busy(busy_);
    // Re-seeded from the millisecond clock at every tick; the tick count keeps ticks of the
    // same millisecond apart.
    ++ticks_;
    const auto seed = std::uint32_t(QDateTime::currentMSecsSinceEpoch()) ^ (ticks_ * 2654435761u);

    const int m = mode();
    if ((m == kSequential || m == kRandom) && songEnded()) {
        const unsigned startsBefore = starts_;
        QCoreApplication::processEvents();
        // A double click meanwhile has chosen the song already.
        if (starts_ != startsBefore) {
            return;
        }
        const int next = nextRow(seed);
        if (next == 0) {
            stopForNothingPlayable();
            return;
        }
        PlayRow(next);
    }
    QCoreApplication::processEvents();
}

}  // namespace ovax::general
