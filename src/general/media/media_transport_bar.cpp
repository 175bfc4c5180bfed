/*
 * Turns clicks and slider moves into signals and shows whatever state the setters pass in; a click
 * on play changes nothing here until setPlaying is called. Times cross the interface in
 * milliseconds, while the seek slider counts whole seconds. The duration has to be set before a
 * position can show on the slider, which clamps values to its range.
 */
#include "general/media/media_transport_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "ui/seek_slider.h"

namespace ovax::general {

// Negative input counts as 0. Minutes are never folded into hours: 3725 gives "62:05".
QString mediaTimeText(qint64 seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    return QString::asprintf("%02lld:%02lld", seconds / 60, seconds % 60);
}

MediaTransportBar::MediaTransportBar(QWidget* parent)
    : QWidget(parent),
      playPauseButton_(new QToolButton(this)),
      stopButton_(new QToolButton(this)),
      seekSlider_(new ui::SeekSlider(this)),
      positionLabel_(new QLabel(mediaTimeText(0), this)),
      volumeSlider_(new QSlider(Qt::Horizontal, this)) {
    playPauseButton_->setObjectName(QStringLiteral("mediaPlayPause"));
    stopButton_->setObjectName(QStringLiteral("mediaStop"));
    seekSlider_->setObjectName(QStringLiteral("mediaSeek"));
    positionLabel_->setObjectName(QStringLiteral("mediaPosition"));
    volumeSlider_->setObjectName(QStringLiteral("mediaVolume"));
    stopButton_->setAccessibleName(tr("停止"));
    seekSlider_->setAccessibleName(tr("播放进度"));
    positionLabel_->setAccessibleDescription(tr("播放位置"));
    volumeSlider_->setAccessibleName(tr("音量"));

    stopButton_->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    setPlaying(false);
    // Until setDuration gives a length, the handle cannot leave 0.
    seekSlider_->setRange(0, 0);
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setMaximumWidth(60);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    layout->addWidget(playPauseButton_);
    layout->addWidget(stopButton_);
    layout->addWidget(seekSlider_, 1);
    layout->addWidget(positionLabel_);
    layout->addWidget(volumeSlider_);

    connect(playPauseButton_, &QToolButton::clicked, this, &MediaTransportBar::playPauseClicked);
    connect(stopButton_, &QToolButton::clicked, this, &MediaTransportBar::stopClicked);
    // Seek only where the user lets go (or clicks the groove), not on every step of a drag.
    connect(seekSlider_, &QSlider::sliderReleased, this,
            [this] { emit seekRequested(qint64(seekSlider_->value()) * 1000); });
    // Qt emits this after moving sliderPosition but before updating value, so value() would still
    // give the old place here. Drag steps arrive as SliderMove and are left to the release
    // handler.
    connect(seekSlider_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove) {
            emit seekRequested(qint64(seekSlider_->sliderPosition()) * 1000);
        }
    });
    connect(volumeSlider_, &QSlider::valueChanged, this, &MediaTransportBar::volumeChanged);
}

void MediaTransportBar::setPlaying(bool playing) {
    // The button shows what a click would do, not the current state.
    playPauseButton_->setIcon(
        style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPauseButton_->setAccessibleName(playing ? tr("暂停") : tr("播放"));
}

void MediaTransportBar::setDuration(qint64 ms) {
    seekSlider_->setRange(0, int(qMax<qint64>(ms, 0) / 1000));
}

void MediaTransportBar::setPosition(qint64 ms) {
    // During a drag the handle stays with the user, while the label goes on following the player.
    if (!seekSlider_->isSliderDown()) {
        QSignalBlocker block(seekSlider_);
        seekSlider_->setValue(int(ms / 1000));
    }
    positionLabel_->setText(mediaTimeText(ms / 1000));
}

void MediaTransportBar::setVolume(int percent) {
    // Without the block, a volume set by the host would come back as volumeChanged, as if the user
    // had moved the slider.
    QSignalBlocker block(volumeSlider_);
    volumeSlider_->setValue(percent);
}

}  // namespace ovax::general
