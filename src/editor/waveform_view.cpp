/*
 * Gathers a song's peaks from a background job and paints them, and turns mouse and wheel input
 * into marker, seek and zoom changes. load() starts the job and a timer; takePeaks() runs on that
 * timer, appends what has arrived to buckets_ and asks for a repaint. Geometry is kept in song
 * frames, and frameAtX() and xAtFrame() convert to columns through the current view. The two
 * markers count in stored seconds, while the position line and the time scale use real seconds at
 * kRate. A dragged marker is only announced by signal; its new value takes hold when it comes back
 * through a setter.
 */
#include "editor/waveform_view.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "audio/audio_channel.h"
#include "audio/decoder.h"
#include "ui/texts.h"

namespace ovax::editor {
namespace {

constexpr int kPollMs = 15;
constexpr int kPositionPollMs = 50;
constexpr int kGrab = 5;       // pixels either side of a marker that take it
constexpr int kClickSlop = 4;  // a press that moves less is a click
constexpr double kRate = audio::kOutputRate;
// A stored second is BYTES_PER_SECOND bytes of the stream, 4 bytes a frame: the player
// starts a row's 起点 and ends its 终点 there, a little after the whole second of the song.
constexpr double kFramesPerStoredSecond = audio::BYTES_PER_SECOND / 4.0;

// Blends linearly: a share of 0 gives a, a share of 1 gives b. The result is opaque whatever the
// alpha of the two.
QColor mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

QString timeText(int seconds) {
    return QString::fromStdString(audio::TimeText(seconds));
}

}  // namespace

int StoredSeconds(const QString& text) {
    // The last two characters are the seconds, and the minutes are what stands before the
    // separator: "123:45" has 6 characters, so 3 are minutes and the result is 123 * 60 + 45 =
    // 7425.
    const qsizetype minuteChars = std::max<qsizetype>(2, text.size() - 3);
    const qint64 seconds =
        qint64{ui::leadingInt(text.left(minuteChars))} * 60 + ui::leadingInt(text.right(2));
    // The sum is made in 64 bits and limited here, so a huge minute count cannot overflow the int.
    return int(std::clamp<qint64>(seconds, 0, 1'000'000'000));
}

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("波形"));
    // Without tracking, move events come only with a button held, and the cursor could not change
    // when the mouse merely passes over a marker.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("拖动起点和终点标记可改起点和终点；单击试听该处；Ctrl+滚轮缩放，滚轮平移，"
                  "双击显示整首歌曲。"));
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, &WaveformView::takePeaks);
    positionPoll_.setInterval(kPositionPollMs);
    connect(&positionPoll_, &QTimer::timeout, this, [this] {
        // The timer goes on while the view is hidden, but the source is not asked then.
        if (!positionSource_ || !isVisible()) {
            return;
        }
        const double now = positionSource_();
        if (now != position_) {
            position_ = now;
            update();
        }
    });
}

WaveformView::~WaveformView() {
    if (job_) {
        job_->cancel();
    }
}

void WaveformView::load(const QString& path) {
    // The old job is cancelled and dropped before the buckets are cleared, so takePeaks() cannot
    // mix peaks of two songs. The points, fades and volume stay; they belong to the row and have
    // setters of their own.
    if (job_) {
        job_->cancel();
    }
    job_.reset();
    buckets_.clear();
    state_ = audio::PeakJob::State::Opening;
    fromCache_ = false;
    timedOut_ = false;
    expectedFrames_ = -1;
    whole_ = true;
    hasSong_ = !path.isEmpty();
    if (hasSong_) {
        job_ = audio::PeakJob::start(path.toStdString());
        loadStartedMs_ = QDateTime::currentMSecsSinceEpoch();
        poll_.start();
    } else {
        poll_.stop();
    }
    update();
}

// Runs on the poll timer from load() until the job is done or has failed, then stops the timer and
// releases the job. The buckets taken are appended, so their order is their place in the song:
// bucket i begins at frame i * framesPerBucket_.
void WaveformView::takePeaks() {
    if (!job_) {
        poll_.stop();
        return;
    }
    audio::PeakJob::Progress progress = job_->take();
    // Compared before state_ is overwritten below, so that a change of state without new buckets
    // still repaints and is announced.
    const bool changed = !progress.buckets.empty() || progress.state != state_;
    state_ = progress.state;
    fromCache_ = progress.fromCache;
    framesPerBucket_ = progress.framesPerBucket;
    expectedFrames_ = progress.expectedFrames;
    buckets_.insert(buckets_.end(), progress.buckets.begin(), progress.buckets.end());
    if (state_ == audio::PeakJob::State::Done || state_ == audio::PeakJob::State::Failed) {
        poll_.stop();
        job_.reset();
    }
    // An open that blocks is waited for on its thread only; the view says so meanwhile and
    // still takes the peaks should the disk answer later.
    if (state_ == audio::PeakJob::State::Opening && !timedOut_ &&
        QDateTime::currentMSecsSinceEpoch() - loadStartedMs_ >= openLimitMs_) {
        timedOut_ = true;
        update();
    }
    if (changed) {
        update();
        emit peaksArrived();
    }
}

