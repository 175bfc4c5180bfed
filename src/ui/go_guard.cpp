/*
 * Measures the time since the last start taken and refuses one that follows too closely.
 */
#include "ui/go_guard.h"

namespace ovax::ui {

GoGuard::GoGuard() {
    elapsed_.start();
    clock_ = [this] { return elapsed_.elapsed(); };
}

bool GoGuard::tryStart() {
    const qint64 now = clock_();
    // started_ lets the first start through even when the clock still reads under 300; a refused
    // start at 200 leaves lastStartMs_ at 0, so one at 300 passes.
    if (started_ && now - lastStartMs_ < kWindowMs) {
        return false;
    }
    started_ = true;
    lastStartMs_ = now;
    return true;
}

}  // namespace ovax::ui
