#include "audio/backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/output_route.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace ovax::audio {

namespace {
constexpr int kRenderBlock = 512;
}

Backend& Backend::instance() {
    static Backend backend;
    return backend;
}

Backend::Backend() {
    // The player keeps no log; FFmpeg's complaints about odd files are not shown.
    av_log_set_level(AV_LOG_QUIET);
}

Backend::~Backend() {
    {
        std::lock_guard lock(watchMutex_);
        watchQuit_ = true;
    }
    watchWake_.notify_all();
    if (watch_.joinable()) {
        watch_.join();
    }
    freeAll();
}

namespace {
constexpr auto kWatchPeriod = std::chrono::milliseconds(50);
}

void Backend::watchDevice() {
    std::unique_lock watchLock(watchMutex_);
    while (!watchWake_.wait_for(watchLock, kWatchPeriod, [this] { return watchQuit_; })) {
        std::lock_guard lock(mutex_);
        if (openSink_ && !chosenSink_ && openSink_->lost()) {
            recoverLostDevice();
        }
    }
}

void Backend::recoverLostDevice() {
    const std::string lostName = openName_;
    // The streams keep their places: what the lost device had not played yet is gone, the
    // rest plays on the new one from where the callback left off.
    closeDevice();
    auto sink = std::make_shared<SdlSink>();
    if (!sink->open(*this)) {
        OutputRoute::instance().report(OutputNote::Failed);
        return;
    }
    openSink_ = std::move(sink);
    openName_.clear();
    OutputRoute::instance().report(OutputNote::Lost, lostName);
}

std::shared_ptr<Stream> Backend::find(std::uint32_t handle) {
    auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : it->second;
}

bool Backend::isValid(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    return find(handle) != nullptr;
}

bool Backend::isPlaying(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    const auto stream = find(handle);
    return stream && stream->requested() == Transport::Playing;
}

std::uint32_t Backend::load(const std::string& path) {
    auto decoder = Decoder::open(path);
    if (!decoder) {
        return 0;
    }
    auto stream = std::make_shared<Stream>(std::move(decoder));
    std::lock_guard lock(mutex_);
    auto slot = std::find_if(slots_.begin(), slots_.end(),
                             [](const std::atomic<Stream*>& s) { return s.load() == nullptr; });
    if (slot == slots_.end()) {
        return 0;
    }
    do {
        ++lastHandle_;
    } while (lastHandle_ == 0 || streams_.count(lastHandle_) != 0);
    streams_.emplace(lastHandle_, stream);
    slot->store(stream.get());
    return lastHandle_;
}

void Backend::waitForCallback() {
    // A callback that started before the detachment may still hold the stream; one that
    // starts later cannot see it.
    while (callbacksInside_.load() != 0) {
        std::this_thread::yield();
    }
}

namespace {
constexpr auto kSilenceWait = std::chrono::milliseconds(100);

template <typename Streams>
void waitUntilSilent(const Streams& streams) {
    const auto deadline = std::chrono::steady_clock::now() + kSilenceWait;
    auto anyAudible = [&] {
        return std::any_of(streams.begin(), streams.end(),
                           [](const Stream* s) { return s != nullptr && s->audible(); });
    };
    while (anyAudible() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}
}  // namespace

void Backend::rampToSilence(std::initializer_list<Stream*> streams) {
    if (!openSink_ || !openSink_->realTime()) {
        return;  // nobody plays the ramp: a sink that renders on demand gets it next time
    }
    for (Stream* stream : streams) {
        stream->setMuted(true);
    }
    waitUntilSilent(streams);
}

void Backend::rampAllToSilence() {
    if (!openSink_ || !openSink_->realTime()) {
        return;
    }
    std::vector<Stream*> all;
    for (auto& [handle, stream] : streams_) {
        stream->setMuted(true);
        all.push_back(stream.get());
    }
    waitUntilSilent(all);
}

void Backend::detach(Stream& stream) {
    for (auto& slot : slots_) {
        if (slot.load() == &stream) {
            slot.store(nullptr);
        }
    }
    waitForCallback();
}

void Backend::freeStream(std::uint32_t handle) {
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        stream = find(handle);
        if (!stream) {
            return;
        }
        rampToSilence({stream.get()});
        detach(*stream);
        streams_.erase(handle);
    }
    // The decoder thread is joined here, outside the lock.
}

