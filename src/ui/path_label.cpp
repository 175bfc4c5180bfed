/*
 * Draws a path cut to fit, working the cut out afresh at each paint, so a resize or new text
 * leaves no stale copy.
 */
#include "ui/path_label.h"

#include <QPainter>
#include <QStyle>

namespace ovax::ui {

QString PathLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void PathLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

}  // namespace ovax::ui
