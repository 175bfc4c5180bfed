/*
 * Finds replacements for song files that a show names but the disk no longer has, and writes the
 * new paths back. ReadSongPaths gives the paths in row order, FindMovedSongs sorts out those that
 * name no file and hands them to a Search, and WriteSongPaths puts the chosen paths into the rows.
 * One Search runs through several folder walks that share its entry count, start time and set of
 * visited folders, gathering candidates per missing song; the choice is made once, after the last
 * walk. Rows are matched by their stored path when writing, so row numbers from the search are not
 * relied on.
 */
#include "storage/moved_songs.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

#include "storage/file_names.h"
#include "storage/show_document.h"
#include "storage/show_rewrite.h"
#include "storage/table_engine.h"
#include "storage/text_codec.h"
#include "storage/ui_text.h"

namespace ovax::storage {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ReadSongPaths opens and closes its table under this alias, so it closes by name and not whatever
// table is current.
constexpr const char* kReadingAlias = "ovxreading";
// Reading the clock for each entry would be wasted work; with the default bound of 20000 entries
// it is read at most 312 times.
constexpr int kEntriesBetweenClockChecks = 64;
constexpr std::chrono::milliseconds kKeepAliveEvery{20};

// Windows file names ignore case, and shows made there may spell a name differently from
// the file on disk; only ASCII letters are folded, multibyte characters compare exactly.
std::string nameKey(std::string_view name) {
    // In UTF-8 the bytes of a multibyte character are above 0x7F, so the loop cannot alter part of
    // one: "Song.MP3" becomes "song.mp3" and Chinese text stays as it is.
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

// The error_code overload keeps a missing or unreachable path from throwing; it simply counts as
// no file.
bool namesAFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(fileNameBytes(path), error);
}

// The folder names of a path, '/' or '\\' separated, without its file name, last first.
std::vector<std::string> foldersLastFirst(std::string_view path) {
    std::vector<std::string> folders;
    std::size_t end = path.find_last_of("/\\");
    // A separator at position 0 ends the loop, which also keeps end - 1 from wrapping around.
    // "/home/u/a.mp3" gives "u", "home"; "D:\x\a.mp3" gives "x", "d:".
    while (end != std::string_view::npos && end > 0) {
        const std::size_t cut = path.find_last_of("/\\", end - 1);
        const std::size_t begin = cut == std::string_view::npos ? 0 : cut + 1;
        folders.push_back(nameKey(path.substr(begin, end - begin)));
        end = cut;
    }
    return folders;
}

// How many of the stored path's last folders the found path's last folders repeat.
int trailingFoldersInCommon(std::string_view stored, std::string_view found) {
    // Comparison starts at the folder nearest the file and stops at the first difference. Stored
    // "D:\婚礼\入场.mp3" against "/usb/婚礼/入场.mp3" gives 1, since "d:" and "usb" differ; against
    // "/usb/其他/入场.mp3" it gives 0.
    const std::vector<std::string> wanted = foldersLastFirst(stored);
    const std::vector<std::string> have = foldersLastFirst(found);
    std::size_t same = 0;
    while (same < wanted.size() && same < have.size() && wanted[same] == have[same]) {
        ++same;
    }
    return static_cast<int>(same);
}

struct Candidate {
    std::string path;
    bool fits = false;
    int walk = 0;   // which search found it: the show's folder, a named folder, ...
    int level = 0;  // subfolders below that search's folder
};

// Best first: a path that fits, then the most folders in common with the stored path, then
// the earlier search, the lower level and the byte order, so that the choice never rests
// on the order in which a folder lists its files.
bool better(const Candidate& a, int aCommon, const Candidate& b, int bCommon) {
    // Fit outranks folder likeness because a path that cannot be stored is of no use to the show,
    // however well its folders match.
    if (a.fits != b.fits) {
        return a.fits;
    }
    if (aCommon != bCommon) {
        return aCommon > bCommon;
    }
    if (a.walk != b.walk) {
        return a.walk < b.walk;
    }
    if (a.level != b.level) {
        return a.level < b.level;
    }
    return a.path < b.path;
}

class Search {
public:
    // result.missing must be complete before this runs and must not change size afterwards:
    // wanted_ keeps indexes into it and candidates_ has one list per entry. The three references
    // must outlive the Search.
    Search(MovedSongs& result, const SearchBounds& bounds, const std::function<void()>& keepAlive)
        : result_(result), bounds_(bounds), keepAlive_(keepAlive) {
        for (std::size_t i = 0; i < result_.missing.size(); ++i) {
            const std::string_view name = FileNameOf(result_.missing[i].stored);
            if (!name.empty()) {
                wanted_[nameKey(name)].push_back(i);
            }
        }
        candidates_.resize(result_.missing.size());
    }

