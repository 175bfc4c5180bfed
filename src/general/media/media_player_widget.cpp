/*
 * Plays a file or URL in a video area above a transport bar. The bar's signals lead to the same
 * methods that outside callers use, and the player's position, duration and state signals lead
 * back to the bar, so the bar shows what the player does and not what was clicked. hasMedia()
 * guards playing, pausing, seeking and the time getters, which do nothing or return 0 or an empty
 * text without a source. setUrl() waits in an event loop of its own, so other code can run, and
 * even delete the widget, before it returns.
 */
#include "general/media/media_player_widget.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMediaDevices>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <cmath>

#include "general/media/media_loading.h"
#include "general/media/media_transport_bar.h"

namespace ovax::general {

namespace {

// Turns the given text into a URL by the length of its scheme: "/music/a.mp3" has none and
// "C:/a.mp3" has one letter, so both become local files, while "http" is kept as a URL. Relative
// paths are resolved against the working directory, and an empty text gives an empty URL, which
// clears the player's source.
QUrl toUrl(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QUrl url(text);
    // A path of its own, or a Windows-style path whose "scheme" would be a drive letter.
    if (url.scheme().size() < 2) {
        return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    }
    return url;
}

// The sound server's sinks show by their description (what the engine lists) and carry
// their own name as the id; either one names the output.
QAudioDevice outputNamed(const QString& name) {
    if (!name.isEmpty()) {
        for (const QAudioDevice& device : QMediaDevices::audioOutputs()) {
            if (device.description() == name || QString::fromUtf8(device.id()) == name) {
                return device;
            }
        }
    }
    // An empty name, or one that no present output carries, falls back to the system's default
    // output.
    return QMediaDevices::defaultAudioOutput();
}

}  // namespace

void MediaPlayerWidget::setOutputDevice(const QString& name) {
    const QAudioDevice device = outputNamed(name);
    if (output_->device() != device) {
        output_->setDevice(device);
    }
}

MediaPlayerWidget::MediaPlayerWidget(QWidget* parent)
    : QFrame(parent),
      player_(new QMediaPlayer(this)),
      output_(new QAudioOutput(this)),
      video_(new QVideoWidget(this)),
      bar_(new MediaTransportBar(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    video_->setObjectName(QStringLiteral("mediaVideo"));
    QPalette dark = video_->palette();
    dark.setColor(QPalette::Window, Qt::black);
    video_->setPalette(dark);
    video_->setAutoFillBackground(true);
    bar_->setObjectName(QStringLiteral("mediaTransportBar"));
    player_->setAudioOutput(output_);
    player_->setVideoOutput(video_);
    // A double-click on the picture, or F, shows it on the whole screen; Esc leaves.
    video_->setFocusPolicy(Qt::ClickFocus);
    video_->installEventFilter(this);
    bar_->setVolume(volume());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(video_, 1);
    layout->addWidget(bar_);

    // Resuming goes through play() for its hasMedia() check; pausing needs none, since the player
    // is already playing.
    connect(bar_, &MediaTransportBar::playPauseClicked, this, [this] {
        if (player_->playbackState() == QMediaPlayer::PlayingState) {
            player_->pause();
        } else {
            play();
        }
    });
    connect(bar_, &MediaTransportBar::stopClicked, this, &MediaPlayerWidget::stop);
    connect(bar_, &MediaTransportBar::seekRequested, this, &MediaPlayerWidget::setPositionMs);
    connect(bar_, &MediaTransportBar::volumeChanged, this, &MediaPlayerWidget::setVolume);
    connect(player_, &QMediaPlayer::positionChanged, bar_, &MediaTransportBar::setPosition);
    connect(player_, &QMediaPlayer::durationChanged, bar_, &MediaTransportBar::setDuration);
    connect(player_, &QMediaPlayer::playbackStateChanged, bar_,
            [this](QMediaPlayer::PlaybackState state) {
                bar_->setPlaying(state == QMediaPlayer::PlayingState);
            });
}

// Runs while the player, the output and the bar still exist: they are children, deleted only later
// by the QObject base. Signals sent by the stop therefore still find a live bar.
MediaPlayerWidget::~MediaPlayerWidget() {
    release();
}

// Returning true consumes the event, so the video widget never sees it. Esc is taken only in full
// screen; otherwise it passes on to whatever else uses that key.
bool MediaPlayerWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != video_) {
        return QFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        setVideoFullScreen(!video_->isFullScreen());
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::NoModifier) {
            setVideoFullScreen(!video_->isFullScreen());
            return true;
        }
        if (key->key() == Qt::Key_Escape && video_->isFullScreen()) {
            setVideoFullScreen(false);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Gets the keys pressed while the frame has the focus, or that a child such as the bar left
// unused. F only switches on here, because the full-screen picture takes its own keys in
// eventFilter().
void MediaPlayerWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::NoModifier) {
        setVideoFullScreen(true);
        return;
    }
    QFrame::keyPressEvent(event);
}

