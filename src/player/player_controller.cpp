#include "player/player_controller.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include "player/info_group.h"
#include "player/live_control.h"
#include "player/output_loss.h"
#include "player/player_box.h"
#include "player/player_keys.h"
#include "player/player_panel.h"
#include "player/prelisten.h"
#include "player/show_check_action.h"
#include "player/state_view.h"
#include "ui/grid.h"
#include "ui/picture_button.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"
#include "ui/tr_text.h"

namespace ovax::player {
PlayerController::PlayerController(PlayerPanel& panel,
                                   std::shared_ptr<audio::AudioChannel> showChannel,
                                   QObject* parent)
    : QObject(parent),
      panel_(panel),
      loader_(panel, state_, *showChannel),
      parts_{panel, state_, loader_, std::move(showChannel)},
      transport_(parts_),
      loop_(parts_, transport_),
      settings_(parts_, transport_),
      progress_(parts_, transport_) {
    bindStateToPanel(state_, panel_);
    // Whatever closes the show ends the music with a short ramp first, and nothing the
    // transport had pending survives the close.
    // A pre-listened row of the show that closes stops too.
    loader_.setBeforeReset([this] {
        transport_.silenceForReset();
        if (prelisten_ != nullptr) {
            prelisten_->stop();
        }
    });
    live_ = new LiveControl(*this, this);
    new OutputLoss(transport_, this);
    prelisten_ = new Prelisten(panel_, loader_, this);
    auto* showCheck = new ShowCheckAction(panel_, loader_, transport_, this);
    prelisten_->setMenuExtension([showCheck](QMenu* menu) { showCheck->addTo(menu); });
    new PlayerKeys(*live_, panel_, *prelisten_, this);
    connect(panel_.openButton(), &QAbstractButton::clicked, this, [this] {
        if (mayEndMusic(OVAX_TR("Player", "正在播放。打开另一个节目会停止播放，要停止吗？"),
                        OVAX_TR("Player", "停止并打开"))) {
            loader_.openFromButton();
        }
    });
    // A click on a data row moves the current cell; that describes the row in the tooltip.
    connect(panel_.grid(), &QTableWidget::currentCellChanged, this,
            [this] { loader_.describeCurrentRow(); });
    // Starts go through the GO guard, like every other way of starting a row.
    connect(panel_.grid(), &QTableWidget::cellDoubleClicked, this,
            [this] { live_->startCurrentRow(); });
    connect(panel_.playPauseButton(), &QAbstractButton::clicked, this,
            [this] { live_->playPause(); });
    connect(panel_.stopButton(), &QAbstractButton::clicked, this, [this] { live_->stop(); });
    connect(panel_.clearFormatButton(), &QAbstractButton::clicked, this,
            [this] { panel_.clearColouring(); });
    connect(panel_.hostModeButton(), &QAbstractButton::clicked, this,
            [this] { settings_.ToggleHostMode(); });
    InfoGroup& info = *panel_.info();
    for (ui::SpinEdit* edit : {info.loopCountEdit(), info.fadeInEdit(), info.fadeOutEdit(),
                               info.songVolumeEdit(), info.hostVolumeEdit()}) {
        connect(edit, &ui::SpinEdit::spinPressed, this,
                [this, edit](int direction) { settings_.SpinSetting(edit, direction); });
    }
    connect(panel_.loopTimer(), &QTimer::timeout, this, [this] { loop_.LoopTick(); });
    connect(panel_.progressTimer(), &QTimer::timeout, this, [this] { progress_.ProgressTick(); });
    connect(panel_.spectrumTimer(), &QTimer::timeout, this, [this] { progress_.SpectrumTick(); });
    progressSlider_ = panel_.progressSlider();
    progressSlider_->installEventFilter(this);
}

PlayerController::~PlayerController() = default;

bool PlayerController::mayEndMusic(const QString& question, const QString& goOnButton) {
    if (!transport_.sounding()) {
        return true;
    }
    PlayerBox box(panel_, PlayerBox::OnTopAfter::On);
    const int answer =
        ui::prompts().choose(box.window(), question, OVAX_TR("Player", "提示"), ui::Icon::Question,
                             {OVAX_TR("Player", "继续播放"), goOnButton});
    return answer == 1;
}

void PlayerController::startUp(const QString& commandLineShow) {
    loader_.setUpGrid();
    loader_.openAtStartup(commandLineShow);
}

void PlayerController::shutDown() {
    transport_.silenceForReset();
    // Nothing may tick against the stream that the shutdown releases next.
    panel_.stopClocks();
    loader_.closeShow();
}

bool PlayerController::eventFilter(QObject* watched, QEvent* event) {
    // The slider follows the mouse while the button is down (it tracks), so at the release
    // its value is already where the host let go. The panel is not asked here: the filter
    // also sees the slider's last events while the panel is being destroyed.
    if (event->type() == QEvent::MouseButtonRelease && watched == progressSlider_ &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        progress_.Seek();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ovax::player