    // True from the start when nothing is wanted, so later walks return without listing a folder.
    bool finished() const { return wanted_.empty() || stopped_; }

    // Breadth first; every file of a wanted name within the bounds is a candidate.
    void walk(const fs::path& root, int depth) {
        // The number of this walk becomes the rank of its candidates, so the order of the calls to
        // walk decides ties between equally good paths.
        ++walks_;
        std::deque<std::pair<fs::path, int>> folders{{root, 0}};
        while (!folders.empty() && !finished()) {
            // The pair is moved into an object of its own, so folder and level stay valid after
            // pop_front.
            auto [folder, level] = std::move(folders.front());
            folders.pop_front();
            if (!firstVisit(folder)) {
                continue;
            }
            std::error_code error;
            // A folder that cannot be listed, or fails midway, ends its own loop through error;
            // the folders still queued are searched all the same.
            fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
            for (; !error && it != fs::directory_iterator(); it.increment(error)) {
                if (!countEntry()) {
                    return;
                }
                std::error_code typeError;
                // is_directory follows links, so a linked folder is entered too; firstVisit keeps
                // a link that points back up from looping.
                if (it->is_directory(typeError)) {
                    // The root is level 0, so a depth of 0 lists the root's own files and enters
                    // no subfolder.
                    if (level < depth) {
                        folders.emplace_back(it->path(), level + 1);
                    }
                } else if (it->is_regular_file(typeError)) {
                    offer(it->path(), level);
                }
            }
        }
    }

    // Puts the best candidate of every song in found and the other fitting ones in others.
    void choose() {
        // Works on whatever was gathered, also after a bound stopped the search. A song without
        // candidates keeps found empty.
        for (std::size_t i = 0; i < result_.missing.size(); ++i) {
            MovedSong& song = result_.missing[i];
            std::vector<std::pair<int, const Candidate*>> ranked;
            for (const Candidate& candidate : candidates_[i]) {
                ranked.emplace_back(trailingFoldersInCommon(song.stored, candidate.path),
                                    &candidate);
            }
            std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
                return better(*a.second, a.first, *b.second, b.first);
            });
            if (ranked.empty()) {
                continue;
            }
            song.found = ranked.front().second->path;
            song.tooLong = !ranked.front().second->fits;
            // Fitting paths sort first, so the first one that does not fit ends the list. When the
            // best itself is too long, no path fits and others stays empty.
            for (std::size_t k = 1; k < ranked.size() && ranked[k].second->fits; ++k) {
                song.others.push_back(ranked[k].second->path);
            }
        }
    }

