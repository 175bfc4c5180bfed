// The slow part of the first component is not Qt's: it is loading Qt's GStreamer media
// plug-in with GStreamer behind it, GStreamer reading its plug-in registry, and the first
// show of the video output loading the OpenGL driver (with Mesa, LLVM and the DRI driver:
// some 100 ms). All may happen on any thread, so they are done ahead of time off the UI
// thread; Qt's own load of the plug-in then finds it loaded, its gst_init finds GStreamer
// started, and the video output's context finds the driver in.
#include <dlfcn.h>

#include <QFile>
#include <QLibraryInfo>
#include <QOpenGLContext>

namespace ovax::general {

namespace {

void loadGraphicsDriver() {
    QOpenGLContext context;  // made and dropped on this thread
    context.create();
}

}  // namespace

void warmUpMedia(bool graphics) {
    if (graphics) {
        loadGraphicsDriver();
    }
    // Another media backend chosen for Qt needs none of this.
    const QByteArray backend = qgetenv("QT_MEDIA_BACKEND");
    if (!backend.isEmpty() && backend != "gstreamer") {
        return;
    }
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                           QStringLiteral("/multimedia/libgstreamermediaplugin.so");
    // Never closed: Qt keeps the same library loaded for the life of the process.
    void* handle = ::dlopen(QFile::encodeName(plugin).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return;  // Qt finds its plug-in its own way, or reports it missing itself
    }
    // gst_init_check(argc, argv, error): thread-safe, and at most once per process.
    using GstInitCheck = int (*)(int*, char***, void**);
    if (auto init = reinterpret_cast<GstInitCheck>(::dlsym(handle, "gst_init_check"))) {
        init(nullptr, nullptr, nullptr);
    }
}

}  // namespace ovax::general
