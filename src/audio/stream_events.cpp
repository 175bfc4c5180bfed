#include "audio/stream_events.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "audio/backend.h"

namespace ovax::audio {
namespace {
StreamEvents* events = nullptr;

void queueToUi(std::uint32_t handle, const StreamEvent& event) {
    // After the application has gone (the engine ends its streams at exit) nobody listens.
    if (QCoreApplication::instance() == nullptr || events == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        events, [handle, event] { emit events->event(handle, event); }, Qt::QueuedConnection);
}
}  // namespace

StreamEvents& StreamEvents::instance() {
    if (events == nullptr) {
        qRegisterMetaType<StreamEvent>();
        events = new StreamEvents;  // kept: decoder threads may queue to it up to the end
        Backend::setEventListener(&queueToUi);
    }
    return *events;
}

}  // namespace ovax::audio
