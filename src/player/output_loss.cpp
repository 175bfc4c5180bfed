#include "player/output_loss.h"

#include "audio/output_news.h"
#include "audio/output_route.h"
#include "player/transport.h"

namespace ovax::player {

OutputLoss::OutputLoss(Transport& transport, QObject* parent)
    : QObject(parent),
      transport_(transport),
      seen_(audio::OutputRoute::instance().pausesForHost()) {
    connect(&audio::OutputNews::instance(), &audio::OutputNews::reported, this,
            [this](audio::OutputRole output) {
                if (output == audio::OutputRole::Main) {
                    check();
                }
            });
}

void OutputLoss::check() {
    const unsigned pauses = audio::OutputRoute::instance().pausesForHost();
    if (pauses == seen_) {
        return;
    }
    seen_ = pauses;
    switch (transport_.phase()) {
        case Phase::FadingIn:
        case Phase::Playing:
            // The stream stands already: the pause's fade ends at once, where it stands.
            transport_.PlayPause();
            return;
        case Phase::Repeating:
        case Phase::FinalStopping:
            // The pass had faded out when the device went: there is no place left to go on
            // from within it.
            transport_.Stop();
            return;
        default:
            return;  // silent already, or on its way there (the host's own key)
    }
}

}  // namespace ovax::player
