#pragma once
// Shows the bar spectrum of a channel: each draw() paints one frame off-screen and shows
// it whole; setBlack() erases it.

#include <QImage>
#include <QWidget>

namespace ovax::audio {

class AudioChannel;

class SpectrumView : public QWidget {
    Q_OBJECT
public:
    explicit SpectrumView(QWidget* parent = nullptr);

    // One tick of the display: channel.DrawSpectrum into a frame of this control's size.
    void draw(AudioChannel& channel, int barWidth, int gap, int fall, int hold);
    // The background set to black: the last frame is gone.
    void setBlack();
    const QImage& frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
};

}  // namespace ovax::audio
