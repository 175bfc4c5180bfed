/*
 * Opens the media library with dlopen, looks its functions up by name and keeps them in one table
 * for the life of the process. The warm-up calls and the measuring go through that table and do
 * without it when loading failed: the warm-ups do nothing and a duration is 0.
 */
#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "general/media_component.h"
#include "general/media_duration.h"
#include "general/media_name_link.h"
#include "ui/file_path.h"

namespace ovax::general {
namespace {

QString libraryPath() {
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../lib/ovax-player/plugins/libovax-media.so"));
}

std::optional<MediaLibrary> load() {
    const QString path = libraryPath();
    // Never closed: its widgets and their types live as long as the process.
    void* handle = ::dlopen(ui::fileSystemPath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        std::fprintf(stderr, "ovax: the media component cannot be loaded: %s\n",
                     why ? why : ui::fileSystemPath(path).c_str());
        return std::nullopt;
    }
    // The lookups stand in the order of MediaLibrary's fields.
    MediaLibrary library{
        reinterpret_cast<MakeMediaComponent>(::dlsym(handle, OVAX_MEDIA_MAKE_COMPONENT)),
        reinterpret_cast<MeasureMediaSeconds>(::dlsym(handle, OVAX_MEDIA_MEASURE_SECONDS)),
        reinterpret_cast<WarmUpMedia>(::dlsym(handle, OVAX_MEDIA_WARM_UP)),
        reinterpret_cast<WarmUpMediaOnUiThread>(::dlsym(handle, OVAX_MEDIA_WARM_UP_UI))};
    // Only these two are required; a missing warm-up stays null, which its caller tests for.
    if (library.makeComponent == nullptr || library.measureSeconds == nullptr) {
        std::fprintf(stderr, "ovax: the media component %s lacks its functions\n",
                     ui::fileSystemPath(path).c_str());
        return std::nullopt;
    }
    return library;
}

}  // namespace

const MediaLibrary* mediaLibrary() {
    // Initialised once even when threads race here: the others wait for the load to finish. A
    // failure is kept too, so it is neither retried nor reported again.
    static const std::optional<MediaLibrary> library = load();
    return library ? &*library : nullptr;
}

void warmUpMediaLibrary(bool graphics) {
    if (const MediaLibrary* library = mediaLibrary(); library && library->warmUp) {
        library->warmUp(graphics);
    }
}

void warmUpMediaLibraryOnUiThread() {
    if (const MediaLibrary* library = mediaLibrary(); library && library->warmUpOnUiThread) {
        library->warmUpOnUiThread();
    }
}

int mediaDurationSeconds(const QString& path) {
    const MediaLibrary* library = mediaLibrary();
    if (library == nullptr) {
        return 0;
    }
    // The component finds a file by a UTF-8 name only; one whose name on disk is other bytes
    // is measured through a link, as it is played.
    MediaNameLink name;
    // The link must last until the measuring is done; name removes it on return.
    return library->measureSeconds(name.pathFor(path));
}

}  // namespace ovax::general
