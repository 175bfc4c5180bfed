// The slow part of the first component is not Qt's: it is loading Qt's GStreamer media
// plug-in with GStreamer behind it, GStreamer reading its plug-in registry, loading the
// GStreamer plug-ins that hold the elements of Qt's pipeline, and the first show of the
// video output loading the OpenGL driver (with Mesa, LLVM and the DRI driver: some 100 ms).
// All may happen on any thread, so they are done ahead of time off the UI thread; Qt's own
// load of the plug-in then finds it loaded, its gst_init finds GStreamer started, its
// elements are made from plug-ins already in, and the video output's context finds the
// driver in. What must stay on the UI thread is split into steps of its own.
#include <dlfcn.h>

#include <QApplication>
#include <QAudioDevice>
#include <QFile>
#include <QLibraryInfo>
#include <QMediaDevices>
#include <QOpenGLContext>
#include <QStyle>

namespace ovax::general {

namespace {

// The elements Qt 6's GStreamer player, audio output and video output make, and the sinks
// an automatic audio sink tries; one that does not exist is passed over.
constexpr const char* kPipelineElements[] = {
    "input-selector", "queue",    "videoconvert",  "videoscale",   "fakesink",
    "decodebin",      "typefind", "uridecodebin",  "audioconvert", "audioresample",
    "volume",         "identity", "autoaudiosink", "pulsesink",    "alsasink",
    "jackaudiosink",  "oss4sink", "openalsink",    "osssink",
};

void loadGraphicsDriver() {
    QOpenGLContext context;  // made and dropped on this thread
    context.create();
}

// Makes and drops one of each element: GStreamer loads a plug-in at the first element made
// from it and keeps it loaded.
void loadPipelinePlugins(void* library) {
    using Make = void* (*)(const char*, const char*);
    using Sink = void* (*)(void*);
    using Unref = void (*)(void*);
    auto make = reinterpret_cast<Make>(::dlsym(library, "gst_element_factory_make"));
    auto sink = reinterpret_cast<Sink>(::dlsym(library, "gst_object_ref_sink"));
    auto unref = reinterpret_cast<Unref>(::dlsym(library, "gst_object_unref"));
    if (make == nullptr || sink == nullptr || unref == nullptr) {
        return;
    }
    for (const char* name : kPipelineElements) {
        if (void* element = make(name, nullptr)) {
            unref(sink(element));
        }
    }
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
    auto init = reinterpret_cast<GstInitCheck>(::dlsym(handle, "gst_init_check"));
    if (init == nullptr || !init(nullptr, nullptr, nullptr)) {
        return;
    }
    loadPipelinePlugins(handle);
}

void warmUpMediaOnUiThread() {
    // Qt's media backend with its device list, made at the first use of either.
    QMediaDevices::defaultAudioOutput();
    // The transport bar's pictures, looked up once in the style's theme.
    QStyle* style = QApplication::style();
    for (auto icon : {QStyle::SP_MediaPlay, QStyle::SP_MediaPause, QStyle::SP_MediaStop}) {
        style->standardIcon(icon);
    }
}

}  // namespace ovax::general
