/*
 * Turns key presses seen by an application-wide event filter into calls on the live control and
 * the pre-listen. The filter passes a press on unless the panel is visible and enabled and the
 * focus lies in its window. Text fields then keep their keys, a focused button takes Space and
 * Enter, and the key table in handle gets what is left. Returning true ends the delivery, so a
 * handled key does not also act on the focus widget.
 */
#include "player/player_keys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "player/live_control.h"
#include "player/player_panel.h"
#include "player/prelisten.h"

namespace ovax::player {

PlayerKeys::PlayerKeys(LiveControl& live, PlayerPanel& panel, Prelisten& prelisten, QObject* parent)
    : QObject(parent), live_(live), panel_(panel), prelisten_(prelisten) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

PlayerKeys::~PlayerKeys() {
    // The instance is asked for again, as it is null once the application object is gone.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

// Walks from the widget up to its window, since the focus can lie on a child deep inside an
// editor. A null widget gives false.
bool PlayerKeys::keepsKeys(const QWidget* widget) {
    const QWidget* below = nullptr;  // the widget the walk came up from
    for (const QWidget* w = widget; w; below = w, w = w->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
            qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) {
            return true;
        }
        // A combo box that only offers its list does not count; an editable one takes typed text.
        const auto* combo = qobject_cast<const QComboBox*>(w);
        if (combo && combo->isEditable()) {
            return true;
        }
        // An in-place editor, whatever its kind, lives in the view's viewport.
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        // The walk must have begun below the viewport: a widget in a cell gives true, while focus
        // on the view or on the viewport itself leaves the keys to the player.
        if (view && below && below == view->viewport() && widget != below) {
            return true;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return false;
}

bool PlayerKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    // A key press visits the focus widget and then its parents; the focus widget decides.
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // Without a focus widget the receiver stands in for the window test only: keepsKeys(nullptr)
    // is false and the casts below fail, so the key goes to handle.
    QWidget* holder = focus ? focus : target;
    if (!holder || holder->window() != panel_.window() || !panel_.isVisible() ||
        !panel_.isEnabled() || keepsKeys(focus)) {
        return QObject::eventFilter(watched, event);
    }
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (auto* button = qobject_cast<QAbstractButton*>(focus); button && pressesButton(key)) {
        // A button the host reached with Tab is pressed by Space and Enter, as anywhere.
        if (!key.isAutoRepeat() && button->isEnabled()) {
            button->click();
        }
        // Consumed even for a held key or a disabled button; otherwise Space would fall through to
        // playPause.
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(focus);
        label && label->textInteractionFlags().testFlag(Qt::LinksAccessibleByKeyboard) &&
        pressesButton(key)) {
        return QObject::eventFilter(watched, event);  // a link with the focus: Enter opens it
    }
    return handle(key) || QObject::eventFilter(watched, event);
}

// Keypad Enter carries KeypadModifier and still counts. Shift+Space does not, and goes on to
// handle, which accepts Shift.
bool PlayerKeys::pressesButton(const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    return key.key() == Qt::Key_Space || key.key() == Qt::Key_Return ||
           key.key() == Qt::Key_Enter || key.key() == Qt::Key_Select;
}

bool PlayerKeys::handle(const QKeyEvent& key) {
    if (key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        return false;  // Ctrl+..., Alt+...: the window's own keys
    }
    const bool repeat = key.isAutoRepeat();
    switch (key.key()) {
        case Qt::Key_Up:
            live_.moveCurrentRow(-1);
            return true;
        case Qt::Key_Down:
            live_.moveCurrentRow(+1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The repeats of a held key are consumed without acting, so they do not reach the
            // focus widget either.
            if (!repeat) {
                live_.startCurrentRow();
            }
            return true;
        case Qt::Key_Space:
            if (!repeat) {
                live_.playPause();
            }
            return true;
        case Qt::Key_Escape:
            if (!repeat) {
                live_.stop();
            }
            return true;
        case Qt::Key_H:
            if (!repeat) {
                live_.toggleHostMode();
            }
            return true;
        case Qt::Key_P:
            if (!repeat) {
                prelisten_.toggleCurrentRow();
            }
            return true;
        default:
            return false;
    }
}

}  // namespace ovax::player
