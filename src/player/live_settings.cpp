#include "player/live_settings.h"

#include <algorithm>
#include <string>

#include "audio/audio_channel.h"
#include "player/info_group.h"
#include "player/player_panel.h"
#include "player/player_state.h"
#include "player/show_loader.h"
#include "player/transport.h"
#include "storage/show_document.h"
#include "storage/table_engine.h"
#include "ui/spin_edit.h"
#include "ui/texts.h"

namespace ovax::player {
namespace {

enum class Effect { None, SongVolume, HostVolume };

struct SpinRule {
    const std::string* field;
    int step;
    int limit;
    Effect effect;
};

}  // namespace

void LiveSettings::ToggleHostMode() {
    transport_.toggleHostMode();
}

void LiveSettings::SpinSetting(ui::SpinEdit* edit, int direction) {
    using Field = PlayerState::Field;
    InfoGroup& info = *parts_.panel.info();
    SpinRule rule{};
    Field field{};
    if (edit == info.loopCountEdit()) {
        rule = {&storage::FIELD_LOOPS, 1, kLoopLimit, Effect::None};
        field = Field::LoopCount;
    } else if (edit == info.fadeInEdit()) {
        rule = {&storage::FIELD_FADE_IN, kFadeStep, kFadeLimit, Effect::None};
        field = Field::FadeIn;
    } else if (edit == info.fadeOutEdit()) {
        rule = {&storage::FIELD_FADE_OUT, kFadeStep, kFadeLimit, Effect::None};
        field = Field::FadeOut;
    } else if (edit == info.songVolumeEdit()) {
        rule = {&storage::FIELD_SONG_VOLUME, 1, kVolumeLimit, Effect::SongVolume};
        field = Field::SongVolume;
    } else if (edit == info.hostVolumeEdit()) {
        rule = {&storage::FIELD_HOST_VOLUME, 1, kVolumeLimit, Effect::HostVolume};
        field = Field::HostVolume;
    } else {
        return;
    }
    // The limits are tested on the value before the change: an odd stored value can be
    // stepped past them.
    const int value = ui::leadingInt(parts_.state.text(field));
    if ((direction > 0 && value >= rule.limit) || (direction < 0 && value <= 0)) {
        return;
    }
    const int changed = value + (direction > 0 ? rule.step : -rule.step);
    const QString text = QString::number(changed);
    parts_.state.setText(field, text);

    const bool showOpen = parts_.loader.makeShowCurrent();
    // Row 0 is no row of the show: before a row has been chosen nothing is stored.
    const int row = parts_.state.currentRow();
    if (showOpen && row >= 1) {
        parts_.loader.writeLiveSetting(row, *rule.field, text);
    }
    // In host mode the music stays at the host volume: a new song volume is heard once
    // host mode ends (or at once when it is lower), a new host volume never lifts the
    // music above the song volume.
    const bool hostMode = parts_.state.hostFace() == HostFace::On;
    if ((rule.effect == Effect::SongVolume && showOpen) ||
        (rule.effect == Effect::HostVolume && hostMode)) {
        transport_.volumesChanged();
    }
}

}  // namespace ovax::player
