#include "general/playable.h"

#include <filesystem>

#include "audio/audio_formats.h"
#include "ui/file_path.h"

namespace ovax::general {

namespace {

// What only the media component (GStreamer) plays: video and MIDI.
const QStringList kMediaExtensions = {
    QStringLiteral("avi"), QStringLiteral("mid"), QStringLiteral("midi"), QStringLiteral("mp4"),
    QStringLiteral("m4v"), QStringLiteral("mkv"), QStringLiteral("webm"), QStringLiteral("mov"),
    QStringLiteral("wmv"), QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("flv"),
    QStringLiteral("ogv")};

QString extensionOf(const QString& path) {
    // Only the last part of the path counts: "x.mp3s/song.txt" is no song.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.mid(dot + 1) : QString();
}

}  // namespace

PlayableKind playableKind(const QString& path) {
    const QString extension = extensionOf(path);
    if (extension.isEmpty() || ui::isDirectory(path)) {
        return PlayableKind::None;
    }
    if (audio::AudioFileExtensions().contains(extension, Qt::CaseInsensitive)) {
        return PlayableKind::Audio;
    }
    if (kMediaExtensions.contains(extension, Qt::CaseInsensitive)) {
        return PlayableKind::Media;
    }
    return PlayableKind::None;
}

bool isWma(const QString& path) {
    return extensionOf(path).compare(QLatin1String("wma"), Qt::CaseInsensitive) == 0;
}

QStringList folderEntries(const QString& folder) {
    // Listed by bytes: a name that is not UTF-8 keeps them (ui/file_path.h).
    namespace fs = std::filesystem;
    QStringList entries;
    std::error_code error;
    fs::directory_iterator it(ui::fileSystemPath(folder), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (!it->is_directory(typeError)) {
            entries << ui::pathFromFileSystem(QByteArray::fromStdString(it->path().string()));
        }
    }
    return entries;
}

}  // namespace ovax::general
