#include "editor/audio_import.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "audio/audio_channel.h"
#include "audio/audio_formats.h"
#include "audio/song_probe.h"
#include "editor/editor_grid.h"
#include "storage/text_codec.h"
#include "ui/file_path.h"

namespace ovax::editor {
namespace {

constexpr qint64 kRepaintIntervalMs = 50;

class RowFiller {
public:
    RowFiller(EditorGrid& grid, audio::AudioChannel& channel,
              const std::function<void()>& letEventsRun)
        : grid_(grid), channel_(channel), letEventsRun_(letEventsRun) {
        sinceEvents_.start();
    }

    // False when the file is no song: it takes no row.
    bool fill(int row, const QString& path) {
        if (row < 1 || row > grid_.dataRows()) {
            return false;
        }
        const MeasuredSong song = MeasureSong(channel_, path, letEventsRun_);
        if (!song.refusal.isEmpty()) {
            refused_ << path + QStringLiteral("：") + song.refusal;
            return false;
        }
        grid_.setText(row, 0, QString::number(row));
        grid_.setText(row, 3, path);
        grid_.setText(row, 4, song.duration);
        grid_.writeRowDefaults(row);
        ++filled_;
        // The first row shows at once; after it the grid repaints every 50 ms.
        if (letEventsRun_ && (filled_ == 1 || sinceEvents_.elapsed() >= kRepaintIntervalMs)) {
            letEventsRun_();
            sinceEvents_.restart();
        }
        return true;
    }

    // The songs go one after another below the last filled row; rows added for files that
    // turn out to be no songs are taken away again.
    void append(const QStringList& paths) {
        const int last = LastFilledRow(grid_);
        const int rowsBefore = grid_.dataRows();
        const int k = int(paths.size());
        if (k >= rowsBefore - last) {
            grid_.setDataRows(last + k);
        }
        int next = last + 1;
        for (const QString& path : paths) {
            next += fill(next, path) ? 1 : 0;
        }
        if (grid_.dataRows() > rowsBefore) {
            grid_.setDataRows(std::max(rowsBefore, next - 1));
        }
    }

    void fillCurrentRow(const QString& path) { fill(grid_.cursorRow(), path); }

    int filled() const { return filled_; }
    const QStringList& refused() const { return refused_; }

private:
    EditorGrid& grid_;
    audio::AudioChannel& channel_;
    const std::function<void()>& letEventsRun_;
    QElapsedTimer sinceEvents_;
    int filled_ = 0;
    QStringList refused_;
};

// The audio files among paths that fit a show row; the others that are audio go to tooLong.
QStringList importable(const QStringList& paths, QStringList& tooLong) {
    QStringList result;
    for (const QString& path : paths) {
        if (!IsAudioPath(path)) {
            continue;
        }
        if (PathFitsShow(path)) {
            result << path;
        } else {
            tooLong << path;
        }
    }
    return result;
}

}  // namespace

const QStringList& AudioExtensions() {
    return audio::AudioFileExtensions();
}

bool IsAudioPath(const QString& path) {
    const QFileInfo info(path);
    return AudioExtensions().contains(info.suffix(), Qt::CaseInsensitive) && !ui::isDirectory(path);
}

bool PathFitsShow(const QString& path) {
    return storage::toStored(ui::textBytes(path)).size() <= std::size_t(kMaxStoredPathBytes);
}

int LastFilledRow(const EditorGrid& grid) {
    for (int r = grid.dataRows(); r >= 1; --r) {
        if (!grid.text(r, 3).isEmpty()) {
            return r;
        }
    }
    return 0;
}

QStringList ListFolderFiles(const QString& folder) {
    // Listed by bytes: a name that is not UTF-8 keeps them (ui/file_path.h).
    namespace fs = std::filesystem;
    QStringList files;
    std::error_code error;
    const fs::path root = fs::absolute(ui::fileSystemPath(folder), error);
    fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError)) {
            files << ui::pathFromFileSystem(QByteArray::fromStdString(it->path().string()));
        }
    }
    return files;
}

MeasuredSong MeasureSong(audio::AudioChannel& channel, const QString& path,
                         const std::function<void()>& whileWaiting) {
    const audio::ProbedSong song =
        audio::openSongWithin(ui::fileSystemPath(path), audio::kSongOpenLimitMs, whileWaiting);
    channel.adopt(song.handle);
    const std::int64_t length = channel.getLength();
    channel.freeBackend();
    // A file that is there but does not decode is still a row, at 00:00; one that would
    // block (a FIFO, a device, a file that does not open in time) is none.
    const bool blocks = song.refusal == audio::SongRefusal::NotRegular ||
                        song.refusal == audio::SongRefusal::TimedOut ||
                        song.refusal == audio::SongRefusal::NoThread;
    return {QString::fromStdString(audio::LengthText(length)),
            blocks ? audio::songRefusalText(song.refusal) : QString()};
}

ImportResult ImportDrop(EditorGrid& grid, const QStringList& items, audio::AudioChannel& channel,
                        const std::function<void()>& letEventsRun) {
    ImportResult result;
    RowFiller filler(grid, channel, letEventsRun);
    if (items.size() > 1) {
        // The branch follows the audio files dropped, including those too long to take:
        // two files dropped are appended, never put over the current row's song.
        QStringList audio;
        std::copy_if(items.begin(), items.end(), std::back_inserter(audio), IsAudioPath);
        const QStringList queue = importable(audio, result.tooLong);
        if (audio.size() == 1) {
            if (!queue.isEmpty()) {
                filler.fillCurrentRow(queue.front());
            }
        } else {
            filler.append(queue);
        }
    } else if (items.size() == 1) {
        const QString& item = items.front();
        if (ui::isDirectory(item)) {
            const QStringList queue = importable(ListFolderFiles(item), result.tooLong);
            if (!queue.isEmpty()) {
                filler.append(queue);
            }
        } else {
            const QStringList queue = importable(items, result.tooLong);
            if (!queue.isEmpty()) {
                filler.fillCurrentRow(queue.front());
            }
        }
    }
    result.rowsFilled = filler.filled();
    result.refused = filler.refused();
    return result;
}

}  // namespace ovax::editor
