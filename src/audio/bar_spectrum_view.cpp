/*
 * Keeps the last frame painted by AudioChannel::DrawSpectrum and shows it over black, so a repaint
 * needs no channel.
 */
#include "audio/bar_spectrum_view.h"

#include <QPainter>

#include "audio/audio_channel.h"

namespace ovax::audio {

SpectrumView::SpectrumView(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the widget first, so paintEvent must cover all of it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SpectrumView::draw(AudioChannel& channel, int barWidth, int gap, int fall, int hold) {
    QImage image(size(), QImage::Format_RGB32);
    const int width = channel.DrawSpectrum(image, barWidth, gap, fall, hold);
    frame_ = std::move(image);
    // DrawSpectrum may ask for a narrower control; the next frame then takes that size.
    if (width != this->width()) {
        resize(width, height());
    }
    update();
}

void SpectrumView::setBlack() {
    frame_ = QImage();
    update();
}

void SpectrumView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        painter.drawImage(0, 0, frame_);
    }
}

}  // namespace ovax::audio