QString WaveformView::sentence() const {
    // Asked first, because load() with an empty path leaves state_ at Opening and the view would
    // otherwise claim to be reading.
    if (!hasSong_) {
        return tr("这一行没有歌曲。");
    }
    switch (state_) {
    case audio::PeakJob::State::Failed:
        return tr("这首歌曲无法解码，没有波形。");
    case audio::PeakJob::State::Opening:
        return timedOut_ ? tr("这首歌曲打不开：它所在的磁盘没有回答。") : tr("正在读取波形……");
    default:
        return {};
    }
}

// The setters only store a limited value and repaint. They emit nothing, so a box that answers
// startDragged by calling this does not start a loop.
void WaveformView::setStartSeconds(int seconds) {
    startSeconds_ = std::max(0, seconds);
    update();
}
void WaveformView::setEndSeconds(int seconds) {
    endSeconds_ = std::max(0, seconds);
    update();
}
void WaveformView::setFades(int inMs, int outMs) {
    fadeInMs_ = std::max(0, inMs);
    fadeOutMs_ = std::max(0, outMs);
    update();
}
void WaveformView::setVolume(int percent) {
    // The limit keeps gainAt() between 0 and 1, so neither the waves nor the level line leave
    // their lane.
    volume_ = std::clamp(percent, 0, 100);
    update();
}

// An empty function ends the polling; the last known position stays drawn.
void WaveformView::setPositionSource(std::function<double()> source) {
    positionSource_ = std::move(source);
    if (positionSource_) {
        positionPoll_.start();
    } else {
        positionPoll_.stop();
    }
}

// The song's length in frames, at least 1 because it serves as a divisor. Once the job is done the
// expected length wins if there is one. Before that the larger of expected and decoded counts, so
// peaks beyond a low estimate still fit; with no estimate (-1) the length grows as buckets arrive.
double WaveformView::songFrames() const {
    const double decoded = double(buckets_.size()) * framesPerBucket_;
    if (state_ == audio::PeakJob::State::Done) {
        return std::max(1.0, expectedFrames_ > 0 ? double(expectedFrames_) : decoded);
    }
    return std::max({1.0, double(expectedFrames_), decoded});
}

double WaveformView::startFrame() const {
    // While this marker is dragged it follows the mouse frame by frame instead of jumping between
    // stored seconds.
    const double at = drag_ == Drag::Start ? dragFrame_ : startSeconds_ * kFramesPerStoredSecond;
    return std::min(at, songFrames());
}

double WaveformView::endFrame() const {
    if (drag_ == Drag::End) {
        return dragFrame_;
    }
    // A stored end of 0 stands for the song's end, and a point past the end is drawn at the end.
    return endSeconds_ > 0 ? std::min(endSeconds_ * kFramesPerStoredSecond, songFrames())
                           : songFrames();
}

// The level the song plays at: the song volume, ramped up over the fade-in from the start
// point and down over the fade-out before the end point.
double WaveformView::gainAt(double frame) const {
    const double start = startFrame();
    const double end = endFrame();
    if (frame < start || frame >= end) {
        return 0.0;
    }
    double gain = volume_ / 100.0;
    // Fades are worked out in frames at the output rate. With volume 80 and a fade-in of 2000 ms,
    // the level one second after the start is 0.8 * 0.5 = 0.4. Where the two fades overlap, both
    // factors apply.
    const double in = fadeInMs_ * kRate / 1000.0;
    const double out = fadeOutMs_ * kRate / 1000.0;
    if (in > 0 && frame < start + in) {
        gain *= (frame - start) / in;
    }
    if (out > 0 && frame > end - out) {
        gain *= std::max(0.0, (end - frame) / out);
    }
    return gain;
}

void WaveformView::showWholeSong() {
    whole_ = true;
    update();
}

