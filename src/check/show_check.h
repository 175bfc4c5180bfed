#pragma once
// The full check of a show's rows before the event: each row's song read to its end on a
// pool of threads (one per core), its points and fades held against the song, and the
// loudness of the part that plays with a suggested song volume for a target loudness.
// Runs on the caller's thread and blocks it: a window runs it on a thread of its own.

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ovax::check {

constexpr double kDefaultTargetLufs = -18.0;

// One row as the grid or the file holds it (UTF-8 texts).
struct CheckRow {
    std::string segment;   // 环节名称
    std::string file;      // 文件位置
    std::string duration;  // 时长
    std::string start;     // 起点
    std::string end;       // 终点
    std::string fadeIn;    // 淡入时间, ms
    std::string fadeOut;   // 淡出时间, ms
    std::string songVolume;  // 歌曲音量, percent
};

enum class RowStatus { Ok, Warning, Error };

struct RowResult {
    int row = 0;  // 1-based
    std::string segment;
    std::string file;
    RowStatus status = RowStatus::Ok;
    QStringList problems;  // sentences for the host, worst first
    std::optional<double> lengthS;
    std::optional<double> lufs;
    std::optional<double> lra;
    std::optional<double> truePeakDbtp;
    std::optional<double> lufsAtVolume;  // as the row plays at its song volume
    std::optional<int> suggestedVolume;  // the song volume that plays at the target
    bool tooQuiet = false;               // below the target even at 100 %
    bool fromCache = false;
};

struct CheckOptions {
    double targetLufs = kDefaultTargetLufs;
    int threads = 0;          // 0: one per core
    int openLimitMs = 5000;   // a song that does not open in this time is given up
    std::string cacheFile;    // empty: the default file in the cache folder
    bool useCache = true;
};

// Called from the pool's threads after each row: rows done, rows in all, the row just done.
using CheckProgress = std::function<void(int done, int total, const RowResult& row)>;

// Checks rows (row n is rows[n - 1]). cancel, when set, ends the check soon; rows not
// checked by then are left out of the result.
std::vector<RowResult> checkShow(const std::vector<CheckRow>& rows, const CheckOptions& options,
                                 const std::atomic<bool>* cancel = nullptr,
                                 const CheckProgress& progress = {});

// True when every row will play (no row has an error).
bool everyRowPlays(const std::vector<RowResult>& results);
// Worst first: errors, then warnings, then the rows farthest from the target.
void sortWorstFirst(std::vector<RowResult>& results, double targetLufs);
// mm:ss (minutes of two digits or more).
QString placeText(double seconds);

}  // namespace ovax::check
