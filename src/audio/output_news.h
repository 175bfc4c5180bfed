#pragma once
// The output routes' new reports on the UI thread: the engine reports on a thread of its
// own, this object, which lives on the thread that first asked for it, tells each one there.
// What the report says is read from the route (OutputRoute::last and its counters).

#include <QObject>

#include "audio/output_route.h"

namespace ovax::audio {

class OutputNews : public QObject {
    Q_OBJECT
public:
    // Made on the first call, on the calling thread (the UI thread), and kept to the end.
    static OutputNews& instance();

signals:
    void reported(ovax::audio::OutputRole output);

private:
    OutputNews() = default;
};

}  // namespace ovax::audio

Q_DECLARE_METATYPE(ovax::audio::OutputRole)
