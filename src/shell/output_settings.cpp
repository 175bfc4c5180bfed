/*
 * Keeps one settings key for each of the two outputs and feeds the names to the engine's routes at
 * start.
 */
#include "shell/output_settings.h"

#include "audio/output_route.h"
#include "ui/program_settings.h"

namespace ovax::shell {
namespace {

const QString kMainOutputKey = QStringLiteral("output/main");
const QString kPrelistenOutputKey = QStringLiteral("output/prelisten");

// An empty name removes the key, and a missing key reads back as an empty string, so the empty
// choice survives a restart.
void saveOutput(const QString& key, const QString& name) {
    QSettings file = ui::programSettings();
    if (name.isEmpty()) {
        file.remove(key);
    } else {
        file.setValue(key, name);
    }
}

}  // namespace

QString savedMainOutput() {
    return ui::programSettings().value(kMainOutputKey).toString();
}

void saveMainOutput(const QString& name) {
    saveOutput(kMainOutputKey, name);
}

QString savedPrelistenOutput() {
    return ui::programSettings().value(kPrelistenOutputKey).toString();
}

void savePrelistenOutput(const QString& name) {
    saveOutput(kPrelistenOutputKey, name);
}

// A forThisRun that is present but empty still wins over the saved name and gives the system
// default; only nullopt falls back to the settings.
void applyOutputChoice(const std::optional<QString>& forThisRun) {
    const QString name = forThisRun ? *forThisRun : savedMainOutput();
    audio::OutputRoute::instance().choose(name.toStdString());
    audio::OutputRoute::of(audio::OutputRole::Prelisten)
        .choose(savedPrelistenOutput().toStdString());
}

}  // namespace ovax::shell
