#pragma once
// The engine's stream events on the UI thread: the engine's listener leaves each one in a
// queue under a lock of ours and asks this object, which lives on the thread that first
// asked for it, to tell them.

#include <QObject>
#include <cstdint>

#include "audio/live_timing.h"

namespace ovax::audio {

class StreamEvents : public QObject {
    Q_OBJECT
public:
    // Made on the first call, on the calling thread (the UI thread), and kept to the end.
    static StreamEvents& instance();

    // Tells the events queued so far; the engine's listener asks for it through the event
    // loop.
    Q_INVOKABLE void drain();

signals:
    void event(quint32 handle, ovax::audio::StreamEvent event);

private:
    StreamEvents() = default;
};

}  // namespace ovax::audio

Q_DECLARE_METATYPE(ovax::audio::StreamEvent)
