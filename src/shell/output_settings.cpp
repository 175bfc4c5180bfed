#include "shell/output_settings.h"

#include <QSettings>

#include "audio/output_route.h"

namespace ovax::shell {
namespace {

const QString kMainOutputKey = QStringLiteral("output/main");

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ovax"),
                     QStringLiteral("ovax-player"));
}

}  // namespace

QString savedMainOutput() {
    return settings().value(kMainOutputKey).toString();
}

void saveMainOutput(const QString& name) {
    QSettings file = settings();
    if (name.isEmpty()) {
        file.remove(kMainOutputKey);
    } else {
        file.setValue(kMainOutputKey, name);
    }
}

void applyOutputChoice(const std::optional<QString>& forThisRun) {
    const QString name = forThisRun ? *forThisRun : savedMainOutput();
    audio::OutputRoute::instance().choose(name.toStdString());
}

}  // namespace ovax::shell
