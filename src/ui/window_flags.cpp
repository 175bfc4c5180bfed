#include "ui/window_flags.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace ovax::ui {

bool staysOnTop(const QWidget* window) {
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void setStaysOnTop(QWidget* window, bool on) {
    if (!window || staysOnTop(window) == on) {
        return;
    }
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    QWindow* handle = window->windowHandle();
    if (!handle) {
        // No native window yet: the hint is read when it is made.
        window->setWindowFlags(flags);
        return;
    }
    // QWidget::setWindowFlags would destroy the native window and make a new one: hidden and
    // shown again (a flicker, a new X window id, the end of a running exec()). The native
    // window takes the hint in place instead; on X11 that is the window manager's "above"
    // state (_NET_WM_STATE_ABOVE), asked for while the window is mapped.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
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
