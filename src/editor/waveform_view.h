#pragma once
// The row editor's picture of the song: its peaks (left channel above, right below), the
// part that will play between the start and end points brighter and as high as the song
// volume, the fades as ramps, the preview's position as a line and a time scale in mm:ss.
// The start and end markers are dragged with the mouse; a click elsewhere asks the preview
// to go there. Ctrl+wheel zooms around the pointer, the wheel scrolls, a double-click shows
// the whole song. The peaks come from a worker (audio::PeakJob) and are drawn as they come.

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "audio/peaks.h"

namespace ovax::editor {

// A stored time text (mm:ss) in whole seconds, read as the player reads it.
int StoredSeconds(const QString& text);

class WaveformView : public QWidget {
    Q_OBJECT
public:
    explicit WaveformView(QWidget* parent = nullptr);
    ~WaveformView() override;

    // Starts reading the peaks of path; what was shown goes.
    void load(const QString& path);
    // How long an open may take before the view says that the song does not answer.
    void setOpenTimeLimit(int ms) { openLimitMs_ = ms; }

    // The row's settings as the boxes hold them: points in whole seconds (an end of 0 is
    // the song's end), fades in milliseconds, the song volume in percent.
    void setStartSeconds(int seconds);
    void setEndSeconds(int seconds);
    void setFades(int inMs, int outMs);
    void setVolume(int percent);
    // Asked every 50 ms while the view is shown: the preview's position in seconds.
    void setPositionSource(std::function<double()> source);

    void showWholeSong();

    bool complete() const { return state_ == audio::PeakJob::State::Done; }
    bool fromCache() const { return fromCache_; }
    QString sentence() const;  // what stands instead of the peaks, or empty
    // Between seconds of the song and the view's columns.
    int xAt(double seconds) const;
    double secondsAt(int x) const;
    QColor waveColour(bool played) const;

signals:
    // A marker dragged, in whole seconds as the boxes store them.
    void startDragged(int seconds);
    void endDragged(int seconds);
    void seekRequested(double seconds);
    void peaksArrived();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class Drag { None, Start, End, Click };

    void takePeaks();
    double songFrames() const;
    double startFrame() const;
    double endFrame() const;
    double gainAt(double frame) const;
    double frameAtX(double x) const;
    double xAtFrame(double frame) const;
    void setView(double first, double span);
    int scaleHeight() const;
    void paintLane(QPainter& painter, const QRect& lane, bool left) const;
    void paintEnvelope(QPainter& painter, const QRect& lane) const;
    void paintScale(QPainter& painter, const QRect& strip) const;
    void paintMarker(QPainter& painter, double frame, int bottom) const;
    Drag markerNear(int x) const;

    std::shared_ptr<audio::PeakJob> job_;
    QTimer poll_;
    QTimer positionPoll_;
    std::function<double()> positionSource_;
    qint64 loadStartedMs_ = 0;
    int openLimitMs_ = 4000;
    bool timedOut_ = false;
    bool hasSong_ = false;

    audio::PeakJob::State state_ = audio::PeakJob::State::Opening;
    bool fromCache_ = false;
    int framesPerBucket_ = audio::kPeakFramesPerBucket;
    std::int64_t expectedFrames_ = -1;
    std::vector<audio::PeakBucket> buckets_;

    int startSeconds_ = 0;
    int endSeconds_ = 0;
    int fadeInMs_ = 0;
    int fadeOutMs_ = 0;
    int volume_ = 100;
    double position_ = -1.0;  // seconds

    bool whole_ = true;  // the view follows the whole song
    double viewFirst_ = 0.0;
    double viewSpan_ = 1.0;  // frames

    Drag drag_ = Drag::None;
    double dragFrame_ = 0.0;
    int pressX_ = 0;
};

}  // namespace ovax::editor
