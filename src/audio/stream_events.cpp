#include "audio/stream_events.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <deque>
#include <mutex>
#include <utility>

#include "audio/backend.h"

namespace ovax::audio {
namespace {
StreamEvents* events = nullptr;

// Handed over under this lock, so the hand-off is ours to see, not only Qt's.
struct Queued {
    std::mutex mutex;
    std::deque<std::pair<std::uint32_t, StreamEvent>> waiting;
    bool asked = false;  // a drain is on its way
};
Queued& queued() {
    static auto* q = new Queued;  // kept: decoder threads may queue to it up to the end
    return *q;
}

void queueToUi(std::uint32_t handle, const StreamEvent& event) {
    // After the application has gone (the engine ends its streams at exit) nobody listens.
    if (QCoreApplication::instance() == nullptr || events == nullptr) {
        return;
    }
    Queued& q = queued();
    bool ask = false;
    {
        std::lock_guard lock(q.mutex);
        q.waiting.emplace_back(handle, event);
        ask = !std::exchange(q.asked, true);
    }
    if (ask) {
        QMetaObject::invokeMethod(events, "drain", Qt::QueuedConnection);
    }
}
}  // namespace

StreamEvents& StreamEvents::instance() {
    if (events == nullptr) {
        qRegisterMetaType<StreamEvent>();
        events = new StreamEvents;  // kept, like the queue
        Backend::setEventListener(&queueToUi);
    }
    return *events;
}

void StreamEvents::drain() {
    Queued& q = queued();
    std::deque<std::pair<std::uint32_t, StreamEvent>> now;
    {
        std::lock_guard lock(q.mutex);
        now.swap(q.waiting);
        q.asked = false;
    }
    for (const auto& [handle, e] : now) {
        emit event(handle, e);
    }
}

}  // namespace ovax::audio
