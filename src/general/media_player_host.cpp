#include "general/media_player_host.h"

#include <algorithm>
#include <cmath>

#include "general/media_player_widget.h"
#include "general/media_transport_bar.h"

namespace ovax::general {

MediaPlayerHost::~MediaPlayerHost() {
    close();
}

QWidget* MediaPlayerHost::create(QWidget* parent, int left, int top, int width, int height,
                                 int /*childId*/) {
    // A second Create would otherwise leave the first component behind, still playing.
    close();
    if (parent == nullptr) {
        return nullptr;
    }
    widget_ = new MediaPlayerWidget(parent);
    widget_->setGeometry(left, top, qMax(width, 0), qMax(height, 0));
    widget_->show();
    return widget_;
}

int MediaPlayerHost::width(std::optional<int> newWidth) {
    if (!widget_) {
        return 0;
    }
    if (newWidth) {
        widget_->resize(qMax(*newWidth, 0), widget_->height());
    }
    return widget_->width();
}

int MediaPlayerHost::height(std::optional<int> newHeight) {
    if (!widget_) {
        return 0;
    }
    if (newHeight) {
        widget_->resize(widget_->width(), qMax(*newHeight, 0));
    }
    return widget_->height();
}

void MediaPlayerHost::close() {
    if (!widget_) {
        return;
    }
    widget_->release();
    widget_->hide();
    widget_->deleteLater();
    widget_.clear();
}

QString MediaPlayerHost::url(std::optional<QString> path) {
    if (!widget_) {
        return {};
    }
    if (path) {
        widget_->setUrl(*path);
        if (!widget_) {
            return {};
        }
    }
    return widget_->url();
}

QString MediaPlayerHost::uiMode(std::optional<QString> mode) {
    if (!widget_) {
        return {};
    }
    if (mode) {
        widget_->setUiMode(*mode);
    }
    return widget_->uiMode();
}

void MediaPlayerHost::play() {
    if (widget_) {
        widget_->play();
    }
}

void MediaPlayerHost::stop() {
    if (widget_) {
        widget_->stop();
    }
}

void MediaPlayerHost::pause() {
    if (widget_ && widget_->hasMedia()) {
        widget_->player()->pause();
    }
}

MediaPlayerHost::PlayState MediaPlayerHost::playState() const {
    if (!widget_) {
        return PlayState::Stopped;
    }
    switch (widget_->player()->playbackState()) {
        case QMediaPlayer::PlayingState:
            return PlayState::Playing;
        case QMediaPlayer::PausedState:
            return PlayState::Paused;
        case QMediaPlayer::StoppedState:
            break;
    }
    return PlayState::Stopped;
}

QString MediaPlayerHost::positionText() {
    if (!widget_ || !widget_->hasMedia()) {
        return {};
    }
    return mediaTimeText(widget_->positionMs() / 1000);
}

double MediaPlayerHost::position(std::optional<double> seconds) {
    if (!widget_) {
        return 0.0;
    }
    if (seconds && std::isfinite(*seconds)) {
        // Bounded so that the conversion to milliseconds cannot overflow.
        widget_->setPositionMs(qint64(std::clamp(*seconds, 0.0, 1e9) * 1000.0));
    }
    return double(widget_->positionMs()) / 1000.0;
}

int MediaPlayerHost::duration() {
    return widget_ ? int(widget_->durationMs() / 1000) : 0;
}

int MediaPlayerHost::volume(std::optional<int> percent) {
    if (!widget_) {
        return 0;
    }
    if (percent) {
        widget_->setVolume(*percent);
    }
    return widget_->volume();
}

bool MediaPlayerHost::autoStart(std::optional<bool> on) {
    if (!widget_) {
        return false;
    }
    if (on) {
        widget_->setAutoStart(*on);
    }
    return widget_->autoStart();
}

QWidget* MediaPlayerHost::window() const {
    return widget_;
}

}  // namespace ovax::general
