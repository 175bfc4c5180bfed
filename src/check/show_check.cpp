/*
 * Checks the rows of a show against the songs they name. checkShow lets several workers draw row
 * numbers from one counter. For each row drawn, a worker turns the stored times into seconds, has
 * analyseWithin measure the song on a further thread, and passes the outcome to judge, which makes
 * errors, warnings and a suggested volume of it. The results go into one slot per row, so they
 * come out in row order whichever song is done first. The workers share one cache, saved once
 * after they have all ended.
 */
#include "check/show_check.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "audio/song_probe.h"
#include "check/analysis_cache.h"
#include "check/song_analysis.h"

namespace ovax::check {

namespace {

// Stored times count with the player's factor of 177780 bytes a second of a stream of
// 176400: a point of s seconds lies a little later in the song.
constexpr double kStoredSecond = 177780.0 / 176400.0;
// A stored 时长 rounds to whole seconds; more than this apart is another song.
constexpr double kLengthSlackS = 1.5;

// lupdate files these texts under the namespace.
QString tr(const char* text) {
    return QCoreApplication::translate("ovax::check", text);
}

// "80%" gives 80; an empty text or one that starts with a word gives 0.
int leadingInt(const std::string& text) {
    return std::atoi(text.c_str());
}

// The minutes before the last three characters, the last two as seconds.
int storedSeconds(const std::string& text) {
    // The third character from the end is a separator and is not looked at: "03:25" gives 3 * 60 +
    // 25 = 205. A shorter text counts as plain seconds, so "45" is 45 and an empty one is 0.
    if (text.size() < 3) {
        return leadingInt(text);
    }
    return leadingInt(text.substr(0, text.size() - 3)) * 60 + leadingInt(text.substr(text.size() - 2));
}

// Shared by the waiting worker and the reading thread; whichever lets go last frees it. The mutex
// guards the plain fields. stop is atomic because the analysis is handed its address and works
// without the lock.
struct Pending {
    std::mutex mutex;
    std::condition_variable changed;
    bool looked = false;  // the file's open returned
    bool done = false;
    SongAnalysis analysis;
    bool fromCache = false;
    std::atomic<bool> stop{false};  // the caller's cancel, passed on; set too when given up
};

// Reads one song on a thread of its own, so that a file on a dead share that blocks its
// open, or even a look at its folder entry, costs the check limitMs and no more.
SongAnalysis analyseWithin(const std::string& path, const PlayedPart& part, int limitMs,
                           const std::atomic<bool>* cancel,
                           const std::shared_ptr<AnalysisCache>& cache, bool& fromCache) {
    auto pending = std::make_shared<Pending>();
    try {
        // The thread may outlive the check (a file that never answers): it owns what it uses.
        std::thread([pending, path, part, cache] {
            // Handed to analyseSong to end the first wait below. A refused or cached song never
            // calls it; there done ends that wait.
            auto answered = [&pending] {
                {
                    std::lock_guard lock(pending->mutex);
                    pending->looked = true;
                }
                pending->changed.notify_all();
            };
            SongAnalysis analysis;
            bool cached = false;
            analysis.refusal = audio::songFileRefusal(path);
            if (analysis.refusal == audio::SongRefusal::None) {
                // Taken before the song is read: if the file changes meanwhile, the result is
                // stored under the old identity and the next check reads the file again.
                const std::optional<SongIdentity> identity = identityOf(path);
                if (auto found = identity && cache ? cache->find(*identity, part) : std::nullopt) {
                    analysis = *found;
                    cached = true;
                } else {
                    analysis = analyseSong(path, part, &pending->stop, answered);
                    if (identity && cache) {
                        cache->put(*identity, part, analysis);
                    }
                }
            }
            std::lock_guard lock(pending->mutex);
            pending->analysis = analysis;
            pending->fromCache = cached;
            pending->done = true;
            pending->changed.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread could be started. The row gets a refusal of its own and the check goes on.
        SongAnalysis none;
        none.refusal = audio::SongRefusal::NoThread;
        return none;
    }
    std::unique_lock lock(pending->mutex);
    // This wait covers the looks at the file and its opening, and is the one that limitMs bounds.
    // The caller's cancel is not looked at until it ends.
    if (!pending->changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                                   [&] { return pending->looked || pending->done; })) {
        SongAnalysis late;
        late.refusal = audio::SongRefusal::TimedOut;
        pending->stop = true;
        return late;  // the thread finishes on its own; its result goes nowhere
    }
    // Once the file has answered there is no time limit, as a long song may take long to read. The
    // wait wakes every 50 ms to pass the caller's cancel on, and still lasts until the thread has
    // handed in its result.
    while (!pending->changed.wait_for(lock, std::chrono::milliseconds(50),
                                      [&] { return pending->done; })) {
        if (cancel != nullptr && cancel->load()) {
            pending->stop = true;
        }
    }
    fromCache = pending->fromCache;
    return pending->analysis;
}

QString refusalText(audio::SongRefusal refusal, int limitMs) {
    using audio::SongRefusal;
    switch (refusal) {
        case SongRefusal::Missing:
            return tr("找不到歌曲文件。");
        case SongRefusal::NotRegular:
            return tr("歌曲位置不是普通文件。");
        case SongRefusal::Unreadable:
            return tr("歌曲文件不能读取。");
        case SongRefusal::TimedOut:
            // Whole seconds, rounded down: a limit of 2500 ms is shown as 2.
            return tr("歌曲文件在 %1 秒内没有打开（磁盘或网络没有响应）。").arg(limitMs / 1000);
        case SongRefusal::NoThread:
            return tr("系统资源不足，歌曲没有检查。");
        case SongRefusal::Undecodable:
        case SongRefusal::None:
            break;
    }
    return tr("歌曲不能解码，不是能播放的音频文件。");
}

// Errors are faults that keep the row from playing as planned; warnings leave it playable. A
// refused song gets its one error and no measurements, so its optional values stay empty.
RowResult judge(int number, const CheckRow& row, const SongAnalysis& song,
                const CheckOptions& options) {
    RowResult result;
    result.row = number;
    result.segment = row.segment;
    result.file = row.file;
    QStringList errors;
    QStringList warnings;
    if (song.refusal != audio::SongRefusal::None) {
        errors << refusalText(song.refusal, options.openLimitMs);
    } else {
        result.lengthS = song.lengthS;
        result.lufs = song.lufs;
        result.lra = song.lra;
        result.truePeakDbtp = song.truePeakDbtp;
        const double length = song.lengthS;
        const int startS = storedSeconds(row.start);
        const int endS = storedSeconds(row.end);
        const double start = startS * kStoredSecond;
        // An end of 0 or an empty one means the end of the song. A stored "03:25" is 205 s and
        // lies at about 206.60 s after the factor.
        const double end = endS > 0 ? endS * kStoredSecond : length;
        if (start >= length) {
            errors << tr("起点 %1 在歌曲的结尾（%2）之后。")
                          .arg(QString::fromStdString(row.start), placeText(length));
        }
        // The slack takes up the rounding of stored times: an end at 206.60 passes in a song of
        // 205.2 s (up to 206.7), but not in one of 205.0 s (up to 206.5).
        if (endS > 0 && end > length + kLengthSlackS) {
            errors << tr("终点 %1 在歌曲的结尾（%2）之后。")
                          .arg(QString::fromStdString(row.end), placeText(length));
        }
        // Compared as stored, since the factor is the same on both sides and does not change their
        // order.
        if (endS > 0 && endS <= startS) {
            errors << tr("终点 %1 不在起点 %2 之后。")
                          .arg(QString::fromStdString(row.end), QString::fromStdString(row.start));
        }
        if (song.truncated) {
            warnings << tr("歌曲文件不完整（被截断）：在 %1 就结束了，文件头写的是 %2。")
                            .arg(placeText(length), placeText(song.headerLengthS));
        }
        if (song.decodeErrors > 0) {
            warnings << tr("解码错误 %1 处，第一处在 %2。")
                            .arg(song.decodeErrors)
                            .arg(placeText(song.firstErrorS));
        }
        // A negative place means that no burst was found; 0.0 is a burst at the very start.
        if (song.noiseBurstS >= 0.0) {
            warnings << tr("在 %1 处有满幅的噪声，文件可能已损坏。").arg(placeText(song.noiseBurstS));
        }
        // The stored length is compared without the factor that the points get: "03:25" accepts
        // songs from 203.5 to 206.5 s.
        const int stored = storedSeconds(row.duration);
        if (std::abs(length - stored) > kLengthSlackS) {
            warnings << tr("歌曲长 %1，与记录的时长 %2 不符。")
                            .arg(placeText(length), QString::fromStdString(row.duration));
        }
        // The end is held to the song's length: from 10 to 250 in a song of 240 s plays 230 s.
        // Points in the wrong order give 0, and the fades are then not judged, since an error
        // already stands. Fades are in milliseconds: 5000 and 4000 are too long for 8 s.
        const double played = std::max(0.0, std::min(end, length) - start);
        const int fades = leadingInt(row.fadeIn) + leadingInt(row.fadeOut);
        if (errors.isEmpty() && fades > played * 1000.0) {
            warnings << tr("淡入和淡出共 %1 毫秒，比播放的部分（%2）长。")
                            .arg(fades)
                            .arg(placeText(played));
        }
        const int volume = std::clamp(leadingInt(row.songVolume), 0, 100);
        if (song.lufs) {
            // Volume 0 has no level, as its logarithm is minus infinity, so lufsAtVolume stays
            // empty. At 50 the level falls by 6.02 dB, from -14 to about -20.0.
            if (volume > 0) {
                result.lufsAtVolume = *song.lufs + 20.0 * std::log10(volume / 100.0);
            }
            // The volume that brings the song to the target. For a target of -23, a song at -17
            // needs 10^(-6/20) = 0.501, so 50. One at -29 would need 200: it is held to 100,
            // marked too quiet and reported as 6.0 LU short. The lower bound of 1 keeps a very
            // loud song from being given silence.
            const double gain = std::pow(10.0, (options.targetLufs - *song.lufs) / 20.0);
            const long suggested = std::lround(gain * 100.0);
            result.suggestedVolume = static_cast<int>(std::clamp<long>(suggested, 1, 100));
            if (suggested > 100) {
                result.tooQuiet = true;
                warnings << tr("音量 100% 也比目标（%1 LUFS）低 %2 LU。")
                                .arg(options.targetLufs, 0, 'f', 1)
                                .arg(options.targetLufs - *song.lufs, 0, 'f', 1);
            }
        } else if (errors.isEmpty()) {
            // Said only without errors, because a wrong start or end can itself be why nothing was
            // measured.
            warnings << tr("响度无法测量（播放的部分太短或没有声音）。");
        }
    }
    result.status = !errors.isEmpty()     ? RowStatus::Error
                     : !warnings.isEmpty() ? RowStatus::Warning
                                           : RowStatus::Ok;
    result.problems = errors + warnings;
    return result;
}

}  // namespace

// Rounds down, and minutes run on past an hour: 3725.9 gives "62:05". A negative place gives
// "00:00".
QString placeText(double seconds) {
    const int whole = seconds > 0.0 ? static_cast<int>(seconds) : 0;
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

std::vector<RowResult> checkShow(const std::vector<CheckRow>& rows, const CheckOptions& options,
                                 const std::atomic<bool>* cancel, const CheckProgress& progress) {
    // Shared ownership, because a reading thread that was given up on may still use the cache
    // after this function has returned.
    std::shared_ptr<AnalysisCache> cache;
    if (options.useCache) {
        cache = std::make_shared<AnalysisCache>(options.cacheFile.empty()
                                                    ? AnalysisCache::defaultFile()
                                                    : options.cacheFile);
    }
    const int total = static_cast<int>(rows.size());
    // Each slot is written by the one worker that drew its index, and read after the joins, so it
    // needs no lock.
    std::vector<std::optional<RowResult>> rowResults(rows.size());
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::mutex progressMutex;
    auto work = [&] {
        while (true) {
            if (cancel != nullptr && cancel->load()) {
                return;
            }
            const int index = next.fetch_add(1);
            if (index >= total) {
                return;
            }
            const CheckRow& row = rows[static_cast<std::size_t>(index)];
            // The same conversion as in judge. The part belongs to the cache key, so a row with a
            // moved start or end is measured again; -1.0 stands for no end point.
            PlayedPart part;
            part.start = storedSeconds(row.start) * kStoredSecond;
            const int endS = storedSeconds(row.end);
            part.end = endS > 0 ? endS * kStoredSecond : -1.0;
            bool fromCache = false;
            const SongAnalysis song = analyseWithin(row.file, part, options.openLimitMs, cancel,
                                                    cache, fromCache);
            // The slot stays empty, so a row whose analysis was broken off is left out of the
            // results.
            if (song.cancelled) {
                return;
            }
            RowResult result = judge(index + 1, row, song, options);
            result.fromCache = fromCache;
            rowResults[static_cast<std::size_t>(index)] = result;
            const int count = done.fetch_add(1) + 1;
            if (progress) {
                // progress runs on the worker threads, one call at a time; a slow one holds up the
                // other workers that have a row to report.
                std::lock_guard lock(progressMutex);
                progress(count, total, result);
            }
        }
    };
    int threads = options.threads > 0 ? options.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which becomes 1 here. The inner max keeps the upper bound
    // from falling below the lower one when there are no rows, which std::clamp does not allow.
    threads = std::clamp(threads, 1, std::max(total, 1));
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too: for 4 threads, 3 are started.
    for (int i = 1; i < threads; ++i) {
        pool.emplace_back(work);
    }
    work();
    // The workers use this function's locals by reference, so all must have ended before it goes
    // on.
    for (std::thread& thread : pool) {
        thread.join();
    }
    // Done after a cancel as well, so the songs measured until then need not be read again. A
    // failed save does not change the results.
    if (cache) {
        cache->save();
    }
    std::vector<RowResult> results;
    for (auto& slot : rowResults) {
        if (slot) {
            results.push_back(std::move(*slot));
        }
    }
    return results;
}

// Warnings do not count against a row, and an empty list gives true.
bool everyRowPlays(const std::vector<RowResult>& results) {
    return std::none_of(results.begin(), results.end(),
                        [](const RowResult& r) { return r.status == RowStatus::Error; });
}

// Rows without a level at their volume count as distance 0 and come last within their status. For
// a target of -23, a row at -30 (7 away) comes before one at -20 (3 away).
void sortWorstFirst(std::vector<RowResult>& results, double targetLufs) {
    auto distance = [targetLufs](const RowResult& r) {
        return r.lufsAtVolume ? std::abs(*r.lufsAtVolume - targetLufs) : 0.0;
    };
    std::stable_sort(results.begin(), results.end(), [&](const RowResult& a, const RowResult& b) {
        if (a.status != b.status) {
            // Relies on the numeric order of RowStatus: a worse status needs a greater value to
            // come first.
            return a.status > b.status;
        }
        return distance(a) > distance(b);
    });
}

}  // namespace ovax::check
