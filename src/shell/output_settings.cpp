#include "shell/output_settings.h"

#include <QSettings>

#include "audio/output_route.h"

namespace ovax::shell {
namespace {

const QString kMainOutputKey = QStringLiteral("output/main");
const QString kPrelistenOutputKey = QStringLiteral("output/prelisten");

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ovax"),
                     QStringLiteral("ovax-player"));
}

void saveOutput(const QString& key, const QString& name) {
    QSettings file = settings();
    if (name.isEmpty()) {
        file.remove(key);
    } else {
        file.setValue(key, name);
    }
}

}  // namespace

QString savedMainOutput() {
    return settings().value(kMainOutputKey).toString();
}

void saveMainOutput(const QString& name) {
    saveOutput(kMainOutputKey, name);
}

QString savedPrelistenOutput() {
    return settings().value(kPrelistenOutputKey).toString();
}

void savePrelistenOutput(const QString& name) {
    saveOutput(kPrelistenOutputKey, name);
}

void applyOutputChoice(const std::optional<QString>& forThisRun) {
    const QString name = forThisRun ? *forThisRun : savedMainOutput();
    audio::OutputRoute::instance().choose(name.toStdString());
    audio::OutputRoute::of(audio::OutputRole::Prelisten)
        .choose(savedPrelistenOutput().toStdString());
}

}  // namespace ovax::shell
