#pragma once
// The audio files the engine (FFmpeg) decodes among the formats a host meets, known by
// their extensions.

#include <QStringList>

namespace ovax::audio {

// Lower case, without the dot; a file matches in any letter case.
const QStringList& AudioFileExtensions();

}  // namespace ovax::audio
