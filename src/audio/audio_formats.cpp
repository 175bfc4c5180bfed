/*
 * Hands out one shared, constant list of ten audio file extensions, built on the first call and
 * reused by later ones.
 */
#include "audio/audio_formats.h"

namespace ovax::audio {

const QStringList& AudioFileExtensions() {
    static const QStringList kExtensions = {
        QStringLiteral("mp3"), QStringLiteral("wma"), QStringLiteral("wav"), QStringLiteral("flac"),
        QStringLiteral("ogg"), QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("opus"),
        QStringLiteral("wv"),  QStringLiteral("ape")};
    return kExtensions;
}

}  // namespace ovax::audio
