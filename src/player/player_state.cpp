/*
 * Reads the stored texts as numbers and maps a spin edit's field to its text. Changes go through
 * set, which signals only a real difference, so a value coming back unchanged from the view ends
 * there instead of going round again.
 */
#include "player/player_state.h"

#include "ui/texts.h"

namespace ovax::player {

int PlayerState::currentRow() const {
    return ui::leadingInt(currentRow_);
}

void PlayerState::setPassNumber(int pass) {
    set(passNumber_, pass, Field::PassNumber);
}

// Null for a field that is no spin edit: text then gives an empty string and setText does nothing.
QString* PlayerState::spinText(Field field) {
    switch (field) {
        case Field::LoopCount: return &loopCount_;
        case Field::FadeIn: return &fadeIn_;
        case Field::FadeOut: return &fadeOut_;
        case Field::SongVolume: return &songVolume_;
        case Field::HostVolume: return &hostVolume_;
        default: return nullptr;
    }
}

QString PlayerState::text(Field field) const {
    // The cast lets this const reader share the one switch; the text is only read through it.
    const QString* text = const_cast<PlayerState*>(this)->spinText(field);
    return text != nullptr ? *text : QString();
}

void PlayerState::setText(Field field, const QString& text) {
    if (QString* value = spinText(field)) {
        set(*value, text, field);
    }
}

int PlayerState::loopCount() const {
    return ui::leadingInt(loopCount_);
}

int PlayerState::fadeInMs() const {
    return ui::leadingInt(fadeIn_);
}

int PlayerState::fadeOutMs() const {
    return ui::leadingInt(fadeOut_);
}

int PlayerState::songVolume() const {
    return ui::leadingInt(songVolume_);
}

int PlayerState::hostVolume() const {
    return ui::leadingInt(hostVolume_);
}

void PlayerState::setPlayFace(PlayFace face) {
    set(playFace_, face, Field::PlayFace);
}

void PlayerState::setHostFace(HostFace face) {
    set(hostFace_, face, Field::HostFace);
}

}  // namespace ovax::player
