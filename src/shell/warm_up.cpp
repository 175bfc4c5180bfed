/*
 * Triggers one-time library loading early: fontconfig's set-up, and a picture decoded then
 * discarded.
 */
#include "shell/warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QImage>

namespace ovax::shell {

void warmUpFonts() {
    FcInit();
}

void warmUpPictures() {
    QImage(QStringLiteral(":/shell/banner-top.png"));
}

}  // namespace ovax::shell
