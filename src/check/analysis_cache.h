#pragma once
// Results of earlier analyses, kept in the user's cache folder ($XDG_CACHE_HOME, else
// ~/.cache, then ovax-media-player/song-check.tsv) and keyed by the file's identity (path,
// size, modification time) and the part measured: a song that did not change is not read
// again. Safe to use from several threads.

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "check/song_analysis.h"

namespace ovax::check {

struct SongIdentity {
    std::string path;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};
// The identity of the regular file at path; empty when it cannot be looked at.
std::optional<SongIdentity> identityOf(const std::string& path);

class AnalysisCache {
public:
    // The default file in the cache folder.
    static std::string defaultFile();
    explicit AnalysisCache(std::string file = defaultFile());

    std::optional<SongAnalysis> find(const SongIdentity& song, const PlayedPart& part) const;
    void put(const SongIdentity& song, const PlayedPart& part, const SongAnalysis& analysis);
    // Writes the results (new and old) back, through a file beside it renamed over it.
    bool save() const;

private:
    static std::string keyOf(const SongIdentity& song, const PlayedPart& part);
    void load();

    std::string file_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> entries_;  // key -> the analysis as text
    bool changed_ = false;
};

}  // namespace ovax::check
