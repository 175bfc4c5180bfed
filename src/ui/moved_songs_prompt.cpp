/*
 * Looks for songs that are no longer where a show says they are, and writes the places found into
 * the show if the user agrees. One MovedSongs result is carried through the whole run: the search
 * fills it, the list functions turn it into the question's text, and its entries go to the write.
 * The dialogs come in as functions, which the second OfferMovedSongs() ties to the program's own
 * prompts.
 */
#include "ui/moved_songs_prompt.h"
#include "ui/file_path.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>

#include "storage/moved_songs.h"
#include "ui/tr_text.h"

namespace ovax::ui {
namespace {

constexpr ui::TrText kTitle = OVAX_TR("MovedSongs", "提示");
constexpr ui::TrText kErrorTitle = OVAX_TR("MovedSongs", "错误");
constexpr ui::TrText kUpdate = OVAX_TR("MovedSongs", "更新");
constexpr ui::TrText kDontUpdate = OVAX_TR("MovedSongs", "不更新");
// %1 takes the number of missing songs and %2 the number found, in the order of the arg() calls
// below.
constexpr ui::TrText kFoundText = OVAX_TR("MovedSongs",
    "这个节目有 %1 首歌曲不在节目记录的位置，在节目所在的文件夹和其他歌曲所在的文件夹中找到了 "
    "%2 首。\n\n"
    "更新：把找到的位置写入节目。\n"
    "不更新：节目保持原样，找不到的歌曲在播放时提示。");
constexpr ui::TrText kNoneFitText = OVAX_TR("MovedSongs", "这个节目有 %1 首歌曲不在节目记录的位置。");
constexpr ui::TrText kTooLongText =
    OVAX_TR("MovedSongs", "以下 %1 首歌曲找到了，但位置超过 200 字节，节目里存不下，这些行保持原样：");
constexpr ui::TrText kOthersText =
    OVAX_TR("MovedSongs", "以下歌曲找到了不止一个同名文件，选用的是所在文件夹与节目记录最相符的一个：");
constexpr ui::TrText kChosenText = OVAX_TR("MovedSongs", "\n第 %1 行：%2");
constexpr ui::TrText kOtherText = OVAX_TR("MovedSongs", "\n    另有：%1");
constexpr ui::TrText kCutShortText = OVAX_TR("MovedSongs", "（查看了 %1 个文件和文件夹后停止了查找。）");
constexpr ui::TrText kWriteFailedText = OVAX_TR("MovedSongs", "节目没有更新，文件保持原样：%1");
constexpr ui::TrText kChangedMeanwhileText = OVAX_TR("MovedSongs",
    "节目在提问期间被改动了，以下歌曲原来所在的行已不再是这首歌，这些位置没有写入：");

// For display only: the search and the write use the std::string paths, so a name that does not
// decode well still reaches the show byte for byte.
QString fromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The heading comes out even with no song to list, so the caller checks tooLongCount() first.
QString tooLongList(const storage::MovedSongs& songs) {
    QString text = kTooLongText.arg(songs.tooLongCount());
    for (const storage::MovedSong& song : songs.missing) {
        if (song.tooLong) {
            text += OVAX_TR("MovedSongs", "\n第 %1 行：%2").arg(song.row).arg(fromPath(song.found));
        }
    }
    return text;
}

// Empty when no song had a second candidate, as the heading is added only to existing lines. Songs
// that are too long are skipped here because tooLongList() names them. A song with two other
// candidates gives three lines: the chosen file and two indented ones.
QString othersList(const storage::MovedSongs& songs) {
    QString text;
    for (const storage::MovedSong& song : songs.missing) {
        if (song.tooLong || song.others.empty()) {
            continue;
        }
        // The row goes in before the path, so a "%2" within a file name is not taken for a place
        // to fill.
        text += kChosenText.arg(song.row).arg(fromPath(song.found));
        for (const std::string& other : song.others) {
            text += kOtherText.arg(fromPath(other));
        }
    }
    return text.isEmpty() ? text : kOthersText + text;
}

// Lets the window repaint while a long search runs, without taking clicks or keys that
// would start something else; the wait cursor shows only once the search takes a while.
class SearchWait {
public:
    // Override cursors form a stack, so restoring one that was not set here would remove somebody
    // else's.
    ~SearchWait() {
        if (cursorShown_) {
            QApplication::restoreOverrideCursor();
        }
    }
    // Runs as the search's callback. Without a QApplication there is no cursor to set, and only
    // events are processed. Timers and other events that are not user input still run, so their
    // handlers can be entered in the middle of a search.
    void keepAlive() {
        if (!cursorShown_ && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            cursorShown_ = true;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    bool cursorShown_ = false;
};

}  // namespace

// An empty path or a show that cannot be read ends this without a message.
void OfferMovedSongs(const QString& path, const MovedSongsDialogs& dialogs) {
    const std::string show = fileSystemPath(path);
    std::vector<std::string> paths;
    std::string error;
    if (path.isEmpty() || !storage::ReadSongPaths(show, paths, error)) {
        return;
    }
    storage::MovedSongs songs;
    {
        // The inner block ends the wait before any dialog opens; otherwise the question would
        // appear under a wait cursor.
        SearchWait wait;
        songs = storage::FindMovedSongs(show, paths, {}, {}, [&wait] { wait.keepAlive(); });
    }
    const int found = songs.foundCount();
    // Songs that are missing but were not found anywhere raise no prompt here. One found at a
    // place too long to store does, though nothing can be written for it.
    if (found == 0 && songs.tooLongCount() == 0) {
        return;
    }
    QString text = found > 0 ? kFoundText.arg(songs.missingCount()).arg(found)
                             : kNoneFitText.arg(songs.missingCount());
    if (const QString others = othersList(songs); !others.isEmpty()) {
        text += QStringLiteral("\n\n") + others;
    }
    if (songs.tooLongCount() > 0) {
        text += QStringLiteral("\n\n") + tooLongList(songs);
    }
    if (songs.cutShort) {
        text += QStringLiteral("\n\n") + kCutShortText.arg(songs.entriesSeen);
    }
    // With nothing to write there is no choice to offer, only the warning.
    if (found == 0) {
        dialogs.message(text, kTitle, Icon::Warning);
        return;
    }
    // The answer is an index into the buttons: 0 is kUpdate, and anything else leaves the show
    // untouched.
    if (dialogs.choose(text, kTitle, {kUpdate, kDontUpdate}) != 0) {
        return;
    }
    std::vector<storage::MovedSong> notWritten;
    if (!storage::WriteSongPaths(show, songs.missing, error, {}, &notWritten)) {
        dialogs.message(kWriteFailedText.arg(QString::fromStdString(error)), kErrorTitle,
                        Icon::Error);
        return;
    }
    // The write can succeed and still leave songs out. They are listed by their stored path, which
    // tells the user which song the row held when the question was asked.
    if (!notWritten.empty()) {
        QString text = kChangedMeanwhileText;
        for (const storage::MovedSong& song : notWritten) {
            text += OVAX_TR("MovedSongs", "\n第 %1 行：%2").arg(song.row).arg(fromPath(song.stored));
        }
        dialogs.message(text, kTitle, Icon::Warning);
    }
}

// The lambdas are called only during this call, so parent has to live until it returns.
void OfferMovedSongs(const QString& path, QWidget* parent) {
    OfferMovedSongs(
        path, MovedSongsDialogs{
                  [parent](const QString& text, const QString& title, const QStringList& buttons) {
                      return prompts().choose(parent, text, title, Icon::Question, buttons);
                  },
                  [parent](const QString& text, const QString& title, Icon icon) {
                      prompts().message(parent, text, title, icon);
                  }});
}

}  // namespace ovax::ui
