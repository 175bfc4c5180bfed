/*
 * Reduces a song to the lowest and highest level of both channels per bucket of frames, and keeps
 * the result in a cache file found by path, size and modification time. A PeakJob works on a
 * detached thread: it answers from the cache if it can, else it decodes the song, folds the frames
 * into buckets and publishes them in portions. Worker and caller share only the pending progress,
 * guarded by the job's mutex, and take() empties its buckets. The cache is written just before
 * Done is published, and not after a cancel.
 */
#include "audio/peaks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "audio/decoder.h"

namespace ovax::audio {

namespace {

// Numbers and buckets are stored as they lie in memory, so a change to PeakBucket or to the order
// of the fields needs a new magic, or old files would be misread.
constexpr char kMagic[8] = {'O', 'V', 'X', 'P', 'E', 'A', 'K', '1'};
// The first buckets go out after this much of the song, the next ones at this interval.
constexpr std::int64_t kFirstDelivery = kOutputRate;
constexpr auto kDeliveryInterval = std::chrono::milliseconds(80);

// 64-bit FNV-1a; the product wraps modulo 2^64. The hash only names the file. Two keys with the
// same hash share one file, and the key text stored in it tells them apart.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    return hash;
}

std::string keyText(const PeakCacheKey& key) {
    return key.path + '\n' + std::to_string(key.size) + '\n' + std::to_string(key.modifiedNs);
}

std::string cacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        base = std::string(home) + "/.cache";
    } else {
        // Without an absolute folder from either variable there is no cache: PeakCacheFile passes
        // the empty string on, reads find nothing and writes return false.
        return {};
    }
    return base + "/ovax-player/peaks";
}

// The two roundings go outwards, so the drawn range covers the samples. 300 gives 1 as a minimum
// and 2 as a maximum; 32767 would round up to 128, which a signed byte cannot hold, hence the cap
// at 127.
std::int8_t lowerByte(int sample) {
    return static_cast<std::int8_t>(sample >> 8);  // rounds down
}
std::int8_t upperByte(int sample) {
    return static_cast<std::int8_t>(std::min(127, -((-sample) >> 8)));  // rounds up
}

// Folds frames into buckets; a bucket is handed over once full, the last one at the end.
class BucketFolder {
public:
    explicit BucketFolder(int framesPerBucket) : framesPerBucket_(framesPerBucket) {}

    // A bucket may span several calls, since the fill count and extremes stay in the members. With
    // 256 frames per bucket, 300 frames hand over one bucket and leave 44 waiting for the next
    // call or finish().
    void add(const std::vector<StereoFrame>& frames, std::vector<PeakBucket>& out) {
        for (const StereoFrame& f : frames) {
            minL_ = std::min<int>(minL_, f.left);
            maxL_ = std::max<int>(maxL_, f.left);
            minR_ = std::min<int>(minR_, f.right);
            maxR_ = std::max<int>(maxR_, f.right);
            if (++filled_ == framesPerBucket_) {
                close(out);
            }
        }
    }
    void finish(std::vector<PeakBucket>& out) {
        if (filled_ > 0) {
            close(out);
        }
    }

private:
    void close(std::vector<PeakBucket>& out) {
        out.push_back({lowerByte(minL_), upperByte(maxL_), lowerByte(minR_), upperByte(maxR_)});
        filled_ = 0;
        // Each extreme restarts at the opposite end of the 16-bit range, so the first frame of the
        // next bucket replaces it.
        minL_ = minR_ = 32767;
        maxL_ = maxR_ = -32768;
    }

    int framesPerBucket_;
    int filled_ = 0;
    int minL_ = 32767, maxL_ = -32768, minR_ = 32767, maxR_ = -32768;
};

}  // namespace

// Doubles the bucket size until the song fits the limit, counting a part-filled last bucket as a
// whole one. A song that needs three times the limit at the base size is doubled twice: 3, 1.5,
// then 0.75 times the limit. An unknown length (zero or less) takes the base size.
int PeakFramesPerBucket(std::int64_t lengthFrames) {
    if (lengthFrames <= 0) {
        return kPeakFramesPerBucket;
    }
    const std::int64_t limit = static_cast<std::int64_t>(kPeakBucketLimit);
    std::int64_t size = kPeakFramesPerBucket;
    while ((lengthFrames + size - 1) / size > limit) {
        size *= 2;
    }
    return static_cast<int>(size);
}

