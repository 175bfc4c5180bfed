#pragma once
// Where the program's windows open: vertically centred on the primary screen, leaving
// room for a 43-pixel task bar.

#include <QPoint>
#include <QRect>

namespace ovax::ui {

// (screen height - 43 - windowHeight) / 2, truncated toward zero; 0 without a screen.
int verticallyCentredTop(int windowHeight);

// Where a window whose frame (title bar and borders included) is frame, wanted at wanted,
// goes on a screen whose free area is available: where it was wanted when the whole frame
// fits there; otherwise moved, by as little as it takes, so that as much of it as the area
// can hold lies inside it, its top-left corner always inside: the title bar stays on the
// screen and can be taken with the mouse.
QPoint keptOnScreen(const QPoint& wanted, const QRect& frame, const QRect& available);

}  // namespace ovax::ui
