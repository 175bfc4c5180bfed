#pragma once
// Filling the editor grid with dropped audio files.

#include <QString>
#include <QStringList>
#include <functional>

namespace ovax::audio {
class AudioChannel;
}

namespace ovax::editor {

class EditorGrid;

// The longest path a show row can hold (field 文件位置), in stored bytes.
constexpr int kMaxStoredPathBytes = 200;

// The extensions (lower case, without the dot) of the formats the audio engine decodes.
const QStringList& AudioExtensions();
// True for a file (not a folder) whose extension is one the audio engine decodes, in any
// letter case.
bool IsAudioPath(const QString& path);
// True when the path fits field 文件位置 whole.
bool PathFitsShow(const QString& path);

// The highest data row whose column 3 holds a path, or 0.
int LastFilledRow(const EditorGrid& grid);

// The regular files directly inside folder, as full paths, in the order the file system
// lists them.
QStringList ListFolderFiles(const QString& folder);

struct MeasuredSong {
    QString duration;  // mm:ss; "00:00" when refused
    QString refusal;   // why the file takes no row (it would block), in the user's words
};
// The file's length as mm:ss, measured with channel, which then releases the backend
// ("00:00" when the file cannot be loaded), opened off this thread with a time limit (a file on a dead share may never
// open); whileWaiting runs every few milliseconds until the file has opened or is given up.
MeasuredSong MeasureSong(audio::AudioChannel& channel, const QString& path,
                         const std::function<void()>& whileWaiting);

struct ImportResult {
    int rowsFilled = 0;
    QStringList tooLong;  // audio files not imported: their paths do not fit a show row
    QStringList refused;  // audio files not imported: "path：why", the file would block
};

// Imports one drop (the dropped items in delivery order) into the grid:
// - several items: their audio files are appended after the last filled row, or, when
//   exactly one of them is audio, that one replaces the current row's song;
// - one audio file: it replaces the current row's song;
// - one folder: the audio files directly inside it are appended.
// letEventsRun is called between rows, at most every 50 ms, so the grid repaints, and every
// few milliseconds while a file is opened. A file that is not a regular file or does not
// open within the time limit takes no row; one that is there but does not decode is a row
// at 00:00.
ImportResult ImportDrop(EditorGrid& grid, const QStringList& items, audio::AudioChannel& channel,
                        const std::function<void()>& letEventsRun);

}  // namespace ovax::editor
