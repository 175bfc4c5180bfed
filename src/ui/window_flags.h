#pragma once
// The always-on-top setting of a top-level window.

#include <QPointer>
#include <QWidget>

namespace ovax::ui {

bool staysOnTop(const QWidget* window);
// Switches the setting on the window as it is, never by making its native window anew.
void setStaysOnTop(QWidget* window, bool on);

// While alive, the window of `widget` does not stay on top; the setting returns at the end
// when it was on before. Message boxes and file dialogs would hide behind it otherwise.
class OnTopPause {
public:
    explicit OnTopPause(QWidget* widget);
    ~OnTopPause();
    OnTopPause(const OnTopPause&) = delete;
    OnTopPause& operator=(const OnTopPause&) = delete;

private:
    QPointer<QWidget> window_;
    bool wasOnTop_ = false;
};

}  // namespace ovax::ui
