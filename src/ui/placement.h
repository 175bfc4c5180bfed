#pragma once
// Where the program's windows open: vertically centred on the primary screen, leaving
// room for a 43-pixel task bar.

namespace ovax::ui {

// (screen height - 43 - windowHeight) / 2, truncated toward zero; 0 without a screen.
int verticallyCentredTop(int windowHeight);

}  // namespace ovax::ui
