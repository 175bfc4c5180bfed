#pragma once
// The sound outputs the host chose, kept by name in the program's settings file in the XDG
// config folder ($XDG_CONFIG_HOME/ovax/ovax-player.conf). An empty name is the system
// default.

#include <QString>
#include <optional>

namespace ovax::shell {

QString savedMainOutput();
void saveMainOutput(const QString& name);
// The pre-listen output; empty: none (pre-listen is off).
QString savedPrelistenOutput();
void savePrelistenOutput(const QString& name);

// At start, before anything plays: the engine takes the output given on the command line
// for this run (not saved), else the saved one; and the saved pre-listen output.
void applyOutputChoice(const std::optional<QString>& forThisRun);

}  // namespace ovax::shell
