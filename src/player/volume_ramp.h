#pragma once
// The one volume ramp of the show channel. It runs on the UI thread from a fine timer and
// moves the channel's volume one percent at a time towards a target, at a pace given in
// milliseconds a percent; the engine smooths every step across the frames it mixes. A new
// ramp always starts from the volume that is sounding, so nothing ever jumps.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class VolumeRamp : public QObject {
    Q_OBJECT
public:
    explicit VolumeRamp(std::function<audio::AudioChannel&()> channel, QObject* parent = nullptr);

    // From the volume sounding now to target, one percent every msPerPercent (0: at once).
    // Replaces any ramp under way. done runs on the UI thread once the target is reached,
    // from the event loop, never from inside this call.
    void start(int target, int msPerPercent, std::function<void()> done = {});
    // Ends the ramp where it is; its done is dropped.
    void cancel();
    bool running() const { return timer_.isActive(); }
    int target() const { return target_; }

private:
    void step();

    std::function<audio::AudioChannel&()> channel_;
    QTimer timer_;
    QElapsedTimer clock_;
    int from_ = 0;
    int target_ = 0;
    int msPerPercent_ = 0;
    std::function<void()> done_;
};

}  // namespace ovax::player