void WaveformView::setView(double first, double span) {
    const double song = songFrames();
    // The closest zoom gives each bucket four columns; more would only widen the same peaks.
    const double narrowest = std::max(1.0, width() * double(framesPerBucket_) / 4.0);
    // The span is limited before the start, whose upper bound depends on it. The inner min keeps
    // the lower bound from exceeding the upper one when the song is shorter than the narrowest
    // view.
    span = std::clamp(span, std::min(narrowest, song), song);
    first = std::clamp(first, 0.0, song - span);
    // A span that reaches the whole song turns following back on, so the view keeps up with a
    // length that still grows.
    whole_ = span >= song;
    viewFirst_ = first;
    viewSpan_ = span;
    update();
}

// With whole_ set, viewFirst_ and viewSpan_ are ignored and the song's current length is used.
// xAtFrame() is the inverse and must choose the same way.
double WaveformView::frameAtX(double x) const {
    const double first = whole_ ? 0.0 : viewFirst_;
    const double span = whole_ ? songFrames() : viewSpan_;
    return first + x / std::max(1, width()) * span;
}

double WaveformView::xAtFrame(double frame) const {
    const double first = whole_ ? 0.0 : viewFirst_;
    const double span = whole_ ? songFrames() : viewSpan_;
    return (frame - first) / span * width();
}

int WaveformView::xAt(double seconds) const {
    return int(std::floor(xAtFrame(seconds * kRate)));
}

double WaveformView::secondsAt(int x) const {
    // The middle of the column, so that xAt() rounds the result down to the same column again.
    return frameAtX(x + 0.5) / kRate;
}

QColor WaveformView::waveColour(bool played) const {
    const QPalette& p = palette();
    return played ? p.color(QPalette::Highlight)
                  : mix(p.color(QPalette::Base), p.color(QPalette::Text), 0.35);
}

int WaveformView::scaleHeight() const {
    return fontMetrics().height() + 5;
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& p = palette();
    const QRect waves(0, 0, width(), height() - scaleHeight());
    painter.fillRect(rect(), p.color(QPalette::Window));
    painter.fillRect(waves, mix(p.color(QPalette::Base), p.color(QPalette::Text), 0.08));
    const int playedLeft = int(std::floor(xAtFrame(startFrame())));
    const int playedRight = int(std::ceil(xAtFrame(endFrame())));
    // A QRect made from two points includes both corners, hence the - 1.
    painter.fillRect(QRect(QPoint(playedLeft, 0), QPoint(playedRight - 1, waves.bottom())),
                     p.color(QPalette::Base));

    // Two rows between the lanes are left for the divider. With 100 rows, half is 50: the lanes
    // take rows 0 to 48 and 51 to 99, the divider rows 49 and 50.
    const int half = waves.height() / 2;
    const QRect top(0, 0, width(), half - 1);
    const QRect bottom(0, half + 1, width(), waves.height() - half - 1);
    paintLane(painter, top, true);
    paintLane(painter, bottom, false);
    paintEnvelope(painter, top);
    paintEnvelope(painter, bottom);
    painter.fillRect(QRect(0, half - 1, width(), 2), p.color(QPalette::Window));

    // Drawn after the lanes, so that the waves do not cover the markers or the position line.
    paintMarker(painter, startFrame(), waves.bottom());
    paintMarker(painter, endFrame(), waves.bottom());
    // position_ is -1 until a source or a click has given one.
    if (position_ >= 0 && hasSong_) {
        QPen pen(p.color(QPalette::Text), 1, Qt::DashLine);
        painter.setPen(pen);
        const int x = int(std::floor(xAtFrame(position_ * kRate)));
        painter.drawLine(x, 0, x, waves.bottom());
    }
    paintScale(painter, QRect(0, waves.bottom() + 1, width(), scaleHeight()));

    const QString words = sentence();
    if (!words.isEmpty()) {
        painter.setPen(p.color(QPalette::Text));
        painter.drawText(waves.adjusted(6, 0, -6, 0), Qt::AlignCenter | Qt::TextWordWrap, words);
    }
}