private:
    // A folder reached twice (through a link, or as a song folder inside the show's folder)
    // is listed once.
    bool firstVisit(const fs::path& folder) {
        // stat follows links, so two routes to one folder give the same device and inode, which
        // paths would not show. A folder that cannot be examined is treated as visited and
        // skipped.
        struct stat info = {};
        if (::stat(folder.c_str(), &info) != 0) {
            return false;
        }
        return visited_.emplace(info.st_dev, info.st_ino).second;
    }

    // False when a bound ends the search.
    bool countEntry() {
        // The count runs over all walks. With a bound of 20000, the 20001st entry ends the search,
        // while a search with exactly 20000 entries is not cut short.
        if (++result_.entriesSeen > bounds_.entries) {
            return stop();
        }
        if (result_.entriesSeen % kEntriesBetweenClockChecks != 0) {
            return true;
        }
        const Clock::time_point now = Clock::now();
        if (now - start_ >= bounds_.time) {
            return stop();
        }
        // The interval restarts after the callback returns, so a slow callback is not called again
        // at once. Its time still counts towards bounds_.time, because start_ stays fixed.
        if (keepAlive_ && now - lastKeepAlive_ >= kKeepAliveEvery) {
            keepAlive_();
            lastKeepAlive_ = Clock::now();
        }
        return true;
    }

    // The search was cut short only for a song that has no file that fits yet.
    bool stop() {
        // The entry that broke the bound was counted but not examined, so the reported number goes
        // back to the bound.
        result_.entriesSeen = std::min(result_.entriesSeen, bounds_.entries);
        stopped_ = true;
        // A song whose candidates are all too long counts as unfound here, since a longer search
        // might have met a path that fits.
        for (const std::vector<Candidate>& found : candidates_) {
            const bool fits =
                std::any_of(found.begin(), found.end(), [](const Candidate& c) { return c.fits; });
            result_.cutShort = result_.cutShort || !fits;
        }
        return false;
    }

    void offer(const fs::path& file, int level) {
        const auto hit = wanted_.find(nameKey(file.filename().string()));
        if (hit == wanted_.end()) {
            return;
        }
        const std::string path = fileNameText(file.string());
        const Candidate candidate{path, FitsFileField(path), walks_, level};
        // Several rows may want the same file name; each gets its own copy of the candidate and
        // ranks it against its own stored folders.
        for (const std::size_t i : hit->second) {
            candidates_[i].push_back(candidate);
        }
    }

    MovedSongs& result_;
    const SearchBounds& bounds_;
    const std::function<void()>& keepAlive_;
    // Folded file name to indexes into result_.missing; two rows with "A.mp3" and "a.MP3" share
    // one entry.
    std::unordered_map<std::string, std::vector<std::size_t>> wanted_;
    std::vector<std::vector<Candidate>> candidates_;  // per missing song
    std::set<std::pair<dev_t, ino_t>> visited_;
    // Must be declared before lastKeepAlive_, which is initialised from it.
    const Clock::time_point start_ = Clock::now();
    Clock::time_point lastKeepAlive_ = start_;
    int walks_ = 0;
    bool stopped_ = false;
};

// A bare name such as "show" has no parent folder, so the path is made absolute first and yields
// the current folder. "." and ".." are then removed from the text, without looking at links.
fs::path folderOf(const std::string& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    return (error ? fs::path(path) : absolute).lexically_normal().parent_path();
}

}  // namespace

std::string_view FileNameOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// Measured in stored bytes, not UTF-8: a common Chinese character takes 2 bytes in GBK and 3 in
// UTF-8, so 100 of them fill the 200 bytes exactly.
bool FitsFileField(const std::string& path) {
    return toStored(path).size() <= static_cast<std::size_t>(SHOW_FIELD_WIDTHS[2]);
}

int MovedSongs::foundCount() const {
    int count = 0;
    for (const MovedSong& song : missing) {
        // A path too long to store is left to tooLongCount, so no song is counted in both.
        count += !song.found.empty() && !song.tooLong;
    }
    return count;
}

int MovedSongs::tooLongCount() const {
    int count = 0;
    for (const MovedSong& song : missing) {
        count += song.tooLong;
    }
    return count;
}

