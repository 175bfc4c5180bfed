/*
 * Holds at most one placed component and one hidden spare, each as a raw pointer beside a QPointer
 * to its widget. The parent window may destroy the widget at any time; the QPointer then turns
 * null, and live() no longer hands out the component. Operations therefore go through live() or
 * test widget_ first. create takes over the spare that prepare made for the same parent, or makes
 * a new component.
 */
#include "general/media_player_host.h"

#include <algorithm>
#include <cmath>

#include "general/media_component.h"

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
    // A spare serves only the parent it was made for; for another one it is discarded and a
    // component is made afresh.
    if (spareWidget_ && spareWidget_->parentWidget() == parent) {
        component_ = spare_;
        widget_ = spareWidget_;
    } else {
        if (spareWidget_) {
            spareWidget_->deleteLater();
        }
        const MediaLibrary* library = mediaLibrary();
        if (library == nullptr) {
            return nullptr;
        }
        component_ = library->makeComponent(parent);
        widget_ = component_->widget();
    }
    // The spare is now the placed component; forgetting it here keeps it from being placed twice.
    spareWidget_.clear();
    spare_ = nullptr;
    widget_->setGeometry(left, top, qMax(width, 0), qMax(height, 0));
    widget_->show();
    applyOutput();
    return widget_;
}

void MediaPlayerHost::prepare(QWidget* parent) {
    if (parent == nullptr || live() || spareWidget_) {
        return;
    }
    const MediaLibrary* library = mediaLibrary();
    if (library == nullptr) {
        return;
    }
    spare_ = library->makeComponent(parent);
    spareWidget_ = spare_->widget();
    // An explicit hide also keeps the widget hidden when its parent is shown later.
    spareWidget_->hide();
}

QString MediaPlayerHost::outputName() const {
    using audio::OutputRole;
    using audio::OutputRoute;
    std::string name = OutputRoute::of(output_).chosen();
    // With no choice for the main output either, the name stays empty and means the system
    // default.
    if (name.empty() && output_ == OutputRole::Prelisten) {
        name = OutputRoute::of(OutputRole::Main).chosen();
    }
    return QString::fromStdString(name);
}

void MediaPlayerHost::applyOutput() {
    if (live()) {
        live()->setOutputDevice(outputName());
    }
}

int MediaPlayerHost::width(std::optional<int> newWidth) {
    if (!widget_) {
        return 0;
    }
    if (newWidth) {
        widget_->resize(qMax(*newWidth, 0), widget_->height());
    }
    // Read back after the resize, since the widget's own size limits may have changed the
    // requested value.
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
    MediaComponent* component = live();
    if (component == nullptr) {
        return;
    }
    // Release comes first, while the widget still exists. Its deletion waits for the event loop,
    // but clearing widget_ makes live() null at once, so later calls find no component. A prepared
    // spare is left alone.
    component->release();
    widget_->hide();
    widget_->deleteLater();
    widget_.clear();
    component_ = nullptr;
}

QString MediaPlayerHost::url(std::optional<QString> path) {
    if (!live()) {
        return {};
    }
    if (path) {
        // Set before the media, so that the new one opens on the output chosen now.
        applyOutput();
        live()->setUrl(*path);
        if (!live()) {  // the parent window went while the media opened
            return {};
        }
    }
    return live()->url();
}

QString MediaPlayerHost::uiMode(std::optional<QString> mode) {
    if (!live()) {
        return {};
    }
    if (mode) {
        live()->setUiMode(*mode);
    }
    return live()->uiMode();
}

void MediaPlayerHost::play() {
    if (live()) {
        live()->play();
    }
}

void MediaPlayerHost::stop() {
    if (live()) {
        live()->stop();
    }
}

void MediaPlayerHost::pause() {
    if (live()) {
        live()->pause();
    }
}

MediaPlayerHost::PlayState MediaPlayerHost::playState() const {
    return live() ? live()->playState() : PlayState::Stopped;
}

QString MediaPlayerHost::positionText() {
    return live() ? live()->positionText() : QString();
}

double MediaPlayerHost::position(std::optional<double> seconds) {
    if (!live()) {
        return 0.0;
    }
    // NaN and infinity are ignored and leave the position as it is. Otherwise 2.5 becomes 2500 ms,
    // -3 becomes 0, and the upper bound gives 1e12 ms, which fits a qint64.
    if (seconds && std::isfinite(*seconds)) {
        // Bounded so that the conversion to milliseconds cannot overflow.
        live()->setPositionMs(qint64(std::clamp(*seconds, 0.0, 1e9) * 1000.0));
    }
    return double(live()->positionMs()) / 1000.0;
}

int MediaPlayerHost::duration() {
    // 61999 ms gives 61, whereas position keeps the fraction.
    return live() ? int(live()->durationMs() / 1000) : 0;
}

int MediaPlayerHost::volume(std::optional<int> percent) {
    if (!live()) {
        return 0;
    }
    if (percent) {
        live()->setVolume(*percent);
    }
    // Returns what the component holds after the write, which need not be the number passed in.
    return live()->volume();
}

bool MediaPlayerHost::autoStart(std::optional<bool> on) {
    if (!live()) {
        return false;
    }
    if (on) {
        live()->setAutoStart(*on);
    }
    return live()->autoStart();
}

QWidget* MediaPlayerHost::window() const {
    return widget_;
}

}  // namespace ovax::general
