#pragma once
// After a long time without a sound device (the sound server restarted, no output left) the
// engine leaves the show's stream paused where it was heard, so the music does not come
// back on its own in the middle of whatever the room is doing. The transport knows nothing
// of devices; this brings it to the same place the way the host would, with a pause (with a
// stop for a row whose last pass was ending), so the next Play goes on from there.

#include <QObject>

namespace ovax::player {

class Transport;

class OutputLoss : public QObject {
    Q_OBJECT
public:
    explicit OutputLoss(Transport& transport, QObject* parent = nullptr);

    // Looks at the main output's reports; called whenever a new one comes in.
    void check();

private:
    Transport& transport_;
    unsigned seen_ = 0;
};

}  // namespace ovax::player
