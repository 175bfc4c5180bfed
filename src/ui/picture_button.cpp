/*
 * Keeps a list of icons and shows one at a time, scaled to the button.
 */
#include "ui/picture_button.h"

#include <QResizeEvent>

namespace ovax::ui {

PictureButton::PictureButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::NoFocus);
}

void PictureButton::addFace(const QIcon& picture) {
    faces_.append(picture);
    // face_ starts at 0, so showing the first picture keeps face() true to the screen.
    if (faces_.size() == 1) {
        setIcon(picture);
    }
}

void PictureButton::setFace(int index) {
    // An index without a picture leaves the present face standing.
    if (index < 0 || index >= faces_.size()) {
        return;
    }
    face_ = index;
    setIcon(faces_[index]);
}

void PictureButton::resizeEvent(QResizeEvent* event) {
    QToolButton::resizeEvent(event);
    // A 100 by 40 button gets a 34-pixel icon; 8 is the least.
    const int side = std::max(8, std::min(event->size().width(), event->size().height()) - 6);
    setIconSize(QSize(side, side));
}

}  // namespace ovax::ui
