#pragma once
// The engine's stream events on the UI thread: the engine's listener queues each one to
// this object, which lives on the thread that first asked for it.

#include <QObject>
#include <cstdint>

#include "audio/live_timing.h"

namespace ovax::audio {

class StreamEvents : public QObject {
    Q_OBJECT
public:
    // Made on the first call, on the calling thread (the UI thread), and kept to the end.
    static StreamEvents& instance();

signals:
    void event(quint32 handle, ovax::audio::StreamEvent event);

private:
    StreamEvents() = default;
};

}  // namespace ovax::audio

Q_DECLARE_METATYPE(ovax::audio::StreamEvent)
