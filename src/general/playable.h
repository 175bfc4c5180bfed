#pragma once
// Which dropped files the general playlist takes, and how their durations are measured.
// A file is recognised by its extension (any letter case), a folder by the file system.

#include <QString>
#include <QStringList>

namespace ovax::general {

enum class PlayableKind {
    None,   // not a file the general player plays
    Audio,  // a format the audio engine decodes: measured by its decoder
    Media,  // video and MIDI: measured by the media component
};

// The kind of a file path; a folder is never playable, whatever its name.
PlayableKind playableKind(const QString& path);
inline bool isPlayable(const QString& path) {
    return playableKind(path) != PlayableKind::None;
}
// True for ".wma", the one audio format that a folder drop measures a second time.
bool isWma(const QString& path);

// The entries directly inside folder that are not folders themselves, as full paths, in
// the order the file system lists them.
QStringList folderEntries(const QString& folder);

}  // namespace ovax::general
