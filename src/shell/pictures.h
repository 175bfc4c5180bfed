#pragma once
// The program's own pictures: the window icon and the banners, rendered from their drawings
// (assets/shell) when the program is built.

#include <QIcon>
#include <QPixmap>

namespace ovax::shell {

QIcon programIcon();
QPixmap topBanner();
QPixmap bottomBanner();

}  // namespace ovax::shell
