#pragma once
// The one way a path held as a QString (from a file dialog, a drop, a grid cell, the
// command line) becomes the bytes that the file system, the table engine and FFmpeg take,
// and back. A name that is not UTF-8 (GBK bytes from a Windows archive, a damaged name)
// stays whole: GBK names read as their characters, other bytes are held as escapes
// (U+DC00 + the byte, a lone surrogate in the QString), see storage/file_names.h.

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <string>
#include <string_view>

#include "storage/file_names.h"
#include "storage/text_codec.h"

namespace ovax::ui {

// UTF-8 text in which escapes may stand -> QString (escapes -> lone surrogates).
inline QString textOf(std::string_view utf8) {
    QString text;
    std::size_t runStart = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        const int escaped = storage::escapeAt(utf8, at);
        if (escaped < 0) {
            ++at;
            continue;
        }
        text += QString::fromUtf8(utf8.data() + runStart, qsizetype(at - runStart));
        text += QChar(char16_t(0xDC00 + escaped));
        at += 3;
        runStart = at;
    }
    return text + QString::fromUtf8(utf8.data() + runStart, qsizetype(utf8.size() - runStart));
}

// QString -> UTF-8 text with its escapes kept.
inline std::string textBytes(const QString& text) {
    std::string bytes;
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (unit < 0xDC80 || unit > 0xDCFF) {
            continue;
        }
        bytes += text.mid(runStart, i - runStart).toStdString();
        bytes += storage::escapedByte(static_cast<unsigned char>(unit - 0xDC00));
        runStart = i + 1;
    }
    return bytes + text.mid(runStart).toStdString();
}

inline std::string fileSystemPath(const QString& path) {
    return storage::fileNameBytes(textBytes(path));
}

// A path's bytes from the file system (a drop's URL, a folder listing) as the program
// holds and shows it.
inline QString pathFromFileSystem(const QByteArray& bytes) {
    return textOf(storage::fileNameText(std::string_view(bytes.constData(), bytes.size())));
}

// A dropped or handed-over file URL's path, from its bytes rather than toLocalFile(): a name
// that is not UTF-8 stays whole.
inline QString pathFromUrl(const QUrl& url) {
    return pathFromFileSystem(
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

// A stored path field (文件位置) as the program holds it, every byte kept.
inline QString storedPathText(std::string_view stored) {
    return textOf(storage::fromStoredKeepingBytes(stored));
}

inline bool pathExists(const QString& path) {
    struct stat info {};
    return ::stat(fileSystemPath(path).c_str(), &info) == 0;
}

inline bool isDirectory(const QString& path) {
    struct stat info {};
    return ::stat(fileSystemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

inline bool isRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(fileSystemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace ovax::ui