void MediaPlayerWidget::setVideoFullScreen(bool on) {
    video_->setFullScreen(on);
    // The keys go where the picture is: F and Esc are taken there.
    video_->activateWindow();
    video_->setFocus(Qt::OtherFocusReason);
}

bool MediaPlayerWidget::videoFullScreen() const {
    return video_->isFullScreen();
}

// Keeps the text exactly as given for url(), then stops the old media, loads the new one and
// starts it if autoStart_ is set. The wait lets callers ask for the duration right afterwards.
void MediaPlayerWidget::setUrl(const QString& text) {
    url_ = text;
    player_->stop();
    const QUrl url = toUrl(text);
    // A local file that is not a regular one (a FIFO, a device) would block the pipeline's
    // open: it is not handed over.
    if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()) &&
        !QFileInfo(url.toLocalFile()).isFile()) {
        // Clearing the source leaves url_ set, but the player then reports NoMedia, so hasMedia()
        // is false and play() does nothing.
        player_->setSource(QUrl());
        return;
    }
    player_->setSource(url);
    QPointer<MediaPlayerWidget> self(this);
    waitWhileLoading(*player_);
    // self must be tested first: if the widget was deleted during the wait, reading autoStart_
    // would touch freed memory. After a timeout the status is still LoadingMedia, which hasMedia()
    // accepts, so playback is requested then as well.
    if (self && autoStart_ && hasMedia()) {
        player_->play();
    }
}

// Case does not matter. "full" and "mini" show the same parts and differ only in what uiMode()
// returns; "invisible" hides the widget without stopping playback. An unknown mode changes nothing
// and returns false.
bool MediaPlayerWidget::setUiMode(const QString& mode) {
    const QString m = mode.toLower();
    if (m == QLatin1String("full") || m == QLatin1String("mini")) {
        bar_->show();
        show();
    } else if (m == QLatin1String("none")) {
        bar_->hide();
        show();
    } else if (m == QLatin1String("invisible")) {
        hide();
    } else {
        return false;
    }
    uiMode_ = m;
    return true;
}

void MediaPlayerWidget::play() {
    if (hasMedia()) {
        player_->play();
    }
}

void MediaPlayerWidget::stop() {
    player_->stop();
}

void MediaPlayerWidget::pause() {
    if (hasMedia()) {
        player_->pause();
    }
}

MediaPlayerHost::PlayState MediaPlayerWidget::playState() const {
    switch (player_->playbackState()) {
        case QMediaPlayer::PlayingState:
            return MediaPlayerHost::PlayState::Playing;
        case QMediaPlayer::PausedState:
            return MediaPlayerHost::PlayState::Paused;
        case QMediaPlayer::StoppedState:
            break;
    }
    return MediaPlayerHost::PlayState::Stopped;
}

// Whole seconds, with the rest cut off: 61999 ms gives 61 and shows as "01:01".
QString MediaPlayerWidget::positionText() const {
    return hasMedia() ? mediaTimeText(positionMs() / 1000) : QString();
}

// Media that is still loading counts as present; only an empty url_, NoMedia or InvalidMedia count
// as none.
bool MediaPlayerWidget::hasMedia() const {
    const auto status = player_->mediaStatus();
    return !url_.isEmpty() && status != QMediaPlayer::NoMedia &&
           status != QMediaPlayer::InvalidMedia;
}

qint64 MediaPlayerWidget::positionMs() const {
    return hasMedia() ? player_->position() : 0;
}

void MediaPlayerWidget::setPositionMs(qint64 ms) {
    if (hasMedia()) {
        player_->setPosition(qMax<qint64>(ms, 0));
    }
}

qint64 MediaPlayerWidget::durationMs() const {
    return hasMedia() ? player_->duration() : 0;
}

// Serves both callers and the bar's slider. Handing the value back to the bar causes no loop,
// since the bar blocks its slider's signals while it is set.
void MediaPlayerWidget::setVolume(int percent) {
    const int p = qBound(0, percent, 100);
    output_->setVolume(float(p) / 100.0f);
    bar_->setVolume(p);
}

int MediaPlayerWidget::volume() const {
    // The output keeps a float; every value set is a whole percent, so rounding gives it back.
    return int(std::lround(output_->volume() * 100.0f));
}

void MediaPlayerWidget::release() {
    // The picture on the whole screen is a window of its own, which hiding the component
    // would leave behind.
    if (video_->isFullScreen()) {
        video_->setFullScreen(false);
    }
    // Stopping and then setting an empty source makes the player let go of the file. The widget
    // stays usable, and a later setUrl() loads again.
    player_->stop();
    player_->setSource(QUrl());
    url_.clear();
}

}  // namespace ovax::general
