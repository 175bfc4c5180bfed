#pragma once
// The media component's own transport bar: play/pause, stop, a seek slider, the position
// as mm:ss and a volume slider. It only says what the user asked for; the host feeds
// the player's state back through the setters.

#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace ovax::general {

class MediaTransportBar : public QWidget {
    Q_OBJECT
public:
    explicit MediaTransportBar(QWidget* parent = nullptr);

    void setPlaying(bool playing);
    void setDuration(qint64 ms);
    void setPosition(qint64 ms);
    void setVolume(int percent);

signals:
    void playPauseClicked();
    void stopClicked();
    void seekRequested(qint64 ms);
    void volumeChanged(int percent);

private:
    QToolButton* playPauseButton_;
    QToolButton* stopButton_;
    QSlider* seekSlider_;
    QLabel* positionLabel_;
    QSlider* volumeSlider_;
};

// mm:ss of whole seconds: two-digit minutes (more digits from 100 minutes on).
QString mediaTimeText(qint64 seconds);

}  // namespace ovax::general