// Each column shows the smallest and largest sample of the buckets under it: the whole
// song faintly, and over it the part that plays, scaled by the level it plays at.
void WaveformView::paintLane(QPainter& painter, const QRect& lane, bool left) const {
    if (buckets_.empty()) {
        return;
    }
    const double centre = lane.top() + lane.height() / 2.0;
    // A sample of 128 reaches the lane's edge. In a lane 128 rows high the scale is 0.5, so a
    // sample of 64 at gain 0.5 ends 16 rows from the middle.
    const double scale = (lane.height() / 2.0) / 128.0;
    const QColor dim = waveColour(false);
    const QColor bright = waveColour(true);
    const auto count = std::int64_t(buckets_.size());
    for (int x = 0; x < width(); ++x) {
        const double f0 = frameAtX(x);
        const double f1 = frameAtX(x + 1);
        // The column's frames are widened to whole buckets, so a column narrower than a bucket
        // still shows it. With 100 frames a bucket, frames 250 to 480 take buckets 2, 3 and 4.
        std::int64_t b0 = std::int64_t(std::floor(f0 / framesPerBucket_));
        std::int64_t b1 = std::max(b0 + 1, std::int64_t(std::ceil(f1 / framesPerBucket_)));
        b0 = std::max<std::int64_t>(0, b0);
        b1 = std::min(b1, count);
        // Nothing has been decoded for this column yet.
        if (b0 >= b1) {
            continue;
        }
        int low = 127;
        int high = -128;
        for (std::int64_t b = b0; b < b1; ++b) {
            const audio::PeakBucket& bucket = buckets_[std::size_t(b)];
            low = std::min<int>(low, left ? bucket.minLeft : bucket.minRight);
            high = std::max<int>(high, left ? bucket.maxLeft : bucket.maxRight);
        }
        // Rows count downwards, so the largest sample gives the upper end. The bar is cut to the
        // lane and is at least one pixel high, which leaves silence visible as a thin line.
        const auto column = [&](double gain, const QColor& colour) {
            const int y0 = int(std::floor(centre - high * gain * scale));
            const int y1 = int(std::ceil(centre - low * gain * scale));
            painter.fillRect(QRect(x, std::max(lane.top(), y0), 1,
                                   std::max(1, std::min(lane.bottom(), y1) -
                                                   std::max(lane.top(), y0) + 1)),
                             colour);
        };
        const double gain = gainAt((f0 + f1) / 2);
        // At full level the bright bar would cover the faint one exactly.
        if (gain < 1.0) {
            column(1.0, dim);
        }
        if (gain > 0.0) {
            column(gain, bright);
        }
    }
}

// The level over the played part, as a line from the lane's middle (silence) to its edge.
void WaveformView::paintEnvelope(QPainter& painter, const QRect& lane) const {
    // Cut to the widget, so a deep zoom that puts the points far outside still costs one step per
    // visible column.
    const int left = std::max(0, int(std::floor(xAtFrame(startFrame()))));
    const int right = std::min(width() - 1, int(std::ceil(xAtFrame(endFrame()))));
    if (right <= left || !hasSong_) {
        return;
    }
    const double centre = lane.top() + lane.height() / 2.0;
    const double half = lane.height() / 2.0;
    QPainterPath path;
    for (int x = left; x <= right; ++x) {
        const double frame = std::clamp(frameAtX(x + 0.5), startFrame(), endFrame() - 1);
        const QPointF point(x + 0.5, centre - gainAt(frame) * half + 0.5);
        x == left ? path.moveTo(point) : path.lineTo(point);
    }
    // Saved and restored so that antialiasing does not carry over to what is painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::Text);
    colour.setAlpha(170);
    painter.setPen(QPen(colour, 1));
    painter.drawPath(path);
    painter.restore();
}

void WaveformView::paintMarker(QPainter& painter, double frame, int bottom) const {
    if (!hasSong_) {
        return;
    }
    const int x = int(std::floor(xAtFrame(frame)));
    painter.fillRect(QRect(x - 1, 0, 2, bottom + 1), palette().color(QPalette::Text));
    const QPoint flag[] = {{x - 5, 0}, {x + 5, 0}, {x, 6}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Text));
    painter.drawPolygon(flag, 3);
    painter.restore();
}

