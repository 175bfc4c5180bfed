#pragma once
// The GO guard: a start that comes within kWindowMs of the previous start is ignored, so a
// bouncing key, a remote that repeats or a nervous double press never restarts the row
// that has just started or skips past the next one. Every start path of a player (double
// click, Enter, the play button, the desktop's media controls) asks the same guard.

#include <QElapsedTimer>
#include <functional>

namespace ovax::ui {

class GoGuard {
public:
    static constexpr qint64 kWindowMs = 300;
    using Clock = std::function<qint64()>;  // milliseconds, monotonic

    GoGuard();

    // True (and the start is noted) when no start was taken in the last kWindowMs; an
    // ignored start does not count as one, so a steady repeat still gets through every
    // kWindowMs at most.
    bool tryStart();

    // Tests drive the guard with their own clock.
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    Clock clock_;
    QElapsedTimer elapsed_;
    bool started_ = false;
    qint64 lastStartMs_ = 0;
};

}  // namespace ovax::ui
