#pragma once
// The one volume ramp of the show channel, as the transport sees it. The engine carries
// every ramp out, frame by frame, from the level sounding to a target at a pace given in
// milliseconds a percent, and at its end does what it was told (hold, pause, stop); this
// object asks for it and runs the transport's done when the engine says it ended. The UI
// thread only waits for the news: a held UI thread bends no fade.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "audio/live_timing.h"

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class VolumeRamp : public QObject {
    Q_OBJECT
public:
    explicit VolumeRamp(std::function<audio::AudioChannel&()> channel, QObject* parent = nullptr);

    // From the level sounding (or from `from`) to target, one percent every msPerPercent
    // (0: at once); then is carried out by the engine at the frame the target is reached.
    // Replaces any ramp under way. done runs on the UI thread once the engine has told the
    // end, from the event loop, never from inside this call.
    void start(int target, int msPerPercent, std::function<void()> done = {},
               audio::RampEnd then = audio::RampEnd::Hold, int from = -1);
    // The stream put at bytes first, the ramp beginning at that place's first frame (a
    // start: no frame of the song goes by unheard before its fade-in).
    void startAt(std::int64_t bytes, int target, int msPerPercent, std::function<void()> done,
                 audio::RampEnd then, int from);
    // Follows a ramp the engine started on its own (a pass's fade-in).
    void follow(std::uint32_t id, std::function<void()> done);
    // Ends the ramp where it is heard; its done is dropped.
    void cancel();
    // Forgets the ramp (the engine has replaced it with one of its own); its done is dropped.
    void drop();
    bool running() const { return id_ != 0; }

    // The engine says a ramp ended.
    void engineDone(std::uint32_t id);

private:
    void begin(int target, int msPerPercent, std::function<void()> done, audio::RampEnd then,
               int from, const std::function<void(const audio::RampOrder&)>& send);
    void finish();
    void check();

    std::function<audio::AudioChannel&()> channel_;
    std::uint32_t id_ = 0;  // the ramp waited for; 0: none
    std::uint32_t nextId_ = 0;
    std::function<void()> done_;
    // Without a device that plays (none could be opened, or nothing pulls), the engine
    // moves no level and tells nothing: the ramp then ends here, at once.
    QTimer watch_;
    int target_ = 0;
    audio::RampEnd then_ = audio::RampEnd::Hold;
    int lastLevel_ = -1;
};

}  // namespace ovax::player