bool ReadSongPaths(const std::string& show, std::vector<std::string>& paths, std::string& error) {
    TableEngine& engine = TableEngine::instance();
    paths.clear();
    if (!engine.open(show, kReadingAlias, OpenMode::ReadOnly)) {
        error = EngineErrorText();
        return false;
    }
    bool ok = CurrentTableIsShow();
    if (!ok) {
        error = FormatText(OVAX_STORAGE_TEXT("Storage", "%1 不是节目文件。"), {show});
    }
    // A table that is not a show gets a count of 0, so the loop is passed over and control still
    // reaches closeAlias.
    const int records = ok ? engine.recordCount() : 0;
    for (int r = 1; ok && r <= records; ++r) {
        engine.goTo(r);
        // Empty fields are pushed too; dropping them would break the rule that row n is paths[n -
        // 1]. After a failed read, paths keeps the rows read so far.
        paths.push_back(fromStoredKeepingBytes(engine.readField(std::string_view(FIELD_FILE))));
        if (TableEngine::lastError() != ERR_OK) {
            error = FormatText(OVAX_STORAGE_TEXT("Storage", "第 %1 行无法读出：%2"), {std::to_string(r), EngineErrorText()});
            ok = false;
        }
    }
    engine.closeAlias(kReadingAlias);
    return ok;
}

MovedSongs FindMovedSongs(const std::string& show, const std::vector<std::string>& paths,
                          const std::vector<std::string>& moreFolders, const SearchBounds& bounds,
                          const std::function<void()>& keepAlive) {
    MovedSongs result;
    std::vector<fs::path> songFolders;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (paths[i].empty()) {
            continue;
        }
        if (namesAFile(paths[i])) {
            songFolders.push_back(folderOf(paths[i]));
        } else {
            // The row number counts empty paths as well, so it matches the record number in the
            // show.
            result.missing.push_back({static_cast<int>(i) + 1, paths[i], {}, false, {}});
        }
    }
    // Built after the loop above because its constructor indexes result.missing. The walks then go
    // from the likeliest place to the least likely, which is also their rank in a tie.
    Search search(result, bounds, keepAlive);
    search.walk(folderOf(show), bounds.depth);
    for (const std::string& folder : moreFolders) {
        search.walk(fs::path(folder), bounds.depth);
    }
    for (const fs::path& folder : songFolders) {
        // Depth 0: songs that are still in place lend their own folder but not its subfolders,
        // which could be a large part of the disk.
        search.walk(folder, 0);
    }
    search.choose();
    return result;
}

bool WriteSongPaths(const std::string& target, const std::vector<MovedSong>& songs,
                    std::string& error, const std::string& source,
                    std::vector<MovedSong>* notFoundInShow) {
    // The show may have changed since it was searched: a found path goes only into a row
    // that still holds the path that was looked for, wherever that row is now.
    std::map<std::string, const MovedSong*> wanted;
    for (const MovedSong& song : songs) {
        if (!song.found.empty() && !song.tooLong) {
            // emplace keeps the first entry when several songs share a stored path; that one path
            // then goes into all rows that hold it.
            wanted.emplace(song.stored, &song);
        }
    }
    std::set<std::string> written;
    // The callback edits the table open under the alias it is given, and returning false with
    // fillError set reports a failed row. It also notes in written which stored paths it met.
    const auto fill = [&](std::string_view alias, std::string& fillError) {
        TableEngine& engine = TableEngine::instance();
        engine.setCurrentAlias(alias);
        const int records = engine.recordCount();
        for (int r = 1; r <= records; ++r) {
            engine.goTo(r);
            const std::string stored =
                fromStoredKeepingBytes(engine.readField(std::string_view(FIELD_FILE)));
            const auto hit = wanted.find(stored);
            if (hit == wanted.end()) {
                continue;
            }
            if (!engine.writeField(std::string_view(FIELD_FILE),
                                   FieldValue(toStored(hit->second->found)))) {
                fillError = FormatText(OVAX_STORAGE_TEXT("Storage", "第 %1 行无法写入：%2"), {std::to_string(r), EngineErrorText()});
                return false;
            }
            written.insert(stored);
        }
        return true;
    };
    if (!RewriteShowFile(target, source.empty() ? target : source, fill, error)) {
        return false;
    }
    if (notFoundInShow != nullptr) {
        notFoundInShow->clear();
        for (const MovedSong& song : songs) {
            // Songs without a usable path were never looked for in the rows, so they are not
            // reported as gone from the show.
            if (!song.found.empty() && !song.tooLong && !written.contains(song.stored)) {
                notFoundInShow->push_back(song);
            }
        }
    }
    return true;
}

}  // namespace ovax::storage
