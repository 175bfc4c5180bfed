#include "ui/window_flags.h"

#include <QPointer>
#include <QWidget>

namespace ovax::ui {

bool staysOnTop(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setStaysOnTop(QWidget* window, bool on) {
    if (!window || staysOnTop(window) == on) {
        return;
    }
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        window->show();
    }
}

OnTopPause::OnTopPause(QWidget* widget) : window_(widget ? widget->window() : nullptr) {
    wasOnTop_ = staysOnTop(window_);
    if (wasOnTop_) {
        setStaysOnTop(window_, false);
    }
}

OnTopPause::~OnTopPause() {
    if (wasOnTop_) {
        setStaysOnTop(window_, true);
    }
}

}  // namespace ovax::ui
