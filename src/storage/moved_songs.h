#pragma once
// Finding the songs of a show that are no longer where the show says: a show carried to
// another computer, to a USB stick, or made on Windows ("D:\婚礼音乐\入场.mp3"). A missing
// song is looked for by its file name in the show's own folder and its subfolders, then in
// folders the caller names, then in the folders where the show's other songs are; of the
// files of that name, the one in the folders the show names wins ("D:\婚礼\入场.mp3" takes
// 婚礼/入场.mp3 over 其他/入场.mp3). The
// search is bounded, so a show at the top of a large disk never holds up its opening.
//
// Paths here are the platform's own strings (UTF-8); the show keeps them as stored bytes.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovax::storage {

// The text after the last "/" or "\" of a path, or the whole text when it has neither.
std::string_view FileNameOf(std::string_view path);

// True when path, stored in a show, fits the 200 bytes of 文件位置.
bool FitsFileField(const std::string& path);

struct SearchBounds {
    int depth = 4;        // levels of subfolders below the show's folder (and named folders)
    int entries = 20000;  // folder entries looked at, all folders together
    std::chrono::milliseconds time{2000};
};

struct MovedSong {
    int row = 0;           // record number, from 1
    std::string stored;    // 文件位置 as the show holds it
    std::string found;     // a file of the same name, empty when none was found
    bool tooLong = false;  // found, but its path does not fit 文件位置
    // Other files of the same name that fit 文件位置, best first. Of several, found is the
    // one whose folders match most of the stored path's last folders; a tie goes to the
    // folder searched first, then to the lower level, then to the path's byte order.
    std::vector<std::string> others;
};

struct MovedSongs {
    std::vector<MovedSong> missing;  // rows whose file is not there, in row order
    int entriesSeen = 0;
    bool cutShort = false;  // a bound ended the search before every name was found

    int missingCount() const { return static_cast<int>(missing.size()); }
    // Found with a path the show can store.
    int foundCount() const;
    int tooLongCount() const;
};

// 文件位置 of every record of a show, read without changing the file. False, with error,
// when the file does not open or is not a show. The file must not be open in the engine.
bool ReadSongPaths(const std::string& show, std::vector<std::string>& paths, std::string& error);

// Looks for every non-empty path of paths (row n is paths[n - 1]) that names no file.
// keepAlive is called every few milliseconds while the search runs.
MovedSongs FindMovedSongs(const std::string& show, const std::vector<std::string>& paths,
                          const std::vector<std::string>& moreFolders = {},
                          const SearchBounds& bounds = {},
                          const std::function<void()>& keepAlive = {});

// Writes the found paths that fit into target, whole or not at all, starting from a copy
// of source (the show itself when source is empty). A found path goes into every row that
// holds the path that was looked for (song.stored) when the file is written, whatever its
// row number: a show changed meanwhile never gets a path in a row that held another song.
// The songs whose path no row holds any more go to *notFoundInShow. False, with error, when
// the file cannot be written; then target is unchanged.
bool WriteSongPaths(const std::string& target, const std::vector<MovedSong>& songs,
                    std::string& error, const std::string& source = {},
                    std::vector<MovedSong>* notFoundInShow = nullptr);

}  // namespace ovax::storage
