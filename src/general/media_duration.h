#pragma once
// The length of a media file in whole seconds (milliseconds / 1000, truncated), measured
// by opening it with a player of its own that never sounds; 0 when it cannot be opened.

#include <QString>

namespace ovax::general {

int mediaDurationSeconds(const QString& path);

}  // namespace ovax::general
