/*
 * Opens or measures a song on a detached thread and reports a handle or a length together with a
 * refusal reason. The worker first looks at the file itself, then passes it to the backend or to a
 * decoder of its own. openSongWithin and measureSongWithin go through runWithin, where caller and
 * worker share one Waiting block; its mutex decides whether a result is delivered or goes to the
 * late handler. openSongAside has no limit and calls back on the worker's thread.
 */
#include "audio/song_probe.h"

#include <QCoreApplication>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "audio/backend.h"
#include "audio/decoder.h"

extern "C" {
#include <libavutil/log.h>
}

namespace ovax::audio {
namespace {

// The longest single wait between two calls of whileWaiting; without that callback the wait runs
// straight to the deadline.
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

MeasuredSong measure(const std::string& path) {
    MeasuredSong song;
    song.refusal = songFileRefusal(path);
    if (song.refusal == SongRefusal::None) {
        // As quiet as the engine keeps FFmpeg, should nothing have played yet.
        av_log_set_level(AV_LOG_QUIET);
        const std::unique_ptr<Decoder> decoder = Decoder::open(path);
        // A negative length counts as undecodable too, so lengthBytes keeps its -1 and never
        // becomes a negative multiple of the frame size.
        if (decoder == nullptr || decoder->length() < 0) {
            song.refusal = SongRefusal::Undecodable;
        } else {
            song.lengthBytes = decoder->length() * kBytesPerFrame;
        }
    }
    return song;
}

// What a waiting caller and the worker share: the worker hands its result over only while
// someone still waits for it.
template <typename Result>
struct Waiting {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool givenUp = false;
    Result result;
};

enum class Waited { Done, TimedOut, NoThread };

// Runs work on a thread of its own and waits at most limitMs for its result, calling
// whileWaiting every few milliseconds meanwhile. A result that comes after the limit is
// handed to late, on the worker's thread.
template <typename Result>
Waited runWithin(std::function<Result()> work, std::function<void(const Result&)> late, int limitMs,
                 const std::function<void()>& whileWaiting, Result& out) {
    // Shared ownership, because the detached worker can outlive this call: after a timeout it
    // still needs the mutex and givenUp.
    auto waiting = std::make_shared<Waiting<Result>>();
    try {
        std::thread([waiting, work = std::move(work), late = std::move(late)] {
            Result result = work();
            // Locked only once work() has returned, so a blocked file system never holds the mutex
            // and the caller can still time out.
            std::lock_guard lock(waiting->mutex);
            if (waiting->givenUp) {
                late(result);
                return;
            }
            waiting->result = std::move(result);
            waiting->done = true;
            waiting->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return Waited::NoThread;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    std::unique_lock lock(waiting->mutex);
    while (!waiting->done) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            // Set under the mutex: a result was either stored before this point or its worker will
            // see the flag and pass it to late, so none is dropped between the two.
            waiting->givenUp = true;
            return Waited::TimedOut;
        }
        // With a limit of 25 ms and a callback that returns at once, the waits end near 10, 20 and
        // 25 ms; the last one is cut to the deadline.
        const Clock::time_point until =
            whileWaiting ? std::min(deadline, now + kWaitSlice) : deadline;
        waiting->ended.wait_until(lock, until, [&] { return waiting->done; });
        if (!waiting->done && whileWaiting) {
            // Released so the worker can store its result while the callback runs. The loop tests
            // done before the deadline, so a result that arrives during a slow callback is still
            // taken, even past the limit.
            lock.unlock();
            whileWaiting();
            lock.lock();
        }
    }
    out = std::move(waiting->result);
    return Waited::Done;
}

// For outcomes other than Done only; anything but TimedOut comes out as NoThread.
SongRefusal refusalOf(Waited waited) {
    return waited == Waited::TimedOut ? SongRefusal::TimedOut : SongRefusal::NoThread;
}

}  // namespace

SongRefusal songFileRefusal(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file passes the type check below.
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
        std::thread([path, done = std::move(done)] { done(probe(path)); }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

ProbedSong openSongWithin(const std::string& path, int limitMs,
                          const std::function<void()>& whileWaiting) {
    ProbedSong song;
    // A stream opened after the limit has no caller to own it, so the late handler frees it on the
    // worker's thread.
    const Waited waited = runWithin<ProbedSong>(
        [path] { return probe(path); },
        [](const ProbedSong& unseen) { Backend::instance().freeStream(unseen.handle); }, limitMs,
        whileWaiting, song);
    return waited == Waited::Done ? song : ProbedSong{0, refusalOf(waited)};
}

MeasuredSong measureSongWithin(const std::string& path, int limitMs,
                               const std::function<void()>& whileWaiting) {
    MeasuredSong song;
    const Waited waited = runWithin<MeasuredSong>(
        [path] { return measure(path); }, [](const MeasuredSong&) {}, limitMs, whileWaiting, song);
    // There is nothing to free for a late measurement: the decoder was already destroyed when
    // measure returned.
    return waited == Waited::Done ? song : MeasuredSong{-1, refusalOf(waited)};
}

QString songRefusalText(SongRefusal refusal, int limitMs) {
    switch (refusal) {
        case SongRefusal::None:
            return {};
        case SongRefusal::Missing:
            return QCoreApplication::translate("SongProbe", "文件不存在");
        case SongRefusal::NotRegular:
            return QCoreApplication::translate("SongProbe", "它不是普通文件");
        case SongRefusal::Unreadable:
            return QCoreApplication::translate("SongProbe", "没有读取它的权限");
        case SongRefusal::Undecodable:
            return QCoreApplication::translate("SongProbe", "文件已损坏，或不是能播放的音频");
        case SongRefusal::TimedOut:
            // Whole seconds by integer division: the default limit of 5000 shows as 5.
            return QCoreApplication::translate("SongProbe", "文件在 %1 秒内没有打开（磁盘或网络没有响应）")
                .arg(limitMs / 1000);
        case SongRefusal::NoThread:
            return QCoreApplication::translate("SongProbe", "系统资源不足");
    }
    return {};
}

}  // namespace ovax::audio
