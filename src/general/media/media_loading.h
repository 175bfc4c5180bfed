#pragma once
// Waiting for a QMediaPlayer to open its source, for the places that need the media's
// length right after setting it.

class QMediaPlayer;

namespace ovax::general {

// Opening a local file takes well under a second; a media that has not opened after this
// long counts as not opened and may still finish opening later.
constexpr int kMediaOpenTimeoutMs = 5000;

// While player is loading its media, runs the event loop without user input until the
// media has opened or failed, kMediaOpenTimeoutMs have passed or player is destroyed.
void waitWhileLoading(QMediaPlayer& player);

}  // namespace ovax::general
