#pragma once
// A song's waveform as the smallest and largest sample of each channel over buckets of a
// fixed number of frames, fine enough to draw any zoom from (a bucket is 5.8 ms of a song of
// normal length; a very long song gets longer buckets, so that its peaks stay under 2 MB).
// Computed on a thread of its own with the engine's decoder, handed out as they come, and
// kept in the user's cache folder so that the song's next opening reads them back at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ovax::audio {

// Samples kept as their upper 8 bits: the smallest rounded down, the largest up, so a quiet
// sound still shows and silence stays 0.
struct PeakBucket {
    std::int8_t minLeft = 0;
    std::int8_t maxLeft = 0;
    std::int8_t minRight = 0;
    std::int8_t maxRight = 0;
};

inline constexpr int kPeakFramesPerBucket = 256;
inline constexpr std::size_t kPeakBucketLimit = 400'000;  // 1.6 MB at 4 bytes a bucket

// The bucket size for a song of this many frames (-1 when unknown).
int PeakFramesPerBucket(std::int64_t lengthFrames);

struct SongPeaks {
    int framesPerBucket = kPeakFramesPerBucket;
    std::int64_t frames = 0;  // frames decoded (the last bucket may hold fewer)
    std::vector<PeakBucket> buckets;
};

// What the cache knows a song by: its path, size and modification time. nullopt for what is
// not a regular file.
struct PeakCacheKey {
    std::string path;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
};
std::optional<PeakCacheKey> PeakCacheKeyOf(const std::string& path);
// $XDG_CACHE_HOME (else ~/.cache) /ovax-player/peaks/<hash of the key>.
std::string PeakCacheFile(const PeakCacheKey& key);
std::optional<SongPeaks> ReadCachedPeaks(const PeakCacheKey& key);
bool WriteCachedPeaks(const PeakCacheKey& key, const SongPeaks& peaks);

// One song's peaks being computed. start() returns at once; the work goes on on a thread of
// its own, which holds the job until it ends. A reader that goes away calls cancel(): the
// thread then stops at its next step (an open that blocks ends first, the thread is never
// waited for).
class PeakJob {
public:
    static std::shared_ptr<PeakJob> start(const std::string& path);

    enum class State { Opening, Reading, Done, Failed };
    struct Progress {
        State state = State::Opening;
        bool fromCache = false;
        int framesPerBucket = kPeakFramesPerBucket;
        std::int64_t expectedFrames = -1;  // the song's length, once opened
        std::vector<PeakBucket> buckets;   // those that came since the last take
    };
    // Moves out what came since the last call.
    Progress take();
    void cancel() { cancelled_.store(true); }

private:
    PeakJob() = default;
    void run(const std::string& path);
    void publish(State state, std::vector<PeakBucket>& fresh);
    bool cancelled() const { return cancelled_.load(); }

    std::atomic<bool> cancelled_{false};
    std::mutex mutex_;
    Progress pending_;  // guarded by mutex_
};

}  // namespace ovax::audio