bool Backend::openDevice() {
    if (openSink_) {
        return true;
    }
    if (chosenSink_) {
        if (!chosenSink_->open(*this)) {
            return false;
        }
        openSink_ = chosenSink_;
        return true;
    }
    OutputRoute& route = OutputRoute::instance();
    const std::string chosen = route.chosen();
    if (!chosen.empty()) {
        auto sink = std::make_shared<SdlSink>(chosen);
        if (sink->open(*this)) {
            openSink_ = std::move(sink);
            openName_ = chosen;
            const OutputNote before = route.last().note;
            route.report(before == OutputNote::Lost || before == OutputNote::ChosenMissing
                             ? OutputNote::BackOnChosen
                             : OutputNote::OnChosen);
        }
    }
    if (!openSink_) {
        auto sink = std::make_shared<SdlSink>();
        if (!sink->open(*this)) {
            route.report(OutputNote::Failed);
            return false;
        }
        openSink_ = std::move(sink);
        openName_.clear();
        route.report(chosen.empty() ? OutputNote::SystemDefault : OutputNote::ChosenMissing);
    }
    if (!watch_.joinable()) {
        watch_ = std::thread([this] { watchDevice(); });
    }
    return true;
}

void Backend::closeDevice() {
    if (openSink_) {
        openSink_->close();
        openSink_.reset();
    }
    openName_.clear();
}

bool Backend::anySounding(const Stream* except) {
    return std::any_of(streams_.begin(), streams_.end(), [except](const auto& entry) {
        const Stream* stream = entry.second.get();
        return stream != except && (stream->requested() == Transport::Playing || stream->audible());
    });
}

void Backend::returnToChosen(const Stream& starting) {
    if (!openSink_ || chosenSink_) {
        return;
    }
    const std::string chosen = OutputRoute::instance().chosen();
    if (chosen == openName_ || anySounding(&starting)) {
        return;
    }
    auto* sdl = dynamic_cast<SdlSink*>(openSink_.get());
    if (sdl == nullptr || sdl->onDummyDriver()) {
        return;
    }
    if (!chosen.empty()) {
        const auto names = SdlSink::deviceNames();
        if (std::find(names.begin(), names.end(), chosen) == names.end()) {
            return;  // still absent: stay where the music is
        }
    }
    closeDevice();  // openDevice takes the chosen output
}

bool Backend::deviceOpen() {
    std::lock_guard lock(mutex_);
    return openSink_ != nullptr;
}

bool Backend::play(std::uint32_t handle, bool restart) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    if (!stream) {
        return false;
    }
    if (restart || stream->positionFrames() == 0) {
        returnToChosen(*stream);
    }
    if (!openDevice()) {
        return false;
    }
    // A stream still at its start needs no seek: its ring begins with frame 0.
    if (restart && stream->positionFrames() != 0) {
        rampToSilence({stream.get()});
        stream->setAttached(false);
        waitForCallback();
        const bool sought = stream->seekDetached(0);
        stream->setMuted(false);
        stream->setAttached(true);
        if (!sought) {
            return false;
        }
    }
    stream->request(Transport::Playing);
    return true;
}

bool Backend::pause(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    if (!stream || stream->requested() != Transport::Playing) {
        return false;
    }
    stream->request(Transport::Paused);
    return true;
}

bool Backend::stop(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    if (!stream) {
        return false;
    }
    stream->request(Transport::Stopped);
    return true;
}

bool Backend::setVolume(std::uint32_t handle, int percent) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    if (!stream) {
        return false;
    }
    if (percent >= 0) {  // -1 leaves the volume as it is
        stream->setVolume(std::min(percent, 100));
    }
    return true;
}

int Backend::volume(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    return stream ? stream->volume() : -1;
}

std::int64_t Backend::lengthBytes(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    return stream ? stream->lengthFrames() * kBytesPerFrame : -1;
}

std::int64_t Backend::positionBytes(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    if (!stream) {
        return -1;
    }
    // A sink that keeps real time is heard as the device plays; one that renders on demand
    // has played whatever it has been handed.
    if (openSink_ && openSink_->realTime()) {
        return stream->heardFrames(openSink_->latencyFrames()) * kBytesPerFrame;
    }
    return stream->positionFrames() * kBytesPerFrame;
}

bool Backend::setPositionBytes(std::uint32_t handle, std::int64_t bytes) {
    std::lock_guard lock(mutex_);
    auto stream = find(handle);
    if (!stream || bytes < 0) {
        return false;
    }
    const std::int64_t length = stream->lengthFrames();
    const std::int64_t frame = bytes / kBytesPerFrame;
    if (length >= 0 && frame > length) {
        return false;
    }
    rampToSilence({stream.get()});
    stream->setAttached(false);
    waitForCallback();
    const bool sought = stream->seekDetached(frame);
    stream->setMuted(false);
    stream->setAttached(true);
    return sought;
}

