#include "general/play_order.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>
#include <random>

#include "general/media_player_host.h"
#include "general/playlist_grid.h"

namespace ovax::general {

void HostedMedia::setUrl(const QString& path) {
    host_.url(path);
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
      stopDedicatedPlayer_(std::move(stopDedicatedPlayer)) {
    connect(&timer_, &QTimer::timeout, this, &PlayOrder::Tick);
}

int PlayOrder::mode() const {
    return modeBox_.currentIndex();
}

void PlayOrder::StartSelected() {
    const int row = grid_.cursorRow();
    if (row < 1) {
        return;
    }
    {
        Flag starting(starting_);
        if (stopDedicatedPlayer_) {
            stopDedicatedPlayer_();
        }
        media_.setUrl(grid_.cellText(row, kColumnPath));
        media_.play();
        QThread::msleep(kStartWaitMs);
    }
    QCoreApplication::processEvents();
    timer_.start(kTickMs);
}

void PlayOrder::PlayRow(int row) {
    Flag starting(starting_);
    grid_.setCursor(row, kColumnNumber);
    media_.setUrl(grid_.cellText(grid_.cursorRow(), kColumnPath));
    media_.play();
    QThread::msleep(kStartWaitMs);
}

bool PlayOrder::songEnded() {
    const int position = int(media_.position());
    return position == media_.duration();
}

void PlayOrder::Tick() {
    if (starting_) {
        return;
    }
    // Re-seeded from the millisecond clock at every tick.
    std::minstd_rand random(std::uint32_t(QDateTime::currentMSecsSinceEpoch()));

    if (songEnded() && mode() == kSequential) {
        QCoreApplication::processEvents();
        const int current = grid_.cursorRow();
        const int rows = grid_.gridRowCount();
        // Without a cursor row (deleted, or the list cleared) the list starts again at row 1;
        // the header row is never played.
        const int next = (current < 1 || current >= rows - 1) ? 1 : current + 1;
        if (next < rows) {
            PlayRow(next);
        }
    }
    if (songEnded() && mode() == kRandom) {
        QCoreApplication::processEvents();
        const int rows = grid_.gridRowCount();
        if (rows >= 2) {
            PlayRow(std::uniform_int_distribution<int>(1, rows - 1)(random));
        }
    }
    QCoreApplication::processEvents();
}

}  // namespace ovax::general
