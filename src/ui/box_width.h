#pragma once
// How wide a message box must be for a window manager to show its title whole.

#include <QFont>
#include <QString>

namespace ovax::ui {

// The title's width in the (bold) title-bar font, with room for the frame's icon and its
// minimise, maximise and close buttons; never below a width in which a box looks like one.
int messageBoxWidthForTitle(const QString& title, const QFont& font);

}  // namespace ovax::ui
