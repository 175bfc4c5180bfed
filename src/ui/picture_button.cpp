/*
 * Hands the chosen icon to QToolButton to draw, scales it with the button and paints the focus
 * ring over the result.
 */
#include "ui/picture_button.h"

#include <QPainter>
#include <QResizeEvent>

namespace ovax::ui {

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::addFace(const QIcon& picture) {
    faces_.append(picture);
    if (faces_.size() == 1) {
        setIcon(picture);
    }
}

void PictureButton::setFace(int index) {
    if (index < 0 || index >= faces_.size()) {
        return;
    }
    face_ = index;
    setIcon(faces_[index]);
}

void PictureButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    // A 40 by 30 button gets a 24-pixel icon; under 14 pixels the floor of 8 takes over.
    const int side = std::max(8, std::min(event->size().width(), event->size().height()) - 6);
    setIconSize(QSize(side, side));
}

void PictureButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    // Drawn by the button itself: not every style marks the focus of a flat tool button.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight), kFocusRingWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen straddles the edge it follows: moved in by half its width, here 1 pixel, the ring
    // stays whole inside the button.
    const int inset = kFocusRingWidth / 2;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

}  // namespace ovax::ui
