#include "shell/pictures.h"

#include "shell/language.h"

namespace ovax::shell {

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        icon.addFile(QStringLiteral(":/shell/icon-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

QPixmap topBanner() {
    // Its line under the name is in the program's language.
    return QPixmap(currentLanguage() == Language::English
                       ? QStringLiteral(":/shell/banner-top-en.png")
                       : QStringLiteral(":/shell/banner-top.png"));
}

QPixmap bottomBanner() {
    return QPixmap(QStringLiteral(":/shell/banner-bottom.png"));
}

}  // namespace ovax::shell
