#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace ovax::ui {

namespace {
constexpr int kTaskbarAllowance = 43;
}

int verticallyCentredTop(int windowHeight) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return 0;
    }
    return (screen->geometry().height() - kTaskbarAllowance - windowHeight) / 2;
}

}  // namespace ovax::ui

namespace ovax::ui {

namespace {

// The start on one axis: wanted, kept within [low, high - length], the low end first.
int keptWithin(int wanted, int length, int low, int high) {
    return std::max(low, std::min(wanted, high - length));
}

}  // namespace

QPoint keptOnScreen(const QPoint& wanted, const QRect& frame, const QRect& available) {
    const QRect placed(wanted, frame.size());
    if (available.isEmpty() || available.contains(placed)) {
        return wanted;
    }
    return {keptWithin(wanted.x(), frame.width(), available.left(), available.right() + 1),
            keptWithin(wanted.y(), frame.height(), available.top(), available.bottom() + 1)};
}

}  // namespace ovax::ui
