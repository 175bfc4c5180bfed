#pragma once
// The component behind MediaPlayerHost: a video area over its own transport bar, playing
// through QMediaPlayer with a QAudioOutput. Owns its player and output.

#include <QFrame>
#include <QMediaPlayer>

#include "general/media_component.h"

class QAudioOutput;
class QVideoWidget;

namespace ovax::general {

class MediaTransportBar;

class MediaPlayerWidget : public QFrame, public MediaComponent {
    Q_OBJECT
public:
    explicit MediaPlayerWidget(QWidget* parent);
    ~MediaPlayerWidget() override;

    QWidget* widget() override { return this; }
    void setUrl(const QString& text) override;
    QString url() const override { return url_; }
    bool setUiMode(const QString& mode) override;
    QString uiMode() const override { return uiMode_; }
    void play() override;
    void stop() override;
    void pause() override;
    MediaPlayerHost::PlayState playState() const override;
    QString positionText() const override;
    qint64 positionMs() const override;
    void setPositionMs(qint64 ms) override;
    qint64 durationMs() const override;
    void setVolume(int percent) override;
    int volume() const override;
    void setOutputDevice(const QString& name) override;
    void setAutoStart(bool on) override { autoStart_ = on; }
    bool autoStart() const override { return autoStart_; }
    void release() override;
    // The picture alone on the whole screen, or back in its place.
    void setVideoFullScreen(bool on);
    bool videoFullScreen() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool hasMedia() const;

    QMediaPlayer* player_;
    QAudioOutput* output_;
    QVideoWidget* video_;
    MediaTransportBar* bar_;
    QString url_;
    QString uiMode_ = QStringLiteral("full");
    bool autoStart_ = true;
};

}  // namespace ovax::general
