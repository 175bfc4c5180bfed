#pragma once
// The media component lives in a library of its own (general/media), which the program
// loads when the first component is made or the first media is measured: it brings Qt
// Multimedia and its own dependencies, which a start-up that shows the show player need
// not load. MediaPlayerHost and mediaDurationSeconds reach it through this interface.

#include <QString>

#include "general/media_player_host.h"

class QWidget;

namespace ovax::general {

// One component: a widget made as a child of its parent, which owns it.
class MediaComponent {
public:
    virtual QWidget* widget() = 0;
    virtual void setUrl(const QString& text) = 0;
    virtual QString url() const = 0;
    virtual bool setUiMode(const QString& mode) = 0;
    virtual QString uiMode() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual MediaPlayerHost::PlayState playState() const = 0;
    virtual QString positionText() const = 0;  // mm:ss, empty without media
    virtual qint64 positionMs() const = 0;
    virtual void setPositionMs(qint64 ms) = 0;
    virtual qint64 durationMs() const = 0;
    virtual void setVolume(int percent) = 0;
    virtual int volume() const = 0;
    // The sound server's output by its name (as the engine lists it); empty, or a name
    // that is not there: the system default. A media that plays moves with it.
    virtual void setOutputDevice(const QString& name) = 0;
    virtual void setAutoStart(bool on) = 0;
    virtual bool autoStart() const = 0;
    // Stops and lets go of the media at once; the widget itself goes later.
    virtual void release() = 0;

protected:
    ~MediaComponent() = default;  // the widget's parent destroys it
};

// What the library offers, under the names below.
using MakeMediaComponent = MediaComponent* (*)(QWidget* parent);
using MeasureMediaSeconds = int (*)(const QString& path);
// Loads and starts what the first component needs and a thread other than the UI thread
// may do: the media framework's plug-ins and registry and, when graphics is true, the
// graphics driver its video output draws with (only where the windowing system allows
// OpenGL contexts on other threads, which the UI thread asks first). Safe on any thread.
using WarmUpMedia = void (*)(bool graphics);
// What of the warm-up must run on the UI thread: the media backend's objects and the
// pictures of the transport bar. Run after WarmUpMedia, in a turn of the event loop of its
// own, so that no one turn holds the UI thread long.
using WarmUpMediaOnUiThread = void (*)();
#define OVAX_MEDIA_MAKE_COMPONENT "ovax_media_make_component"
#define OVAX_MEDIA_MEASURE_SECONDS "ovax_media_measure_seconds"
#define OVAX_MEDIA_WARM_UP "ovax_media_warm_up"
#define OVAX_MEDIA_WARM_UP_UI "ovax_media_warm_up_ui"

struct MediaLibrary {
    MakeMediaComponent makeComponent;
    MeasureMediaSeconds measureSeconds;
    WarmUpMedia warmUp;
    WarmUpMediaOnUiThread warmUpOnUiThread;
};

// The library, loaded at the first call from the program's lib/ovax-player/plugins folder
// (beside bin/); nullptr when it cannot be loaded, which is reported once on the error output.
const MediaLibrary* mediaLibrary();

// Loads the library and runs its warm-up: for a thread of its own, so that the first
// component is made without the UI thread waiting for libraries and plug-ins.
void warmUpMediaLibrary(bool graphics);
// The UI thread's part of the warm-up, once the part above has run.
void warmUpMediaLibraryOnUiThread();

}  // namespace ovax::general
