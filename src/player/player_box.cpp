#include "player/player_box.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

#include "player/player_panel.h"
#include "ui/grid.h"
#include "ui/window_flags.h"

namespace ovax::player {

PlayerBox::PlayerBox(PlayerPanel& panel, OnTopAfter after)
    : panel_(&panel), window_(panel.window()) {
    onTopAfter_ = after == OnTopAfter::On || ui::staysOnTop(window_);
    ui::setStaysOnTop(window_, false);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

PlayerBox::~PlayerBox() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
    if (!window_) {
        return;
    }
    if (onTopAfter_) {
        ui::setStaysOnTop(window_, true);
    }
    if (dialogShown_) {
        giveKeysToGrid();
    }
}

QWidget* PlayerBox::window() const {
    return window_;
}

bool PlayerBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) {
        dialogShown_ = true;
    }
    return false;
}

void PlayerBox::giveKeysToGrid() {
    // Another box still up (one shown from inside this one) keeps the keyboard; a window on
    // its way out or a tab that hides the player takes nothing back.
    if (QApplication::activeModalWidget() || !window_->isVisible() || !panel_ ||
        !panel_->isVisible()) {
        return;
    }
    if (QApplication::activeWindow() != window_) {
        window_->activateWindow();
    }
    // At once in an active window, otherwise as soon as the window is active.
    panel_->grid()->setFocus(Qt::ActiveWindowFocusReason);
}

void showPlayerMessage(PlayerPanel& panel, const QString& text, const QString& title,
                       ui::Icon icon) {
    PlayerBox box(panel, PlayerBox::OnTopAfter::On);
    ui::prompts().message(box.window(), text, title, icon);
}

}  // namespace ovax::player
