/*
 * Goes through the named controls once, in the order given, and returns one text per fault, so an
 * empty list means the layout holds. Places are compared in the window's coordinates, which lets
 * controls with different parents be checked against each other.
 */
#pragma once
// What is wrong with the places of a window's controls: a control missing, hidden, not
// wholly inside the window, or lying over another of those named.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <string>

namespace ovax::testing {

inline std::string sizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

// The window must be an ancestor of the control, as mapTo requires; findChild ensures that below.
inline QRect placeInWindow(const QWidget* control, const QWidget* window) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
}

inline QStringList layoutFaults(const QWidget& window, const QStringList& names) {
    QStringList faults;
    QList<std::pair<QString, QRect>> places;
    for (const QString& name : names) {
        const auto* control = window.findChild<const QWidget*>(name);
        if (control == nullptr) {
            faults << name + " missing";
            continue;
        }
        // True also before the window itself is shown, provided nothing between hides the control.
        if (!control->isVisibleTo(&window)) {
            faults << name + " hidden";
            continue;
        }
        const QRect place = placeInWindow(control, &window);
        if (place.isEmpty() || !window.rect().contains(place)) {
            faults << QStringLiteral("%1 at %2,%3 %4x%5 not inside the window's %6x%7")
                          .arg(name)
                          .arg(place.x())
                          .arg(place.y())
                          .arg(place.width())
                          .arg(place.height())
                          .arg(window.width())
                          .arg(window.height());
        }
        // Looks only at earlier names, so an overlapping pair is reported once. Neighbours may
        // touch: 60 wide at x 677 ends at 736, clear of one starting at 737.
        for (const auto& [other, otherPlace] : places) {
            if (place.intersects(otherPlace)) {
                faults << name + " lies over " + other;
            }
        }
        places.append({name, place});
    }
    return faults;
}

}  // namespace ovax::testing
