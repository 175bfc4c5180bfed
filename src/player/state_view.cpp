/*
 * Keeps the player's state and its panel in step in both directions. One function draws a single
 * field, either as text or as a button's face or enabled state. Binding runs it once for each
 * listed field, then again for whichever field the state reports as changed. Five spin edits also
 * write their text back, so a typed value can travel to the state and return to the same edit.
 */
#include "player/state_view.h"

#include <QLabel>

#include "player/info_group.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "ui/picture_button.h"
#include "ui/spin_edit.h"

namespace ovax::player {
namespace {

using Field = PlayerState::Field;

// Drives the first drawing only: a field left out here stays undrawn until the state reports a
// change of it.
constexpr Field kAllFields[] = {
    Field::CurrentRow, Field::SegmentName, Field::SongName,  Field::Start,
    Field::End,        Field::Duration,    Field::Position,  Field::PassNumber,
    Field::LoopCount,  Field::FadeIn,      Field::FadeOut,   Field::SongVolume,
    Field::HostVolume, Field::PlayFace,    Field::HostFace,  Field::CanPlayPause,
    Field::CanStop,    Field::CanHostMode,
};

// Callers use the result without a null check, so the cases here, the spin cases in render() and
// the list in bindStateToPanel() must name the same fields.
ui::SpinEdit* spinOf(InfoGroup& info, Field field) {
    switch (field) {
        case Field::LoopCount: return info.loopCountEdit();
        case Field::FadeIn: return info.fadeInEdit();
        case Field::FadeOut: return info.fadeOutEdit();
        case Field::SongVolume: return info.songVolumeEdit();
        case Field::HostVolume: return info.hostVolumeEdit();
        default: return nullptr;
    }
}

void show(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

void render(const PlayerState& state, PlayerPanel& panel, Field field) {
    InfoGroup& info = *panel.info();
    switch (field) {
        case Field::CurrentRow: show(info.currentRowLabel(), state.currentRowText()); return;
        case Field::SegmentName: show(info.segmentNameLabel(), state.segmentName()); return;
        case Field::SongName: show(info.songLabel(), state.songName()); return;
        case Field::Start: show(info.startLabel(), state.startText()); return;
        case Field::End: show(info.endLabel(), state.endText()); return;
        case Field::Duration: show(info.durationLabel(), state.durationText()); return;
        case Field::Position: show(info.positionLabel(), state.positionText()); return;
        case Field::PassNumber:
            show(info.passLabel(), QString::number(state.passNumber()));
            return;
        case Field::LoopCount:
        case Field::FadeIn:
        case Field::FadeOut:
        case Field::SongVolume:
        case Field::HostVolume: {
            ui::SpinEdit* edit = spinOf(info, field);
            // Ends the round trip: after "3" is typed and stored, the edit already reads "3" and
            // is not set again.
            if (edit->text() != state.text(field)) {
                edit->setText(state.text(field));
            }
            return;
        }
        case Field::PlayFace:
            panel.showPlayFace(state.playFace());
            return;
        case Field::HostFace:
            panel.showHostFace(state.hostFace());
            return;
        case Field::CanPlayPause: panel.playPauseButton()->setEnabled(state.canPlayPause()); return;
        case Field::CanStop: panel.stopButton()->setEnabled(state.canStop()); return;
        case Field::CanHostMode: panel.hostModeButton()->setEnabled(state.canHostMode()); return;
    }
}

}  // namespace

void bindStateToPanel(PlayerState& state, PlayerPanel& panel) {
    // Drawn before the edits are connected, so this first fill is not written back to the state.
    for (Field field : kAllFields) {
        render(state, panel, field);
    }
    // The panel as context object ends the connection with it, so the captured references are not
    // used after either side is destroyed.
    QObject::connect(&state, &PlayerState::changed, &panel,
                     [&state, &panel](Field field) { render(state, panel, field); });
    for (Field field : {Field::LoopCount, Field::FadeIn, Field::FadeOut, Field::SongVolume,
                        Field::HostVolume}) {
        // The field is captured by value because the loop variable is gone when the signal
        // arrives.
        QObject::connect(spinOf(*panel.info(), field), &ui::SpinEdit::textChanged, &state,
                         [&state, field](const QString& text) { state.setText(field, text); });
    }
}

}  // namespace ovax::player
