#pragma once
// The longest time the event loop went without turning while something ran: a timer of
// 5 ms notes the gaps between its own turns.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace ovax::testing {

class StallProbe {
public:
    StallProbe() {
        clock_.start();
        QObject::connect(&turn_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.elapsed() - lastTurn_);
            lastTurn_ = clock_.elapsed();
        });
        turn_.start(5);
    }
    // Milliseconds; stops the probe.
    qint64 longestStall() {
        turn_.stop();
        return longest_;
    }
    qint64 elapsed() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    QTimer turn_;
    qint64 lastTurn_ = 0;
    qint64 longest_ = 0;
};

}  // namespace ovax::testing
