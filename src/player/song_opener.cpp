#include "player/song_opener.h"

#include <QMetaObject>
#include <QPointer>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <system_error>
#include <thread>

#include "audio/backend.h"

namespace ovax::player {
namespace {
const QString kNotFound = QStringLiteral("文件不存在");
const QString kNotRegular = QStringLiteral("它不是普通文件");
const QString kUnreadable = QStringLiteral("没有读取它的权限");
const QString kUndecodable = QStringLiteral("文件已损坏，或不是能播放的音频");
const QString kTimedOut = QStringLiteral("文件在 %1 秒内没有打开（磁盘或网络没有响应）");
const QString kNoThread = QStringLiteral("系统资源不足");
}  // namespace

QString missingFileReason() {
    return kNotFound;
}

QString refusalOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return kNotFound;
    }
    if (!S_ISREG(info.st_mode)) {
        return kNotRegular;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return kUnreadable;
    }
    return {};
}

// What the worker and the UI share: the worker hands its result over only while the opener
// still exists and still waits for that ticket.
struct SongOpener::Shared {
    std::mutex mutex;
    QPointer<SongOpener> owner;
};

SongOpener::SongOpener(QObject* parent) : QObject(parent), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    limit_.setSingleShot(true);
    connect(&limit_, &QTimer::timeout, this, [this] {
        finish(ticket_, OpenedSong{0, kTimedOut.arg(limitMs_ / 1000)});
    });
}

SongOpener::~SongOpener() {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
}

void SongOpener::open(const std::string& path, std::function<void(OpenedSong)> done) {
    cancel();
    const std::uint64_t ticket = ++ticket_;
    done_ = std::move(done);
    limit_.start(limitMs_);
    auto work = [shared = shared_, path, ticket] {
        OpenedSong song;
        song.why = refusalOf(path);
        if (song.why.isEmpty()) {
            song.handle = audio::Backend::instance().load(path);
            if (song.handle == 0) {
                song.why = kUndecodable;
            }
        }
        std::lock_guard lock(shared->mutex);
        SongOpener* owner = shared->owner;
        if (owner == nullptr) {
            audio::Backend::instance().freeStream(song.handle);
            return;
        }
        QMetaObject::invokeMethod(
            owner, [owner, ticket, song] { owner->finish(ticket, song); }, Qt::QueuedConnection);
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error&) {
        QMetaObject::invokeMethod(
            this, [this, ticket] { finish(ticket, OpenedSong{0, kNoThread}); },
            Qt::QueuedConnection);
    }
}

void SongOpener::cancel() {
    ++ticket_;
    limit_.stop();
    done_ = nullptr;
}

void SongOpener::finish(std::uint64_t ticket, OpenedSong song) {
    if (ticket != ticket_ || !done_) {
        audio::Backend::instance().freeStream(song.handle);  // superseded or timed out
        return;
    }
    limit_.stop();
    auto done = std::exchange(done_, nullptr);
    done(song);
}

}  // namespace ovax::player
