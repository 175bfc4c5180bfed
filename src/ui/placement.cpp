#include "ui/placement.h"

#include <QGuiApplication>
#include <QScreen>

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
