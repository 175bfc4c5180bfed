#pragma once
// The dedicated player's logic, kept apart from its widgets: it owns the player's state and
// its parts, and connects the panel's controls and timers to them.

#include <QObject>
#include <QString>
#include <memory>

#include "player/live_settings.h"
#include "player/loop_scheduler.h"
#include "player/player_parts.h"
#include "player/player_state.h"
#include "player/progress.h"
#include "player/show_loader.h"
#include "player/transport.h"

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::player {

class LiveControl;
class PlayerPanel;
class Prelisten;

class PlayerController : public QObject {
    Q_OBJECT
public:
    // showChannel is the program's (PlayerObjects), shared with the controller.
    PlayerController(PlayerPanel& panel, std::shared_ptr<audio::AudioChannel> showChannel,
                     QObject* parent = nullptr);
    ~PlayerController() override;

    PlayerPanel& panel() { return panel_; }
    PlayerState& state() { return state_; }
    ShowLoader& loader() { return loader_; }
    Transport& transport() { return transport_; }
    LoopScheduler& loopScheduler() { return loop_; }
    LiveSettings& liveSettings() { return settings_; }
    Progress& progress() { return progress_; }
    // The keyboard's and the desktop's way in: buttons only while enabled, one GO guard.
    LiveControl& live() { return *live_; }
    // Pre-listening a row on the headphones while the show plays on.
    Prelisten& prelisten() { return *prelisten_; }
    audio::AudioChannel& showChannel() { return *parts_.channel; }
    const std::shared_ptr<audio::AudioChannel>& sharedShowChannel() const { return parts_.channel; }

    // Before an action that ends the music (the editor, another show): while a row sounds
    // the host is asked, and the default answer keeps it playing. True to go on.
    bool mayEndMusic(const QString& question, const QString& goOnButton);

    // Right after the last step of the start-up sequence: the grid, then the show named
    // on the command line, if any.
    void startUp(const QString& commandLineShow = QString());
    // The program is about to end: the music ends with a short ramp, nothing is pending.
    void cancelFades() { transport_.silenceForReset(); }
    // Step 3 of the shutdown sequence: fade-ins end, the timers stop, the show closes.
    void shutDown();

    // The general player starts a song: the dedicated player stops at once, without a
    // fade, and is left in the stopped state.
    void stopForGeneralPlayer() { transport_.stopForGeneralPlayer(); }


protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlayerPanel& panel_;
    PlayerState state_;
    ShowLoader loader_;
    PlayerParts parts_;
    Transport transport_;
    LoopScheduler loop_;
    LiveSettings settings_;
    Progress progress_;
    LiveControl* live_ = nullptr;
    Prelisten* prelisten_ = nullptr;
    QObject* progressSlider_ = nullptr;  // 播放进度条, watched for the mouse's release
};

}  // namespace ovax::player