bool Backend::frequencyData(std::uint32_t handle, std::array<float, kSpectrumBins>& out) {
    std::array<float, kHistoryFrames> history;
    {
        std::lock_guard lock(mutex_);
        auto stream = find(handle);
        if (!stream) {
            return false;
        }
        stream->copyHistory(history);
    }
    AVTXContext* tx = nullptr;
    av_tx_fn transform = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&tx, &transform, AV_TX_FLOAT_RDFT, 0, kHistoryFrames, &scale, 0) < 0) {
        return false;
    }
    // av_tx wants buffers aligned for SIMD.
    auto* input = static_cast<float*>(av_malloc(sizeof(float) * kHistoryFrames));
    auto* spectrum =
        static_cast<AVComplexFloat*>(av_malloc(sizeof(AVComplexFloat) * (kHistoryFrames / 2 + 1)));
    if (input != nullptr && spectrum != nullptr) {
        constexpr double kTwoPi = 6.283185307179586;
        for (int i = 0; i < kHistoryFrames; ++i) {
            const double hann = 0.5 * (1.0 - std::cos(kTwoPi * i / kHistoryFrames));
            input[i] = static_cast<float>(history[i] * hann);
        }
        transform(tx, spectrum, input, sizeof(float));
        // A Hann window keeps half the amplitude, and a real sine splits over two bins:
        // 4/N brings a full-scale sine to 1.0.
        constexpr float kNormalise = 4.0f / kHistoryFrames;
        for (int k = 0; k < kSpectrumBins; ++k) {
            out[k] = std::hypot(spectrum[k].re, spectrum[k].im) * kNormalise;
        }
    }
    const bool done = input != nullptr && spectrum != nullptr;
    av_free(input);
    av_free(spectrum);
    av_tx_uninit(&tx);
    return done;
}

void Backend::freeAll() {
    std::map<std::uint32_t, std::shared_ptr<Stream>> ending;
    {
        std::lock_guard lock(mutex_);
        rampAllToSilence();
        closeDevice();
        for (auto& slot : slots_) {
            slot.store(nullptr);
        }
        waitForCallback();
        ending.swap(streams_);
    }
    // Decoder threads end here, outside the lock.
}

void Backend::setSink(std::shared_ptr<OutputSink> sink) {
    std::lock_guard lock(mutex_);
    chosenSink_ = std::move(sink);
}

std::vector<std::string> Backend::outputNames() {
    std::lock_guard lock(mutex_);
    if (auto* sdl = dynamic_cast<SdlSink*>(openSink_.get()); sdl && sdl->onDummyDriver()) {
        return {};
    }
    return SdlSink::deviceNames();
}

std::string Backend::openOutput() {
    std::lock_guard lock(mutex_);
    return openName_;
}

void Backend::render(std::int16_t* out, int frames) noexcept {
    callbacksInside_.fetch_add(1);
    const std::int64_t now = PlayClock::nowNs();
    // The streams of this callback: a stream detached meanwhile stays alive until the
    // callback has left (detach waits for it).
    std::array<Stream*, kMaxStreams> streams{};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        streams[i] = slots_[i].load();
        if (streams[i] != nullptr) {
            streams[i]->beginCallback();
        }
    }
    float mix[2 * kRenderBlock];
    for (int done = 0; done < frames; done += kRenderBlock) {
        const int n = std::min(kRenderBlock, frames - done);
        std::fill_n(mix, 2 * n, 0.0f);
        for (Stream* stream : streams) {
            if (stream != nullptr) {
                stream->mixInto(mix, n);
            }
        }
        for (int i = 0; i < 2 * n; ++i) {
            const long sample = std::lrint(mix[i] * 32768.0f);
            out[2 * done + i] = static_cast<std::int16_t>(std::clamp(sample, -32768L, 32767L));
        }
    }
    for (Stream* stream : streams) {
        if (stream != nullptr) {
            stream->endCallback(now);
        }
    }
    callbacksInside_.fetch_sub(1);
}

bool Backend::buffered(int frames) noexcept {
    callbacksInside_.fetch_add(1);
    bool all = true;
    for (auto& slot : slots_) {
        if (Stream* stream = slot.load()) {
            if (!stream->hasBuffered(frames)) {
                stream->wakeDecoder();
                all = false;
            }
        }
    }
    callbacksInside_.fetch_sub(1);
    return all;
}

}  // namespace ovax::audio