std::optional<PeakCacheKey> PeakCacheKeyOf(const std::string& path) {
    struct stat info {};
    // Only a regular file gets a key; run() reports Failed without one and does not open the
    // decoder.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return PeakCacheKey{path, static_cast<std::int64_t>(info.st_size),
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                            info.st_mtim.tv_nsec};
}

std::string PeakCacheFile(const PeakCacheKey& key) {
    const std::string folder = cacheFolder();
    if (folder.empty()) {
        return {};
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx",
                  static_cast<unsigned long long>(fnv1a(keyText(key))));
    return folder + '/' + name;
}

// Layout: magic, key text length and text, frames per bucket, frames, bucket count, buckets.
std::optional<SongPeaks> ReadCachedPeaks(const PeakCacheKey& key) {
    const std::string file = PeakCacheFile(key);
    std::ifstream in(file, std::ios::binary);
    if (file.empty() || !in) {
        return std::nullopt;
    }
    char magic[sizeof kMagic] = {};
    std::uint32_t keyLength = 0;
    in.read(magic, sizeof magic).read(reinterpret_cast<char*>(&keyLength), sizeof keyLength);
    const std::string expected = keyText(key);
    // The length must match before it sizes the string below, so a damaged file cannot ask for a
    // huge allocation; the bucket count is held to its limit for the same reason.
    if (!in || std::memcmp(magic, kMagic, sizeof magic) != 0 || keyLength != expected.size()) {
        return std::nullopt;
    }
    std::string stored(keyLength, '\0');
    in.read(stored.data(), keyLength);
    SongPeaks peaks;
    std::int32_t framesPerBucket = 0;
    std::uint64_t count = 0;
    in.read(reinterpret_cast<char*>(&framesPerBucket), sizeof framesPerBucket)
        .read(reinterpret_cast<char*>(&peaks.frames), sizeof peaks.frames)
        .read(reinterpret_cast<char*>(&count), sizeof count);
    if (!in || stored != expected || framesPerBucket <= 0 || count > kPeakBucketLimit) {
        return std::nullopt;
    }
    peaks.framesPerBucket = framesPerBucket;
    peaks.buckets.resize(count);
    in.read(reinterpret_cast<char*>(peaks.buckets.data()),
            static_cast<std::streamsize>(count * sizeof(PeakBucket)));
    if (!in) {
        return std::nullopt;
    }
    return peaks;
}

// Written aside and renamed over, so that a reader never sees half a file.
bool WriteCachedPeaks(const PeakCacheKey& key, const SongPeaks& peaks) {
    const std::string file = PeakCacheFile(key);
    if (file.empty()) {
        return false;
    }
    std::error_code error;
    // An error here needs no check of its own: without the folder the stream below fails to open
    // and the function returns false.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    // Process and thread id keep two writers of the same song off each other's file. Being in the
    // same folder, it can be renamed over the final name without crossing file systems.
    const std::string aside = file + ".part" + std::to_string(::getpid()) + "-" +
                              std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        const std::string text = keyText(key);
        const auto keyLength = static_cast<std::uint32_t>(text.size());
        const auto framesPerBucket = static_cast<std::int32_t>(peaks.framesPerBucket);
        const auto count = static_cast<std::uint64_t>(peaks.buckets.size());
        out.write(kMagic, sizeof kMagic)
            .write(reinterpret_cast<const char*>(&keyLength), sizeof keyLength)
            .write(text.data(), keyLength)
            .write(reinterpret_cast<const char*>(&framesPerBucket), sizeof framesPerBucket)
            .write(reinterpret_cast<const char*>(&peaks.frames), sizeof peaks.frames)
            .write(reinterpret_cast<const char*>(&count), sizeof count)
            .write(reinterpret_cast<const char*>(peaks.buckets.data()),
                   static_cast<std::streamsize>(count * sizeof(PeakBucket)));
        // Closed before the test, because a full disk may show only when the last buffered bytes
        // are flushed.
        out.close();
        if (!out) {
            std::filesystem::remove(aside, error);
            return false;
        }
    }
    std::filesystem::rename(aside, file, error);
    if (error) {
        std::filesystem::remove(aside, error);
        return false;
    }
    return true;
}

