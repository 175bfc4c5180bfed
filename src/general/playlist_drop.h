#pragma once
// Files and folders dropped on the main window while the general tab shows, written into
// the playlist with their durations:
// - several items: their playable files are appended after the last filled row, or, when
//   exactly one of them is playable, that one replaces the song of the cursor row;
// - one playable file: it replaces the song of the cursor row;
// - one folder: the playable files directly inside it are appended.
// Before anything is written, every cell of the rows the grid has is centred, and then the
// path and name columns of the data rows are set back to left.

#include <QString>
#include <QStringList>
#include <functional>

namespace ovax::general {

class PlaylistGrid;

struct DropMeasures {
    // The duration text of a file measured by the media component (video, MIDI)...
    std::function<QString(const QString&)> mediaDuration;
    // ... and by the audio engine's decoder, on its own (never through the show channel).
    std::function<QString(const QString&)> audioDuration;
    // Called after every measured file, so the window stays responsive.
    std::function<void()> letEventsRun;
};

// Returns the number of rows written.
int DropOnPlaylist(PlaylistGrid& grid, const QStringList& items, const DropMeasures& measures);
// Files chosen with "添加文件…": the playable ones appended after the last filled row, as
// several dropped files are, even when there is only one. Returns the number of rows written.
int AppendToPlaylist(PlaylistGrid& grid, const QStringList& files, const DropMeasures& measures);

}  // namespace ovax::general
