/*
 * Builds a new QSettings per call, directly in the caller, as QSettings cannot be copied.
 */
#include "ui/program_settings.h"

namespace ovax::ui {

QSettings programSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ovax"),
                     QStringLiteral("ovax-player"));
}

}  // namespace ovax::ui
