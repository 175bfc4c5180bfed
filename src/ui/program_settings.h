#pragma once
// The program's settings file in the XDG config folder ($XDG_CONFIG_HOME/ovax/ovax-player.conf):
// only what the shows and the playlist do not hold, such as the chosen outputs and the
// folders the file dialogs last used.

#include <QSettings>

namespace ovax::ui {

QSettings programSettings();

}  // namespace ovax::ui
