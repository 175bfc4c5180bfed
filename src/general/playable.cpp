#include "general/playable.h"

#include <QDirIterator>
#include <QFileInfo>

#include "audio/audio_formats.h"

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
    if (extension.isEmpty() || QFileInfo(path).isDir()) {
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
    QStringList entries;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath();
    }
    return entries;
}

}  // namespace ovax::general
