#pragma once
// What a screen reader is told about a window's controls, read through Qt's accessibility
// interfaces (the ones its AT-SPI bridge hands on).

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

namespace ovax::testing {

// The controls a user reaches in the window: buttons, edit and spin boxes, sliders, lists and
// grids, tab bars and links; not the parts of another control (a spin box's edit, a grid's
// header, a tab bar's scroll buttons), not scroll bars, nor what the window never shows.
inline QList<QWidget*> controlsOf(QWidget* window) {
    QList<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || qobject_cast<QScrollBar*>(w)) {
            continue;
        }
        bool part = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
            part = part || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
                   qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTabBar*>(p);
        }
        const auto* label = qobject_cast<QLabel*>(w);
        const bool link = label && label->text().contains(QStringLiteral("<a "));
        if (!part && (link || qobject_cast<QAbstractButton*>(w) ||
                      qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w) ||
                      qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                      qobject_cast<QTabBar*>(w) || qobject_cast<QLineEdit*>(w))) {
            controls << w;
        }
    }
    return controls;
}

inline QString accessibleText(QWidget* w, QAccessible::Text what) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(what) : QString();
}

// The caption of the group box the control lies in, or "".
inline QString groupCaptionOf(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* group = qobject_cast<QGroupBox*>(p)) {
            return group->title();
        }
    }
    return {};
}

// What is wrong with the names of the window's controls: one line a control with no name of
// its own (none, or only its group box's caption).
inline QStringList unnamedControls(QWidget* window) {
    QStringList faults;
    for (QWidget* w : controlsOf(window)) {
        const QString name = accessibleText(w, QAccessible::Name).trimmed();
        if (name.isEmpty() || name == groupCaptionOf(w)) {
            faults << QStringLiteral("%1 (%2): \"%3\"")
                          .arg(w->objectName(), QString::fromUtf8(w->metaObject()->className()),
                               name);
        }
    }
    return faults;
}

}  // namespace ovax::testing
