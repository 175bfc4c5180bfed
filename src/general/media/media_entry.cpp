// What the program finds in this library (general/media_component.h).
#include "general/media/media_player_widget.h"
#include "general/media_component.h"

namespace ovax::general {
int measureMediaSeconds(const QString& path);  // media_duration_probe.cpp
void warmUpMedia(bool graphics);               // media_warm_up.cpp
void warmUpMediaOnUiThread();                  // media_warm_up.cpp
}  // namespace ovax::general

extern "C" {

// C linkage and default visibility keep the symbol's plain name findable from outside the library.
// The result points to the MediaComponent base, which need not share the QWidget's address;
// widget() gives that one.
__attribute__((visibility("default"))) ovax::general::MediaComponent* ovax_media_make_component(
    QWidget* parent) {
    return new ovax::general::MediaPlayerWidget(parent);  // owned by parent
}

// Gives whole seconds, or 0 for a missing or unplayable file. May run an event loop for up to
// kMediaOpenTimeoutMs.
__attribute__((visibility("default"))) int ovax_media_measure_seconds(const QString& path) {
    return ovax::general::measureMediaSeconds(path);
}

__attribute__((visibility("default"))) void ovax_media_warm_up(bool graphics) {
    ovax::general::warmUpMedia(graphics);
}

__attribute__((visibility("default"))) void ovax_media_warm_up_ui() {
    ovax::general::warmUpMediaOnUiThread();
}

}  // extern "C"
