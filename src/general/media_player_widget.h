#pragma once
// The component behind MediaPlayerHost: a video area over its own transport bar, playing
// through QMediaPlayer with a QAudioOutput. Owns its player and output.

#include <QFrame>
#include <QMediaPlayer>

class QAudioOutput;
class QVideoWidget;

namespace ovax::general {

class MediaTransportBar;

class MediaPlayerWidget : public QFrame {
    Q_OBJECT
public:
    explicit MediaPlayerWidget(QWidget* parent);
    ~MediaPlayerWidget() override;

    void setUrl(const QString& text);
    QString url() const { return url_; }
    bool setUiMode(const QString& mode);
    QString uiMode() const { return uiMode_; }
    void play();
    void stop();
    bool hasMedia() const;
    qint64 positionMs() const;
    void setPositionMs(qint64 ms);
    qint64 durationMs() const;
    void setVolume(int percent);
    int volume() const;
    void setAutoStart(bool on) { autoStart_ = on; }
    bool autoStart() const { return autoStart_; }
    // Stops and lets go of the media at once; the widget itself goes later.
    void release();

    QMediaPlayer* player() const { return player_; }

private:
    QMediaPlayer* player_;
    QAudioOutput* output_;
    QVideoWidget* video_;
    MediaTransportBar* bar_;
    QString url_;
    QString uiMode_ = QStringLiteral("full");
    bool autoStart_ = true;
};

}  // namespace ovax::general
