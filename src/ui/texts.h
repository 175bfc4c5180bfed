#pragma once
// Fixed texts and small text rules shared by the player, the editor and the general player.

#include <QString>

namespace ovax::ui {

// The window title; an open show's path follows it directly (it ends with two blanks).
QString ProgramTitle();

// "<documents folder>/ovx 文件": the catalogue and the general playlist live here, and the
// file dialogs start here.
QString DataFolder();

// The text after the last "/" or "\" of a path, or the whole text when it has neither, so
// shows made on Windows still show their song names.
QString FileNameOf(const QString& path);

// The integer a text begins with, read like atoi: blanks, an optional sign, then decimal
// digits; 0 when it does not begin with a number. Saturates instead of overflowing.
int leadingInt(const QString& text);

}  // namespace ovax::ui
