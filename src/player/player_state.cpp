/*
 * Passes each value straight through to the control that shows it, with no copy kept in between.
 * Numbers are parsed from the displayed text at every call, so two reads may differ if the host
 * edits in the meantime. As it all goes through widgets, these methods belong on the UI thread.
 */
#include "player/player_state.h"

#include <QLabel>

#include "player/info_group.h"
#include "ui/picture_button.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"

namespace ovax::player {

QString PlayerState::currentRowText() const {
    return panel_.info()->currentRowLabel()->text();
}

int PlayerState::currentRow() const {
    return ui::leadingInt(currentRowText());
}

// Stores the text as given; currentRow() later parses it, so it should begin with the row number.
void PlayerState::setCurrentRow(const QString& text) {
    panel_.info()->currentRowLabel()->setText(text);
}

QString PlayerState::segmentName() const {
    return panel_.info()->segmentNameLabel()->text();
}

QString PlayerState::songName() const {
    return panel_.info()->songLabel()->text();
}

QString PlayerState::startText() const {
    return panel_.info()->startLabel()->text();
}

QString PlayerState::endText() const {
    return panel_.info()->endLabel()->text();
}

QString PlayerState::durationText() const {
    return panel_.info()->durationLabel()->text();
}

QString PlayerState::positionText() const {
    return panel_.info()->positionLabel()->text();
}

void PlayerState::setPositionText(const QString& text) {
    panel_.info()->positionLabel()->setText(text);
}

// Changes the label only; the count kept in passesDone_ is set separately.
void PlayerState::setPassNumber(int pass) {
    panel_.info()->passLabel()->setText(QString::number(pass));
}

// No range is applied here or in the four readers below: the caller gets whatever number the text
// holds.
int PlayerState::loopCount() const {
    return ui::leadingInt(panel_.info()->loopCountEdit()->text());
}

int PlayerState::fadeInMs() const {
    return ui::leadingInt(panel_.info()->fadeInEdit()->text());
}

int PlayerState::fadeOutMs() const {
    return ui::leadingInt(panel_.info()->fadeOutEdit()->text());
}

int PlayerState::songVolume() const {
    return ui::leadingInt(panel_.info()->songVolumeEdit()->text());
}

int PlayerState::hostVolume() const {
    return ui::leadingInt(panel_.info()->hostVolumeEdit()->text());
}

// An unchecked cast from the face index, 0 for Play and 1 for Pause; it holds only while the panel
// adds the faces in the enum's order.
PlayFace PlayerState::playFace() const {
    return static_cast<PlayFace>(panel_.playPauseButton()->face());
}

void PlayerState::setPlayFace(PlayFace face) {
    panel_.playPauseButton()->setFace(static_cast<int>(face));
}

HostFace PlayerState::hostFace() const {
    return static_cast<HostFace>(panel_.hostModeButton()->face());
}

void PlayerState::setHostFace(HostFace face) {
    panel_.hostModeButton()->setFace(static_cast<int>(face));
}

}  // namespace ovax::player
