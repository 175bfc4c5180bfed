#pragma once
// The media component takes a local file by its path as text, which it hands on as UTF-8: a
// file whose name on disk is not UTF-8 (GBK bytes from a Windows archive, a damaged name)
// would not be found. Such a file is handed over as a link with a UTF-8 name, in a folder
// of this user's own, to the very bytes. One link at a time; it goes with the next song or
// with this object.

#include <QString>
#include <string>

namespace ovax::general {

class MediaNameLink {
public:
    MediaNameLink() = default;
    ~MediaNameLink();
    MediaNameLink(const MediaNameLink&) = delete;
    MediaNameLink& operator=(const MediaNameLink&) = delete;

    // path itself when its name on disk is its text; else the path of a link to that name
    // (path itself when no link can be made).
    QString pathFor(const QString& path);

private:
    void removeLink();
    std::string link_;
};

}  // namespace ovax::general