std::shared_ptr<PeakJob> PeakJob::start(const std::string& path) {
    std::shared_ptr<PeakJob> job(new PeakJob());
    // The thread holds its own shared pointer, so the job outlives a caller that lets go of it
    // early.
    std::thread([job, path] { job->run(path); }).detach();
    return job;
}

// Hands over the buckets gathered since the last call. State, bucket size and expected length stay
// in place, so later calls repeat them.
PeakJob::Progress PeakJob::take() {
    std::lock_guard lock(mutex_);
    Progress out = pending_;
    out.buckets = std::move(pending_.buckets);
    pending_.buckets.clear();
    return out;
}

// Appends, so a caller that polls slowly misses no bucket. The state changes under the same lock,
// so Done is not seen ahead of the last buckets.
void PeakJob::publish(State state, std::vector<PeakBucket>& fresh) {
    std::lock_guard lock(mutex_);
    pending_.state = state;
    pending_.buckets.insert(pending_.buckets.end(), fresh.begin(), fresh.end());
    fresh.clear();
}

void PeakJob::run(const std::string& path) {
    std::vector<PeakBucket> fresh;
    // Taken before decoding: if the file's size or time changes meanwhile, the peaks are stored
    // under the old key and a later lookup does not find them.
    const std::optional<PeakCacheKey> key = PeakCacheKeyOf(path);
    if (key) {
        if (std::optional<SongPeaks> cached = ReadCachedPeaks(*key)) {
            {
                std::lock_guard lock(mutex_);
                pending_.fromCache = true;
                pending_.framesPerBucket = cached->framesPerBucket;
                pending_.expectedFrames = cached->frames;
            }
            publish(State::Done, cached->buckets);
            return;
        }
    }
    // The open is where a dead share or a sleeping disk holds the thread.
    std::unique_ptr<Decoder> decoder = key ? Decoder::open(path) : nullptr;
    if (!decoder || cancelled()) {
        publish(State::Failed, fresh);
        return;
    }
    SongPeaks peaks;
    peaks.framesPerBucket = PeakFramesPerBucket(decoder->length());
    {
        std::lock_guard lock(mutex_);
        pending_.framesPerBucket = peaks.framesPerBucket;
        pending_.expectedFrames = decoder->length();
    }
    publish(State::Reading, fresh);

    BucketFolder folder(peaks.framesPerBucket);
    std::vector<StereoFrame> frames;
    bool firstOut = false;
    auto lastDelivery = std::chrono::steady_clock::now();
    while (!cancelled() && decoder->decodeMore(frames)) {
        peaks.frames += static_cast<std::int64_t>(frames.size());
        // fresh may still hold unpublished buckets from earlier rounds. If it holds 5 and this
        // round adds 3, only those 3 are copied to peaks; copying from the start would enter the
        // first 5 twice.
        const std::size_t before = fresh.size();
        folder.add(frames, fresh);
        frames.clear();
        peaks.buckets.insert(peaks.buckets.end(), fresh.begin() + static_cast<long>(before),
                             fresh.end());
        if (peaks.buckets.size() >= kPeakBucketLimit) {
            break;  // a song far longer than its header said: the rest is not drawn
        }
        const auto now = std::chrono::steady_clock::now();
        // The first delivery waits for an amount of song, the later ones for time passed, so fast
        // decoding does not take the lock on every round.
        if (firstOut ? now - lastDelivery >= kDeliveryInterval : peaks.frames >= kFirstDelivery) {
            publish(State::Reading, fresh);
            firstOut = true;
            lastDelivery = now;
        }
    }
    // Leaves before the cache is written, so a partly read song is not stored as a whole one.
    if (cancelled()) {
        return;
    }
    const std::size_t before = fresh.size();
    if (peaks.buckets.size() < kPeakBucketLimit) {
        folder.finish(fresh);
        peaks.buckets.insert(peaks.buckets.end(), fresh.begin() + static_cast<long>(before),
                             fresh.end());
    }
    // Nothing could be decoded: Failed, and no empty entry goes into the cache.
    if (peaks.buckets.empty()) {
        publish(State::Failed, fresh);
        return;
    }
    // The result is ignored, as a failed write only means that the song is decoded again next
    // time. key holds a value here, since without one there would be no decoder.
    WriteCachedPeaks(*key, peaks);
    publish(State::Done, fresh);
}

}  // namespace ovax::audio
