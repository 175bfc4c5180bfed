#pragma once
// Opening a song off the calling thread, with a time limit. A song on a sleeping disk or a
// dead network share can block an open (or even the look at its folder entry) for minutes;
// the window, the row that plays, the signals and a command-line run must not wait for it.
// Only regular files are opened: a FIFO or a device would block or never end.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

namespace ovax::audio {

// How long a song may take to open before it is given up.
constexpr int kSongOpenLimitMs = 5000;

enum class SongRefusal { None, Missing, NotRegular, Unreadable, Undecodable, TimedOut, NoThread };

// Why the file at path cannot be a song (it is not there, not a regular file, not
// readable), or None when it may be one. May block on a dead file system.
SongRefusal songFileRefusal(const std::string& path);

struct ProbedSong {
    std::uint32_t handle = 0;  // a stream of the backend, 0 when the song did not open
    SongRefusal refusal = SongRefusal::None;
};

// Checks and opens path on a thread of its own; done runs on that thread with the result,
// and owns its handle. False when no thread could be started (done never runs).
bool openSongAside(const std::string& path, std::function<void(ProbedSong)> done);

// Opens path aside and waits at most limitMs for it, calling whileWaiting every few
// milliseconds meanwhile (a window repaints, a signal is seen). A song that opens after
// the limit is freed unseen. The caller owns the handle it is given.
ProbedSong openSongWithin(const std::string& path, int limitMs = kSongOpenLimitMs,
                          const std::function<void()>& whileWaiting = {});

struct MeasuredSong {
    std::int64_t lengthBytes = -1;  // -1 when the song did not open
    SongRefusal refusal = SongRefusal::None;
};

// The length of path's song in bytes of the decoded stream, measured on a thread of its own
// with a decoder of its own, waiting at most limitMs as openSongWithin does. The engine is
// not involved: no stream is made, none is freed and no device opens or closes, so whatever
// plays (a show row under the general tab) plays on.
MeasuredSong measureSongWithin(const std::string& path, int limitMs = kSongOpenLimitMs,
                               const std::function<void()>& whileWaiting = {});

// The reason, in the user's words, that a song was refused.
QString songRefusalText(SongRefusal refusal, int limitMs = kSongOpenLimitMs);

}  // namespace ovax::audio
