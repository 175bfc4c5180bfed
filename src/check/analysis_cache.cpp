/*
 * Keeps analyses in a map from a song's key to one line of text, and turns that text back into
 * numbers when a song is looked up. The constructor reads the whole file before another thread can
 * have the object, so load takes no lock. After that find, put and save share the map under the
 * mutex. A put stays in memory until save is called.
 */
#include "check/analysis_cache.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ovax::check {

namespace {
// load ignores a file whose first line differs, so a change to the fields or their order needs a
// new header; otherwise old lines would be read in the wrong order.
constexpr std::string_view kHeader = "ovax song check 1";

std::string optionalText(const std::optional<double>& value) {
    return value ? std::to_string(*value) : std::string("-");
}
std::optional<double> optionalValue(const std::string& text) {
    if (text == "-") {
        return std::nullopt;
    }
    return std::strtod(text.c_str(), nullptr);
}

// Nine fields in the order decode reads them, parted by blanks and without a tab. The stream keeps
// six significant digits, so a length of 3725.4567 comes back as 3725.46.
std::string encode(const SongAnalysis& a) {
    std::ostringstream out;
    out << a.lengthS << ' ' << a.headerLengthS << ' ' << a.decodeErrors << ' ' << a.firstErrorS
        << ' ' << int(a.truncated) << ' ' << a.noiseBurstS << ' ' << optionalText(a.lufs) << ' '
        << optionalText(a.lra) << ' ' << optionalText(a.truePeakDbtp);
    return out.str();
}

std::optional<SongAnalysis> decode(const std::string& text) {
    std::istringstream in(text);
    SongAnalysis a;
    int truncated = 0;
    // Read as words first, because a "-" would fail as a number and spoil the whole entry.
    std::string lufs, lra, peak;
    if (!(in >> a.lengthS >> a.headerLengthS >> a.decodeErrors >> a.firstErrorS >> truncated >>
          a.noiseBurstS >> lufs >> lra >> peak)) {
        return std::nullopt;
    }
    a.truncated = truncated != 0;
    a.lufs = optionalValue(lufs);
    a.lra = optionalValue(lra);
    a.truePeakDbtp = optionalValue(peak);
    return a;
}
}  // namespace

std::optional<SongIdentity> identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return SongIdentity{path, static_cast<std::int64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                            info.st_mtim.tv_nsec};
}

std::string AnalysisCache::defaultFile() {
    std::string folder;
    // A relative or empty XDG_CACHE_HOME is passed over for HOME. With neither, the empty name
    // makes load and save do nothing, and the results last as long as the object.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/') {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folder = std::string(home) + "/.cache";
    } else {
        return {};
    }
    return folder + "/ovax-media-player/song-check.tsv";
}

AnalysisCache::AnalysisCache(std::string file) : file_(std::move(file)) {
    load();
}

std::string AnalysisCache::keyOf(const SongIdentity& song, const PlayedPart& part) {
    std::ostringstream key;
    key << song.path << '\t' << song.size << '\t' << song.modifiedNs << '\t' << part.start << '\t'
        << part.end;
    return key.str();
}

void AnalysisCache::load() {
    if (file_.empty()) {
        return;
    }
    std::ifstream in(file_);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        return;  // none yet, or of another layout: start afresh
    }
    while (std::getline(in, line)) {
        // The key has tabs of its own and the encoded value has none, so the last tab is the
        // border.
        const auto tab = line.rfind('\t');
        if (tab != std::string::npos) {
            entries_[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
}

std::optional<SongAnalysis> AnalysisCache::find(const SongIdentity& song,
                                                const PlayedPart& part) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(keyOf(song, part));
    if (found == entries_.end()) {
        return std::nullopt;
    }
    // An entry that cannot be decoded comes back empty, just like a song not in the cache.
    return decode(found->second);
}

void AnalysisCache::put(const SongIdentity& song, const PlayedPart& part,
                        const SongAnalysis& analysis) {
    // A line break in a path would break the file's lines; such a song is just read again.
    if (song.path.find_first_of("\t\n\r") != std::string::npos || analysis.cancelled ||
        analysis.refusal != audio::SongRefusal::None) {
        return;
    }
    std::lock_guard lock(mutex_);
    entries_[keyOf(song, part)] = encode(analysis);
    changed_ = true;
}

bool AnalysisCache::save() const {
    std::lock_guard lock(mutex_);
    if (file_.empty() || !changed_) {
        return true;
    }
    // A failure here is not looked at: the temporary file then fails to open, which the flush
    // below reports.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file_).parent_path(), error);
    const std::string temporary = file_ + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << kHeader << '\n';
        for (const auto& [key, value] : entries_) {
            out << key << '\t' << value << '\n';
        }
        // Flushed before the rename, so that a full disk leaves the old file in place.
        if (!out.flush()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    return std::rename(temporary.c_str(), file_.c_str()) == 0;
}

}  // namespace ovax::check
