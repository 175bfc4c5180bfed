#pragma once
// A horizontal slider for a place in a song: a press in its groove puts the handle at the
// pressed place at once and takes hold of it there, as every media player does, so that
// letting go seeks to that place exactly like a drag let go. Qt's own slider moves one page
// step towards the press instead. Header only: the media component, a library of its own,
// uses it too.

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace ovax::ui {

class SeekSlider : public QSlider {
public:
    explicit SeekSlider(QWidget* parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

    // The value under x (widget coordinates), the handle's centre put there.
    int valueAt(int x) const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect groove =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const int span = groove.width() - handle.width();
        const int offset = x - groove.x() - handle.width() / 2;
        return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, std::max(span, 1),
                                               option.upsideDown);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && isEnabled() && maximum() > minimum()) {
            QStyleOptionSlider option;
            initStyleOption(&option);
            const QStyle::SubControl hit = style()->hitTestComplexControl(
                QStyle::CC_Slider, &option, event->position().toPoint(), this);
            if (hit != QStyle::SC_SliderHandle) {
                setSliderPosition(valueAt(event->position().toPoint().x()));
            }
        }
        // The handle now lies under the press: Qt's slider takes hold of it.
        QSlider::mousePressEvent(event);
    }
};

}  // namespace ovax::ui
