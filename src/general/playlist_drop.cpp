/*
 * Turns dropped or chosen paths into playlist rows: it keeps the playable ones, measures them
 * through the caller's callbacks and writes number, path, name and duration. DropOnPlaylist
 * decides between overwriting the cursor row and appending, while AppendToPlaylist goes straight
 * to appending. Both create a DropWriter for the one call, which measures, writes and counts the
 * rows that really lay inside the grid, and that count is the result.
 */
#include "general/playlist_drop.h"

#include "general/playable.h"
#include "general/playlist_grid.h"
#include "ui/file_path.h"
#include "ui/texts.h"

namespace ovax::general {
namespace {

class DropWriter {
public:
    DropWriter(PlaylistGrid& grid, const DropMeasures& measures)
        : grid_(grid), measures_(measures) {}

    // A dropped file: the media component for video and MIDI, the audio engine otherwise.
    QString droppedFileDuration(const QString& path) {
        return measure(playableKind(path) == PlayableKind::Media ? measures_.mediaDuration
                                                                 : measures_.audioDuration,
                       path);
    }
    // A file of a dropped folder: the media component for every file; the audio engine
    // measures WMA files again and has the last word on them.
    QString folderFileDuration(const QString& path) {
        QString text = measure(measures_.mediaDuration, path);
        if (isWma(path)) {
            text = measure(measures_.audioDuration, path);
        }
        return text;
    }

    void fillRow(int row, const QString& path, const QString& duration) {
        // Outside the grid (no cursor row) nothing is written; the measurement has run.
        if (row < 1 || row >= grid_.gridRowCount()) {
            return;
        }
        grid_.setCellText(row, kColumnNumber, QString::number(row));
        grid_.setCellText(row, kColumnPath, path);
        grid_.setCellText(row, kColumnName, ui::FileNameOf(path));
        grid_.setCellText(row, kColumnDuration, duration);
        ++written_;
    }

    void fillCursorRow(const QString& path) {
        // The row is read before the measurement, because the events that run during it may move
        // the cursor.
        const int row = grid_.cursorRow();
        fillRow(row, path, droppedFileDuration(path));
    }

    void append(const QStringList& files, bool fromFolder) {
        const int last = grid_.lastFilledRow();
        const int n = int(files.size());
        // The row counts include the header, so this can grow the grid but not shrink it. With 15
        // grid rows and row 10 the last filled, rows 11 to 14 are free: four files leave the count
        // at 15, five raise it to 16.
        if (n >= grid_.gridRowCount() - last - 1) {
            grid_.setGridRowCount(last + n + 1);
        }
        for (int i = 1; i <= n; ++i) {
            const QString& path = files[i - 1];
            const QString duration =
                fromFolder ? folderFileDuration(path) : droppedFileDuration(path);
            fillRow(last + i, path, duration);
        }
    }

    int written() const { return written_; }

private:
    QString measure(const std::function<QString(const QString&)>& how, const QString& path) {
        // An unset measure yields an empty text, and the row is still written with it.
        QString text = how ? how(path) : QString();
        if (measures_.letEventsRun) {
            measures_.letEventsRun();
        }
        return text;
    }

    PlaylistGrid& grid_;
    const DropMeasures& measures_;
    int written_ = 0;
};

QStringList playableOf(const QStringList& paths) {
    QStringList result;
    for (const QString& path : paths) {
        if (isPlayable(path)) {
            result << path;
        }
    }
    return result;
}

}  // namespace

int DropOnPlaylist(PlaylistGrid& grid, const QStringList& items, const DropMeasures& measures) {
    const int rows = grid.gridRowCount();
    // The row count is taken before anything is appended, so rows added below lie outside both
    // calls. Their order matters, since the second undoes part of the first.
    grid.setAlignment(0, 0, rows - 1, 3, true);
    grid.setAlignment(1, 1, rows - 1, 2, false);

    DropWriter writer(grid, measures);
    if (items.size() > 1) {
        // Folders among several items are filtered out here, as they are never playable; a folder
        // is opened only when it is dropped alone.
        const QStringList files = playableOf(items);
        if (files.size() == 1) {
            writer.fillCursorRow(files.front());
        } else if (!files.isEmpty()) {
            writer.append(files, false);
        }
    } else if (items.size() == 1) {
        const QString& item = items.front();
        if (isPlayable(item)) {
            writer.fillCursorRow(item);
        } else if (ui::isDirectory(item)) {
            const QStringList files = playableOf(folderEntries(item));
            if (!files.isEmpty()) {
                writer.append(files, true);
            }
        }
    }
    return writer.written();
}

int AppendToPlaylist(PlaylistGrid& grid, const QStringList& files, const DropMeasures& measures) {
    DropWriter writer(grid, measures);
    const QStringList playable = playableOf(files);
    if (!playable.isEmpty()) {
        writer.append(playable, false);
    }
    return writer.written();
}

}  // namespace ovax::general
