/*
 * Compares the bytes of a path on disk with its UTF-8 text and, where they differ, makes a
 * symbolic link in a per-user folder under the temporary directory. Each new request and the
 * destructor remove the previous link, and a failure on the way gives back the path unchanged.
 */
#include "general/media_name_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

#include "ui/file_path.h"

namespace ovax::general {
namespace {

// A folder only this user can enter, or "" when there is none to be had.
std::string ownFolder() {
    const std::string folder = QFile::encodeName(QDir::tempPath()).toStdString() + "/ovax-media-" +
                               std::to_string(::getuid());
    // The folder may remain from an earlier run, so EEXIST passes and the checks below decide.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return {};
    }
    struct stat info {};
    // lstat does not follow a link standing in the folder's place. Mode 0755 & 077 leaves 055 and
    // is refused; 0700 leaves 0.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid() || (info.st_mode & 077) != 0) {
        return {};
    }
    return folder;
}

// The extension when it is plain ASCII (GStreamer may go by it), with its dot.
std::string asciiExtension(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    for (const QChar c : suffix) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber()) {
            return {};
        }
    }
    return suffix.isEmpty() ? std::string() : "." + suffix.toStdString();
}

}  // namespace

MediaNameLink::~MediaNameLink() {
    removeLink();
}

void MediaNameLink::removeLink() {
    if (!link_.empty()) {
        ::unlink(link_.c_str());
        link_.clear();
    }
}

QString MediaNameLink::pathFor(const QString& path) {
    removeLink();
    const std::string bytes = ui::fileSystemPath(path);
    // A relative path would be resolved from the link's folder, so it gets no link.
    if (bytes == path.toStdString() || !QDir::isAbsolutePath(path)) {
        return path;
    }
    const std::string folder = ownFolder();
    if (folder.empty()) {
        return path;
    }
    static unsigned counter = 0;
    // The process id keeps running programs apart, the counter the links of one program, as in
    // song-4021-3.mp3.
    const std::string link = folder + "/song-" + std::to_string(::getpid()) + "-" +
                             std::to_string(++counter) + asciiExtension(path);
    ::unlink(link.c_str());
    if (::symlink(bytes.c_str(), link.c_str()) != 0) {
        return path;
    }
    link_ = link;
    return QFile::decodeName(QByteArray::fromStdString(link));
}

}  // namespace ovax::general
