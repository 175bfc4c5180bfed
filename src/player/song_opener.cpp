#include "player/song_opener.h"

#include <QMetaObject>
#include <QPointer>
#include <mutex>
#include <utility>
#include <vector>

#include "audio/backend.h"
#include "audio/song_probe.h"

namespace ovax::player {

QString missingFileReason() {
    return audio::songRefusalText(audio::SongRefusal::Missing);
}

QString refusalOf(const std::string& path) {
    return audio::songRefusalText(audio::songFileRefusal(path));
}

// What the worker and the UI share: the worker leaves its result here, under the lock, only
// while the opener still exists; the UI thread takes it from here under the same lock. The
// queued call that wakes the UI thread carries nothing, so every hand-over goes through this
// lock (and a thread checker sees it).
struct SongOpener::Shared {
    std::mutex mutex;
    QPointer<SongOpener> owner;
    std::vector<std::pair<std::uint64_t, OpenedSong>> results;
};

SongOpener::SongOpener(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] {
        finish(ticket_,
               OpenedSong{0, audio::songRefusalText(audio::SongRefusal::TimedOut, limitMs_)});
    });
}

SongOpener::~SongOpener() {
    // The worker holds this lock from its owner check until its call is queued, so the opener
    // cannot be destroyed in between.
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
}

void SongOpener::open(const std::string& path, std::function<void(OpenedSong)> done) {
    cancel();
    const std::uint64_t ticket = ++ticket_;
    done_ = std::move(done);
    limit_.start(limitMs_);
    const bool started = audio::openSongAside(path, [shared = shared_,
                                                     ticket](audio::ProbedSong probed) {
        OpenedSong song{probed.handle, audio::songRefusalText(probed.refusal)};
        std::lock_guard lock(shared->mutex);
        SongOpener* owner = shared->owner;
        if (owner == nullptr) {
            audio::Backend::instance().freeStream(song.handle);
            return;
        }
        shared->results.emplace_back(ticket, std::move(song));
        QMetaObject::invokeMethod(owner, "takeResults", Qt::QueuedConnection);
    });
    if (!started) {
        const QString why = audio::songRefusalText(audio::SongRefusal::NoThread);
        QMetaObject::invokeMethod(
            this,
            [this, ticket, why] {
                finish(ticket, OpenedSong{0, why});
            },
            Qt::QueuedConnection);
    }
}

void SongOpener::takeResults() {
    std::vector<std::pair<std::uint64_t, OpenedSong>> results;
    {
        std::lock_guard lock(shared_->mutex);
        results.swap(shared_->results);
    }
    for (auto& [ticket, song] : results) {
        finish(ticket, std::move(song));
    }
}

void SongOpener::cancel() {
    ++ticket_;
    limit_.stop();
    done_ = nullptr;
}

void SongOpener::finish(std::uint64_t ticket, OpenedSong song) {
    // A timeout leaves the ticket as it was; the emptied done_ is what turns away a result
    // arriving after it.
    if (ticket != ticket_ || !done_) {
        audio::Backend::instance().freeStream(song.handle);  // superseded or timed out
        return;
    }
    limit_.stop();
    // done_ is emptied before the call, so busy() is already false and the callback may start
    // another open.
    auto done = std::exchange(done_, nullptr);
    done(song);
}

}  // namespace ovax::player