void WaveformView::paintScale(QPainter& painter, const QRect& strip) const {
    const double firstSeconds = frameAtX(0) / kRate;
    const double spanSeconds = (frameAtX(width()) - frameAtX(0)) / kRate;
    const int labelWidth = fontMetrics().horizontalAdvance(QStringLiteral("000:00")) + 8;
    // How many labels fit side by side. The steps are tried in ascending order and the first that
    // needs no more is taken: with room for 10 labels and 240 seconds in view, 15 would need 16
    // labels, 30 needs 8, so the step is 30.
    const double fit = std::max(1.0, double(width()) / labelWidth);
    static constexpr int kSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 300, 600, 1800, 3600};
    int step = kSteps[std::size(kSteps) - 1];
    for (const int s : kSteps) {
        if (spanSeconds / s <= fit) {
            step = s;
            break;
        }
    }
    painter.setPen(palette().color(QPalette::WindowText));
    // Starts at the first multiple of the step inside the view: from 47 seconds with a step of 30,
    // at 60.
    for (int s = int(std::ceil(firstSeconds / step)) * step; s <= firstSeconds + spanSeconds;
         s += step) {
        const int x = int(std::floor(xAtFrame(s * kRate)));
        painter.drawLine(x, strip.top(), x, strip.top() + 3);
        const QString label = timeText(s);
        const int w = fontMetrics().horizontalAdvance(label);
        // Centred under its tick, but pushed inwards at the edges so that the text is not cut off.
        const int at = std::clamp(x - w / 2, 0, std::max(0, width() - w));
        painter.drawText(QRect(at, strip.top() + 3, w + 1, strip.height() - 3),
                         Qt::AlignLeft | Qt::AlignVCenter, label);
    }
}

WaveformView::Drag WaveformView::markerNear(int x) const {
    if (!hasSong_ || buckets_.empty()) {
        return Drag::None;
    }
    const double toStart = std::abs(xAtFrame(startFrame()) - x);
    const double toEnd = std::abs(xAtFrame(endFrame()) - x);
    if (std::min(toStart, toEnd) > kGrab) {
        return Drag::None;
    }
    // When both markers are equally near, the start marker is taken.
    return toStart <= toEnd ? Drag::Start : Drag::End;
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int x = int(event->position().x());
    pressX_ = x;
    drag_ = markerNear(x);
    if (drag_ == Drag::Start) {
        dragFrame_ = startFrame();
    } else if (drag_ == Drag::End) {
        dragFrame_ = endFrame();
    } else {
        // Away from the markers a press is only a possible seek; the release decides.
        drag_ = Drag::Click;
    }
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
    const int x = int(event->position().x());
    // No marker is held, so moving only changes the cursor.
    if (drag_ == Drag::None || drag_ == Drag::Click) {
        setCursor(markerNear(x) != Drag::None ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const bool start = drag_ == Drag::Start;
    // A marker does not pass the other one.
    const double low = start ? 0.0 : startFrame();
    const double high = start ? endFrame() : songFrames();
    // The inner max keeps the clamp's bounds in order when the row's end lies before its start.
    dragFrame_ = std::clamp(frameAtX(x), low, std::max(low, high));
    const auto stored = int(std::lround(dragFrame_ / kFramesPerStoredSecond));
    update();
    // Signalled only when the rounded second differs from the one set. At 12.6 stored seconds the
    // box is told 13, while the marker stays drawn at 12.6 until the button is released.
    if (stored != (start ? startSeconds_ : endSeconds_)) {
        emit start ? startDragged(stored) : endDragged(stored);
    }
}

void WaveformView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Drag ended = drag_;
    // From here startFrame() and endFrame() read the stored seconds again.
    drag_ = Drag::None;
    const int x = int(event->position().x());
    if (ended == Drag::Click && std::abs(x - pressX_) <= kClickSlop && hasSong_) {
        const double seconds = std::clamp(secondsAt(x), 0.0, songFrames() / kRate);
        // Set at once, so the line jumps to the click without waiting for the next position poll.
        position_ = seconds;
        emit seekRequested(seconds);
    }
    update();  // a dragged marker settles where its box puts it
}

// Qt delivers an ordinary press and release before this event, so the first click has already
// asked for a seek. This handler leaves drag_ at None, so the second release does not ask again.
void WaveformView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        showWholeSong();
    }
}

void WaveformView::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // A usual wheel notch is 120 units. Sideways movement counts only when there is no vertical
    // one.
    const double steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120.0;
    if (steps == 0 || buckets_.empty()) {
        return;
    }
    const double first = whole_ ? 0.0 : viewFirst_;
    const double span = whole_ ? songFrames() : viewSpan_;
    if (event->modifiers() & Qt::ControlModifier) {
        const double x = event->position().x();
        const double anchor = frameAtX(x);
        const double newSpan = span * std::pow(0.8, steps);
        // Chosen so that the frame under the pointer stays there. In a view 800 wide showing
        // frames 0 to 1000, a notch forward at x 200 has anchor 250 and new span 800; the view
        // then starts at 250 - 200 = 50.
        setView(anchor - x / std::max(1, width()) * newSpan, newSpan);
    } else {
        // One notch moves a tenth of the visible span, forward towards the song's start; setView()
        // stops it at both ends.
        setView(first - steps * span / 10.0, span);
    }
    event->accept();
}

}  // namespace ovax::editor
