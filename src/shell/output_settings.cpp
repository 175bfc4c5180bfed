#include "shell/output_settings.h"

#include "audio/output_route.h"
#include "ui/program_settings.h"

namespace ovax::shell {
namespace {

const QString kMainOutputKey = QStringLiteral("output/main");

}  // namespace

QString savedMainOutput() {
    return ui::programSettings().value(kMainOutputKey).toString();
}

void saveMainOutput(const QString& name) {
    QSettings file = ui::programSettings();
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
