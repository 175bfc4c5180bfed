#pragma once
// The one way a path held as a QString (from a file dialog, a drop, a grid cell, the
// command line) becomes the bytes that the file system, the table engine and FFmpeg take:
// Qt's own file-name encoding, so that QFile::decodeName gives the same path back.

#include <QFile>
#include <QString>
#include <string>

namespace ovax::ui {

inline std::string fileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace ovax::ui
