#include "ui/box_width.h"

#include <QFontMetrics>
#include <algorithm>

namespace ovax::ui {
namespace {

// The icon and three buttons of a title bar (openbox, xfwm4, KWin: 100 to 130 pixels).
constexpr int kFrameButtons = 130;
constexpr int kNarrowest = 240;

}  // namespace

int messageBoxWidthForTitle(const QString& title, const QFont& font) {
    QFont titleFont = font;
    titleFont.setBold(true);
    // Title-bar fonts run a little larger than the program's own.
    const int text = QFontMetrics(titleFont).horizontalAdvance(title) * 5 / 4;
    return std::max(kNarrowest, text + kFrameButtons);
}

}  // namespace ovax::ui
