/*
 * Checks and opens a song on a detached thread, so that a stalled file system holds up that thread
 * and not the caller. openSongAside runs probe there and passes the result to a callback;
 * openSongWithin builds a timed wait on top of it. The two sides of that wait share a Waiting
 * record, whose mutex settles which of them ends up with the stream handle.
 */
#include "audio/song_probe.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "audio/backend.h"

namespace ovax::audio {
namespace {

constexpr auto kWaitSlice = std::chrono::milliseconds(10);

ProbedSong probe(const std::string& path) {
    ProbedSong song;
    song.refusal = songFileRefusal(path);
    if (song.refusal == SongRefusal::None) {
        song.handle = Backend::instance().load(path);
        if (song.handle == 0) {
            song.refusal = SongRefusal::Undecodable;
        }
    }
    return song;
}

// What a waiting caller and the worker share: the worker hands its song over only while
// someone still waits for it.
struct Waiting {
    // Guards the fields below. done and givenUp are never both true: each side sets its own flag
    // only after seeing the other unset.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool givenUp = false;
    ProbedSong song;
};

}  // namespace

SongRefusal songFileRefusal(const std::string& path) {
    // stat follows links, so a link to a regular file is accepted.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return SongRefusal::Missing;
    }
    if (!S_ISREG(info.st_mode)) {
        return SongRefusal::NotRegular;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return SongRefusal::Unreadable;
    }
    return SongRefusal::None;
}

bool openSongAside(const std::string& path, std::function<void(ProbedSong)> done) {
    try {
        // The thread keeps its own copies of path and done, since the caller may return long
        // before it ends.
        std::thread([path, done = std::move(done)] { done(probe(path)); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

ProbedSong openSongWithin(const std::string& path, int limitMs,
                          const std::function<void()>& whileWaiting) {
    // Shared ownership keeps the record alive for a worker that finishes after the caller has
    // left.
    auto waiting = std::make_shared<Waiting>();
    const bool started = openSongAside(path, [waiting](ProbedSong song) {
        std::lock_guard lock(waiting->mutex);
        if (waiting->givenUp) {
            Backend::instance().freeStream(song.handle);
            return;
        }
        waiting->song = song;
        waiting->done = true;
        waiting->ended.notify_all();
    });
    if (!started) {
        return {0, SongRefusal::NoThread};
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    std::unique_lock lock(waiting->mutex);
    while (!waiting->done) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            waiting->givenUp = true;
            return {0, SongRefusal::TimedOut};
        }
        // Without whileWaiting one wait lasts to the deadline; with it the wait is cut into 10 ms
        // slices, the last ending at the deadline.
        const Clock::time_point until =
            whileWaiting ? std::min(deadline, now + kWaitSlice) : deadline;
        waiting->ended.wait_until(lock, until, [&] { return waiting->done; });
        if (!waiting->done && whileWaiting) {
            // Unlocked so the worker can deliver during the call. done is tested again before the
            // deadline, so a song that arrives during a slow call is still returned.
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    return waiting->song;
}

QString songRefusalText(SongRefusal refusal, int limitMs) {
    switch (refusal) {
        case SongRefusal::None:
            return {};
        case SongRefusal::Missing:
            return QStringLiteral("文件不存在");
        case SongRefusal::NotRegular:
            return QStringLiteral("它不是普通文件");
        case SongRefusal::Unreadable:
            return QStringLiteral("没有读取它的权限");
        case SongRefusal::Undecodable:
            return QStringLiteral("文件已损坏，或不是能播放的音频");
        case SongRefusal::TimedOut:
            // Whole seconds, rounded down: 5000 gives 5, and 1500 gives 1.
            return QStringLiteral("文件在 %1 秒内没有打开（磁盘或网络没有响应）")
                .arg(limitMs / 1000);
        case SongRefusal::NoThread:
            return QStringLiteral("系统资源不足");
    }
    return {};
}

}  // namespace ovax::audio
