/*
 * Plays streams known by numeric handles, each tied at load to one of two mixers, main or
 * prelisten, which feeds one output sink. Callers go through methods that take mutex_ and only ask
 * a stream for a new state; the sound itself is pulled by the sink through Mixer::render, which
 * takes no lock and reads atomic slots. Whoever removes or seeks a stream therefore first waits
 * until callbacksInside is zero. A watch thread, started with the first device, replaces a lost
 * main output or holds its streams until one can be opened, and stops the prelisten streams when
 * theirs is lost.
 */
#include "audio/backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/tx.h>
}

namespace ovax::audio {

namespace {
// The largest piece render mixes at once, which keeps its mix buffer small and on the stack: a
// request for 1200 frames is done as 512, 512 and 176.
constexpr int kRenderBlock = 512;
constexpr auto kRewindDecodeWait = std::chrono::milliseconds(20);
}  // namespace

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
        // Set under watchMutex_, so the change cannot fall between the thread's check of the flag
        // and its going to sleep. The join comes after the lock is released, because the thread
        // needs that mutex to leave its wait, and before freeAll, so no round can open a device
        // again.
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
// How often a mixer that waits for an output (the server answers) tries to open one.
constexpr std::int64_t kRetryNs = 200'000'000;
constexpr std::int64_t kNsPerMs = 1'000'000;

// An output opened on the chosen device: back on it after a loss, or on it from the start.
void reportOnChosen(OutputRoute& route) {
    // Read before report replaces it: after ChosenMissing the result is BackOnChosen, after
    // SystemDefault it is OnChosen.
    const OutputNote before = route.last().note;
    route.report(before == OutputNote::Lost || before == OutputNote::ChosenMissing ||
                         before == OutputNote::ChosenReturned
                     ? OutputNote::BackOnChosen
                     : OutputNote::OnChosen);
}
}  // namespace

std::string Backend::avoidedBy(const Mixer& mixer) {
    // The main mix must not fall back onto the headphones. The prelisten mixer avoids nothing, and
    // neither does the main one while no prelisten output is chosen.
    return mixer.role == OutputRole::Main ? OutputRoute::of(OutputRole::Prelisten).chosen()
                                          : std::string();
}

void Backend::watchDevices() {
    std::unique_lock watchLock(watchMutex_);
    // wait_for gives false when the period runs out, which starts a round, and true once
    // watchQuit_ is set, which ends the loop. watchMutex_ is held during a round and mutex_ is
    // taken inside it, so code that holds mutex_ must not take watchMutex_.
    while (!watchWake_.wait_for(watchLock, kWatchPeriod, [this] { return watchQuit_; })) {
        bool waiting = false;
        {
            std::lock_guard lock(mutex_);
            // A sink given through setSink is left alone here: only devices this class opened
            // itself are replaced.
            if (main_.openSink && !main_.chosenSink && main_.openSink->lost()) {
                recoverLostDevice(main_);
            }
            if (prelisten_.openSink && !prelisten_.chosenSink && prelisten_.openSink->lost()) {
                stopLostPrelisten(prelisten_);
            }
            followChosenOutput(main_);
            waiting = main_.held && PlayClock::nowNs() >= main_.nextTryNs;
        }
        // Asked without the lock: a server that starts slowly holds up no caller.
        if (waiting && (!PulseOutput::wanted() || PulseOutput::serverAnswers(kServerProbeMs))) {
            // The lock was free during the probe, so held is read again before acting on it.
            std::lock_guard lock(mutex_);
            if (main_.held) {
                resumeHeld(main_);
            }
        }
    }
}

void Backend::recoverLostDevice(Mixer& mixer) {
    // The name, the time of loss and the latency are all read before closeDevice, which drops the
    // sink and clears openName.
    const std::string lostName = mixer.openName;
    OutputRoute& route = OutputRoute::of(mixer.role);
    const auto* device = dynamic_cast<const DeviceSink*>(mixer.openSink.get());
    const bool serverGone = device != nullptr && device->serverGone();
    const bool viaServer = device != nullptr && device->viaSoundServer();
    // A lost time of 0 means the sink noted none; the present moment stands in for it.
    const std::int64_t lostAt =
        device != nullptr && device->lostAtNs() != 0 ? device->lostAtNs() : PlayClock::nowNs();
    const int latency = mixer.openSink->latencyFrames();
    closeDevice(mixer);
    // Without its server no other output is tried now. The mixer stays held and the watch thread
    // tries again once the server answers.
    if (serverGone) {
        hold(mixer, lostAt, latency);
        route.report(OutputNote::ServerLost, lostName);
        return;
    }
    // The streams keep their places: what the lost device had not played yet plays on the
    // new one.
    hold(mixer, lostAt, latency);
    // Tried at once, after the streams have been set back, so the new device starts with what was
    // not heard. If the open fails, the mixer remains held and later rounds go on trying.
    auto sink = std::make_shared<DeviceSink>(DeviceChoice{{}, avoidedBy(mixer), viaServer});
    if (!sink->open(mixer)) {
        route.report(sink->onlyAvoidedLeft() ? OutputNote::OnlyPrelistenLeft : OutputNote::Failed,
                     lostName);
        return;
    }
    mixer.held = false;
    mixer.openName = sink->fallback();
    mixer.openSink = std::move(sink);
    route.report(OutputNote::Lost, lostName, mixer.openName);
}

// Sets the mixer's streams back to what was heard at the loss and marks it as waiting. A stream
// that had handed out 10000 frames, of which 7600 were heard, goes back to 7600. It must run with
// the device closed, since it moves the streams' read positions.
void Backend::hold(Mixer& mixer, std::int64_t lostAtNs, int latency) {
    for (auto& [handle, entry] : streams_) {
        if (entry.mixer != &mixer) {
            continue;
        }
        Stream& stream = *entry.stream;
        const std::int64_t heard = stream.heardFramesAt(lostAtNs, latency);
        // A second is more than any device holds: a reading that far back is not trusted.
        if (heard < stream.positionFrames() &&
            heard >= stream.positionFrames() - PlayClock::kFramesPerSecond) {
            stream.rewindDetached(heard);
        }
    }
    // A second hold during the same wait keeps the first time, so the gap is measured from when
    // the sound really stopped.
    if (!mixer.held) {
        mixer.held = true;
        mixer.heldSinceNs = lostAtNs;
    }
    // Zero is always in the past, so the next round tries without delay.
    mixer.nextTryNs = 0;
    startWatching();
}

// Tries the chosen output first, then any other that is not the prelisten one. On success the
// streams meant to play fade in after a short gap, or are paused after a long one and then need a
// new play. Streams already paused or stopped are not touched.
void Backend::resumeHeld(Mixer& mixer) {
    OutputRoute& route = OutputRoute::of(mixer.role);
    const std::string chosen = route.chosen();
    // Set before the attempt, so failed ones are at least 200 ms apart although the watch looks
    // every 50 ms.
    mixer.nextTryNs = PlayClock::nowNs() + kRetryNs;
    // Silent until the streams are set to go on (or to stand).
    mixer.gated.store(true);
    std::shared_ptr<DeviceSink> sink;
    std::string name;
    if (!chosen.empty()) {
        auto onChosen = std::make_shared<DeviceSink>(DeviceChoice{chosen, {}, true});
        if (onChosen->open(mixer)) {
            sink = std::move(onChosen);
            name = chosen;
        }
    }
    bool onlyAvoided = false;
    if (!sink) {
        auto fallback = std::make_shared<DeviceSink>(DeviceChoice{{}, avoidedBy(mixer), true});
        if (fallback->open(mixer)) {
            name = fallback->fallback();
            sink = std::move(fallback);
        } else {
            onlyAvoided = fallback->onlyAvoidedLeft();
        }
    }
    if (!sink) {
        // The gate must not stay closed after a failure: any sink that opened later without
        // passing here would render only silence. held remains true, so the watch thread comes
        // back.
        mixer.gated.store(false);
        if (onlyAvoided) {
            route.report(OutputNote::OnlyPrelistenLeft, route.last().lost);
        }
        return;
    }
    const bool shortGap = PlayClock::nowNs() - mixer.heldSinceNs <= kShortGapMs * kNsPerMs;
    for (auto& [handle, entry] : streams_) {
        if (entry.mixer == &mixer && entry.stream->requested() == Transport::Playing) {
            if (shortGap) {
                entry.stream->fadeInFromSilence(kReturnFadeMs * PlayClock::kFramesPerSecond / 1000);
            } else {
                entry.stream->request(Transport::Paused);
            }
        }
    }
    mixer.openSink = sink;
    mixer.openName = name;
    mixer.held = false;
    // Opened last, when every stream has its fade or its pause; earlier, a callback could play a
    // moment at the old state.
    mixer.gated.store(false);
    sink->soundStarts();  // what it queued while gated is silence
    route.report(shortGap ? OutputNote::BackFadedIn : OutputNote::BackPaused, {}, name);
}

// Reports only, and moves no sound. It compares where the server plays the stream with the chosen
// name; the move back itself happens in returnToChosen, when a song starts.
void Backend::followChosenOutput(Mixer& mixer) {
    if (mixer.role != OutputRole::Main || !mixer.openSink || mixer.chosenSink || mixer.held) {
        return;
    }
    OutputRoute& route = OutputRoute::of(mixer.role);
    const std::string chosen = route.chosen();
    const auto* device = dynamic_cast<const DeviceSink*>(mixer.openSink.get());
    // Nothing to follow when no output is chosen, when the device was opened on the chosen one, or
    // when no sound server could have moved the stream.
    if (chosen.empty() || mixer.openName == chosen || device == nullptr ||
        !device->viaSoundServer()) {
        return;
    }
    // Told as it is heard: the server may have moved the music back onto the chosen output
    // (a stream on the default follows the default), or the output may only be there again.
    const std::string playingOn = device->playingOn();
    const auto outputs = device->serverOutputs();
    const bool listed = std::find(outputs.begin(), outputs.end(), chosen) != outputs.end();
    const OutputReport last = route.last();
    if (playingOn == chosen) {
        route.report(OutputNote::BackOnChosen);
    } else if (listed) {
        route.report(OutputNote::ChosenReturned, {}, mixer.openName);
    } else if (last.note == OutputNote::BackOnChosen || last.note == OutputNote::ChosenReturned) {
        route.report(OutputNote::Lost, chosen, mixer.openName);  // gone again
    }
}

// Unlike the main mix, prelistening is not carried to another output, where the audience might
// hear it: its streams stop and stay loaded.
void Backend::stopLostPrelisten(Mixer& mixer) {
    const std::string lostName = mixer.openName;
    closeDevice(mixer);
    for (auto& [handle, entry] : streams_) {
        if (entry.mixer == &mixer) {
            entry.stream->request(Transport::Stopped);
        }
    }
    OutputRoute::of(mixer.role).report(OutputNote::Lost, lostName);
}

// Call with mutex_ held; the pointer is good only until the lock is released or the entry erased.
Backend::Entry* Backend::find(std::uint32_t handle) {
    auto it = streams_.find(handle);
    return it == streams_.end() ? nullptr : &it->second;
}

bool Backend::isValid(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    return find(handle) != nullptr;
}

bool Backend::isPlaying(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    const Entry* entry = find(handle);
    // Tells what was asked, not what sounds: a stream waiting for an output in a held mixer counts
    // as playing.
    return entry && entry->stream->requested() == Transport::Playing;
}

std::uint32_t Backend::load(const std::string& path, OutputRole output) {
    // Opening may block on the file, so it is done before the lock and other calls go on
    // meanwhile.
    auto decoder = Decoder::open(path);
    if (!decoder) {
        return 0;
    }
    auto stream = std::make_shared<Stream>(std::move(decoder));
    std::lock_guard lock(mutex_);
    Mixer& mixer = mixerOf(output);
    auto slot = std::find_if(mixer.streamSlots.begin(), mixer.streamSlots.end(),
                             [](const std::atomic<Stream*>& s) { return s.load() == nullptr; });
    // Every slot is in use. The new stream is declared before the lock, so it is destroyed after
    // the lock is released.
    if (slot == mixer.streamSlots.end()) {
        return 0;
    }
    // 0 means failure and is never given out. After 4294967295 the counter wraps to 0, which is
    // skipped, as is any number still in the map.
    do {
        ++lastHandle_;
    } while (lastHandle_ == 0 || streams_.count(lastHandle_) != 0);
    streams_.emplace(lastHandle_, Entry{stream, &mixer});
    stream->tellEvents(lastHandle_, &Backend::tellListener);
    // Stored last: from here a callback can mix the stream, so its map entry and its event target
    // must already be in place.
    slot->store(stream.get());
    return lastHandle_;
}

// Waits for callbacks that may still hold a stream pointer. Callers spin here while holding
// mutex_, so nothing that runs inside render or buffered may wait for that mutex.
void Backend::Mixer::waitForCallback() {
    while (callbacksInside.load() != 0) {
        std::this_thread::yield();
    }
}

namespace {
// Upper limit for one wait, so a device that has stopped asking for sound cannot block the caller
// for good.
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

bool playsInRealTime(const std::shared_ptr<OutputSink>& sink) {
    return sink && sink->realTime();
}
}  // namespace

void Backend::rampToSilence(const Entry& entry) {
    if (!playsInRealTime(entry.mixer->openSink)) {
        return;  // nobody plays the ramp: a sink that renders on demand gets it next time
    }
    // The mute stays on after the return. A caller that keeps the stream must lift it again, as
    // play and setPositionBytes do after their seek.
    entry.stream->setMuted(true);
    waitUntilSilent(std::array<Stream*, 1>{entry.stream.get()});
}

// All streams are muted first and waited for together, so the whole takes at most one kSilenceWait
// rather than one for each stream.
void Backend::rampAllToSilence() {
    std::vector<Stream*> all;
    for (auto& [handle, entry] : streams_) {
        if (playsInRealTime(entry.mixer->openSink)) {
            entry.stream->setMuted(true);
            all.push_back(entry.stream.get());
        }
    }
    waitUntilSilent(all);
}

// Has the sink retract what it queued, so a change is heard soon instead of after the whole
// latency. A stream that is silent and not meant to play has nothing to correct, and the sink is
// left alone.
void Backend::heardNow(const Entry& entry) {
    const Stream& stream = *entry.stream;
    if (entry.mixer->openSink && (stream.audible() || stream.requested() == Transport::Playing)) {
        entry.mixer->openSink->retract();
    }
}

// The slot is cleared before the wait: later callbacks then cannot pick the stream up, and the
// wait covers those that already did. Once it returns, no callback uses the pointer.
void Backend::detach(const Entry& entry) {
    for (auto& slot : entry.mixer->streamSlots) {
        if (slot.load() == entry.stream.get()) {
            slot.store(nullptr);
        }
    }
    entry.mixer->waitForCallback();
}

void Backend::freeStream(std::uint32_t handle) {
    std::shared_ptr<Stream> stream;
    {
        std::lock_guard lock(mutex_);
        Entry* entry = find(handle);
        if (!entry) {
            return;
        }
        // This copy keeps the stream alive past the erase; without it the erase could destroy the
        // stream while mutex_ is held.
        stream = entry->stream;
        rampToSilence(*entry);
        detach(*entry);
        streams_.erase(handle);
    }
    // The decoder thread is joined here, outside the lock.
}

// Makes sure the mixer has an output, or is waiting for one. True does not promise a sink: a held
// mixer has none yet, so callers must check openSink before using it. A sink from setSink goes
// before all devices, and a chosen device that fails to open gives way to the default.
bool Backend::openDevice(Mixer& mixer) {
    if (mixer.openSink) {
        return true;
    }
    if (mixer.chosenSink) {
        if (!mixer.chosenSink->open(mixer)) {
            return false;
        }
        mixer.openSink = mixer.chosenSink;
        return true;
    }
    if (mixer.role == OutputRole::Prelisten) {
        return openPrelisten(mixer);
    }
    if (mixer.held) {
        return true;  // the watch thread opens it as soon as it can; the streams wait
    }
    OutputRoute& route = OutputRoute::of(mixer.role);
    const std::string chosen = route.chosen();
    if (!chosen.empty()) {
        auto sink = std::make_shared<DeviceSink>(chosen);
        if (sink->open(mixer)) {
            mixer.openSink = std::move(sink);
            mixer.openName = chosen;
            reportOnChosen(route);
        }
    }
    if (!mixer.openSink) {
        auto sink = std::make_shared<DeviceSink>(DeviceChoice{{}, avoidedBy(mixer), false});
        if (!sink->open(mixer)) {
            if (sink->onlyAvoidedLeft()) {
                // Not the headphones: the streams wait for an output, as after a loss.
                mixer.held = true;
                mixer.heldSinceNs = PlayClock::nowNs();
                mixer.nextTryNs = 0;
                startWatching();
                route.report(OutputNote::OnlyPrelistenLeft, chosen);
                return true;
            }
            route.report(OutputNote::Failed);
            return false;
        }
        mixer.openName = sink->fallback();
        mixer.openSink = std::move(sink);
        route.report(chosen.empty() ? OutputNote::SystemDefault : OutputNote::ChosenMissing, {},
                     mixer.openName);
    }
    startWatching();
    return true;
}

void Backend::startWatching() {
    // A joinable thread is already running, so there is only one. It lives until the destructor
    // joins it.
    if (!watch_.joinable()) {
        watch_ = std::thread([this] { watchDevices(); });
    }
}

// There is no fallback here: without a chosen output, or when it does not open, prelistening fails
// and the reason is reported.
bool Backend::openPrelisten(Mixer& mixer) {
    OutputRoute& route = OutputRoute::of(mixer.role);
    const std::string chosen = route.chosen();
    if (chosen.empty()) {
        route.report(OutputNote::Off);
        return false;
    }
    auto sink = std::make_shared<DeviceSink>(chosen);
    if (!sink->open(mixer)) {
        route.report(OutputNote::ChosenMissing);
        return false;
    }
    mixer.openSink = std::move(sink);
    mixer.openName = chosen;
    reportOnChosen(route);
    startWatching();
    return true;
}

// Leaves held and the streams as they are; with no sink open it only clears the name.
void Backend::closeDevice(Mixer& mixer) {
    if (mixer.openSink) {
        mixer.openSink->close();
        mixer.openSink.reset();
    }
    mixer.openName.clear();
}

bool Backend::anySounding(const Mixer& mixer, const Stream* except) {
    return std::any_of(streams_.begin(), streams_.end(), [&](const auto& item) {
        const Entry& entry = item.second;
        const Stream* stream = entry.stream.get();
        // A stream that was paused or stopped but is still fading counts too. The exception is the
        // stream about to start, which must not block its own change of output.
        return entry.mixer == &mixer && stream != except &&
               (stream->requested() == Transport::Playing || stream->audible());
    });
}

// Called at the start of a song, before openDevice, so a change of output never cuts into one. It
// closes a device that is not the chosen one, provided no other stream sounds on it.
void Backend::returnToChosen(Mixer& mixer, const Stream& starting) {
    if (!mixer.openSink || mixer.chosenSink) {
        return;
    }
    const std::string chosen = OutputRoute::of(mixer.role).chosen();
    if (chosen == mixer.openName || anySounding(mixer, &starting)) {
        return;
    }
    auto* device = dynamic_cast<DeviceSink*>(mixer.openSink.get());
    if (device == nullptr || device->onDummyDriver()) {
        return;
    }
    if (!chosen.empty() && mixer.role == OutputRole::Main) {
        const auto names = DeviceSink::deviceNames();
        if (std::find(names.begin(), names.end(), chosen) == names.end()) {
            return;  // still absent: stay where the music is
        }
    }
    closeDevice(mixer);  // openDevice takes the chosen output
}

bool Backend::deviceOpen(OutputRole output) {
    std::lock_guard lock(mutex_);
    // False while the mixer is held, even though play has returned true.
    return mixerOf(output).openSink != nullptr;
}

bool Backend::play(std::uint32_t handle, bool restart) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return false;
    }
    Stream& stream = *entry->stream;
    Mixer& mixer = *entry->mixer;
    // A stream resumed in the middle stays on the output it was heard on.
    if (restart || stream.positionFrames() == 0) {
        returnToChosen(mixer, stream);
    }
    if (!openDevice(mixer)) {
        return false;
    }
    // A stream still at its start needs no seek: its ring begins with frame 0.
    if (restart && stream.positionFrames() != 0) {
        // Read before the fade, after which the stream is no longer audible and the second retract
        // would be missed.
        const bool sounding = stream.audible();
        if (sounding) {
            heardNow(*entry);
        }
        rampToSilence(*entry);
        // The order matters: silence first, then detached, then no callback inside; only then may
        // the position change. The stream is unmuted and attached again even if the seek fails, so
        // it is not left mute.
        stream.setAttached(false);
        mixer.waitForCallback();
        const bool sought = stream.seekDetached(0);
        stream.setMuted(false);
        stream.setAttached(true);
        if (!sought) {
            return false;
        }
        if (sounding) {
            heardNow(*entry);
        }
    }
    stream.request(Transport::Playing);
    // Null while the mixer is held: the request stays, and resumeHeld acts on it once an output
    // opens.
    if (mixer.openSink) {
        mixer.openSink->soundStarts();
    }
    return true;
}

bool Backend::pause(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    // A stream that is not meant to play gives false, so a second pause fails, while a second stop
    // returns true.
    if (!entry || entry->stream->requested() != Transport::Playing) {
        return false;
    }
    entry->stream->request(Transport::Paused);
    heardNow(*entry);
    return true;
}

bool Backend::stop(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return false;
    }
    const bool sounding = entry->stream->audible();
    entry->stream->request(Transport::Stopped);
    if (sounding) {
        heardNow(*entry);
    }
    return true;
}

bool Backend::setVolume(std::uint32_t handle, int percent) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return false;
    }
    if (percent >= 0) {  // -1 leaves the volume as it is
        // Values above 100 are cut: 130 becomes 100.
        entry->stream->setVolume(std::min(percent, 100));
    }
    return true;
}

namespace {
// Atomic because tellListener reads it without mutex_. It loads the pointer once, so clearing the
// listener between the test and the call cannot make it call null.
std::atomic<Backend::EventListener> eventListener{nullptr};
}  // namespace

void Backend::setEventListener(EventListener listener) {
    eventListener.store(listener);
}

void Backend::tellListener(std::uint32_t handle, const StreamEvent& event) {
    if (const EventListener listener = eventListener.load()) {
        listener(handle, event);
    }
}

int Backend::heardLevel(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    return entry ? entry->stream->level() : -1;
}

bool Backend::ramp(std::uint32_t handle, const RampOrder& order) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return false;
    }
    RampOrder clamped = order;
    // 140 becomes 100, and any negative target becomes -1.
    clamped.target = order.target < 0 ? -1 : std::min(order.target, 100);  // -1: hold
    entry->stream->order(clamped);
    heardNow(*entry);
    return true;
}

bool Backend::setPlan(std::uint32_t handle, const PassPlan& plan) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return false;
    }
    entry->stream->plan(plan);
    return true;
}

bool Backend::setPassesDone(std::uint32_t handle, int passes) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return false;
    }
    entry->stream->setPassesDone(std::max(passes, 0));
    return true;
}

int Backend::volume(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    return entry ? entry->stream->volume() : -1;
}

std::int64_t Backend::lengthBytes(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    return entry ? entry->stream->lengthFrames() * kBytesPerFrame : -1;
}

std::int64_t Backend::positionBytes(std::uint32_t handle) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry) {
        return -1;
    }
    // A sink that keeps real time is heard as the device plays; one that renders on demand
    // has played whatever it has been handed.
    const auto& sink = entry->mixer->openSink;
    if (playsInRealTime(sink)) {
        return entry->stream->heardFrames(sink->latencyFrames()) * kBytesPerFrame;
    }
    return entry->stream->positionFrames() * kBytesPerFrame;
}

bool Backend::setPositionBytes(std::uint32_t handle, std::int64_t bytes, const RampOrder* then) {
    std::lock_guard lock(mutex_);
    Entry* entry = find(handle);
    if (!entry || bytes < 0) {
        return false;
    }
    Stream& stream = *entry->stream;
    const std::int64_t length = stream.lengthFrames();
    // Whole frames only: at four bytes a frame, byte 10 falls in frame 2.
    const std::int64_t frame = bytes / kBytesPerFrame;
    // A negative length means it is not known, and then no upper limit is checked. The end itself
    // is a valid place.
    if (length >= 0 && frame > length) {
        return false;
    }
    // The fade to silence from where it is heard, and the new place right after it.
    const bool sounding = stream.audible();
    if (sounding) {
        heardNow(*entry);
    }
    rampToSilence(*entry);
    stream.setAttached(false);
    entry->mixer->waitForCallback();
    const bool sought = stream.seekDetached(frame);
    if (then != nullptr) {
        RampOrder clamped = *then;
        clamped.target = then->target < 0 ? -1 : std::min(then->target, 100);
        stream.order(clamped);  // taken at the first frame the callback mixes from here
    }
    stream.setMuted(false);
    stream.setAttached(true);
    if (sounding) {
        heardNow(*entry);
    }
    // After a failed seek the stream is attached and audible again, and the order in then has
    // still been given.
    return sought;
}

bool Backend::frequencyData(std::uint32_t handle, std::array<float, kSpectrumBins>& out) {
    std::array<float, kHistoryFrames> history;
    {
        std::lock_guard lock(mutex_);
        Entry* entry = find(handle);
        if (!entry) {
            return false;
        }
        // Only the copy needs the lock; the transform works on the local array, so other calls do
        // not wait for it.
        entry->stream->copyHistory(history);
    }
    AVTXContext* tx = nullptr;
    av_tx_fn transform = nullptr;
    const float scale = 1.0f;
    if (av_tx_init(&tx, &transform, AV_TX_FLOAT_RDFT, 0, kHistoryFrames, &scale, 0) < 0) {
        return false;
    }
    // av_tx wants buffers aligned for SIMD.
    auto* input = static_cast<float*>(av_malloc(sizeof(float) * kHistoryFrames));
    // A real transform of N values gives N/2 + 1 complex bins, so kSpectrumBins must not exceed
    // that number.
    auto* spectrum =
        static_cast<AVComplexFloat*>(av_malloc(sizeof(AVComplexFloat) * (kHistoryFrames / 2 + 1)));
    if (input != nullptr && spectrum != nullptr) {
        constexpr double kTwoPi = 6.283185307179586;
        for (int i = 0; i < kHistoryFrames; ++i) {
            // The window is 0 at the first frame and 1 in the middle, so the cut edges of the
            // excerpt do not smear over the bins.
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
    // When either buffer is missing, out is left unwritten and the call fails; av_free accepts
    // null.
    const bool done = input != nullptr && spectrum != nullptr;
    av_free(input);
    av_free(spectrum);
    av_tx_uninit(&tx);
    return done;
}

void Backend::freeAll() {
    std::map<std::uint32_t, Entry> ending;
    {
        std::lock_guard lock(mutex_);
        rampAllToSilence();
        for (Mixer* mixer : {&main_, &prelisten_}) {
            closeDevice(*mixer);
            for (auto& slot : mixer->streamSlots) {
                slot.store(nullptr);
            }
            mixer->waitForCallback();
        }
        // Swapped out so the streams die after the lock is released. The old handles are invalid
        // from here, and the counter goes on rather than starting again.
        ending.swap(streams_);
    }
    // Decoder threads end here, outside the lock.
}

void Backend::setSink(std::shared_ptr<OutputSink> sink, OutputRole output) {
    std::lock_guard lock(mutex_);
    // Takes effect at the next open: a sink already open keeps playing until it is closed.
    mixerOf(output).chosenSink = std::move(sink);
}

std::vector<std::string> Backend::outputNames() {
    std::lock_guard lock(mutex_);
    // With no device open the cast gives null and the system is asked for its outputs.
    if (auto* device = dynamic_cast<DeviceSink*>(main_.openSink.get());
        device && device->onDummyDriver()) {
        return {};
    }
    return DeviceSink::deviceNames();
}

std::string Backend::openOutput(OutputRole output) {
    std::lock_guard lock(mutex_);
    return mixerOf(output).openName;
}

void Backend::Mixer::render(std::int16_t* out, int frames) noexcept {
    if (gated.load()) {
        std::fill_n(out, 2 * frames, std::int16_t{0});
        return;
    }
    // Counted before any slot is read. A thread that clears a slot and then sees zero can thus be
    // sure that no callback still holds the old pointer.
    callbacksInside.fetch_add(1);
    const std::int64_t now = PlayClock::nowNs();
    // The streams of this callback: a stream detached meanwhile stays alive until the
    // callback has left (detach waits for it).
    std::array<Stream*, kMaxStreams> streams{};
    for (std::size_t i = 0; i < streamSlots.size(); ++i) {
        // Read once for the whole callback, so beginCallback, mixInto and endCallback meet the
        // same streams even if a slot changes meanwhile.
        streams[i] = streamSlots[i].load();
        if (streams[i] != nullptr) {
            streams[i]->beginCallback();
        }
    }
    // Streams are added up as floats, where a sum above full scale does no harm until it is
    // clamped below.
    float mix[2 * kRenderBlock];
    for (int done = 0; done < frames; done += kRenderBlock) {
        const int n = std::min(kRenderBlock, frames - done);
        std::fill_n(mix, 2 * n, 0.0f);
        // The mixer's own frame count at the end of this block: with 1000 rendered before and 1200
        // asked for, it is 1512, 2024 and then 2200.
        const std::int64_t blockEnd = rendered.load(std::memory_order_relaxed) + done + n;
        for (Stream* stream : streams) {
            if (stream != nullptr) {
                const std::int64_t before = stream->positionFrames();
                stream->mixInto(mix, n);
                // Only a stream that gave frames gets the mark; rewind relies on it to know how
                // far back the stream's last sound lies.
                if (stream->positionFrames() != before) {
                    stream->noteTaken(blockEnd);
                }
            }
        }
        for (int i = 0; i < 2 * n; ++i) {
            // 1.0 gives 32768, one more than 16 bits hold, and is clamped to 32767; -1.0 fits
            // exactly as -32768.
            const long sample = std::lrint(mix[i] * 32768.0f);
            out[2 * done + i] = static_cast<std::int16_t>(std::clamp(sample, -32768L, 32767L));
        }
    }
    for (Stream* stream : streams) {
        if (stream != nullptr) {
            stream->endCallback(now);
        }
    }
    rendered.store(rendered.load(std::memory_order_relaxed) + frames, std::memory_order_relaxed);
    callbacksInside.fetch_sub(1);
}

void Backend::Mixer::rewind(int frames) noexcept {
    const std::int64_t from = rendered.load(std::memory_order_relaxed) - frames;
    for (auto& slot : streamSlots) {
        Stream* stream = slot.load();
        if (stream == nullptr) {
            continue;
        }
        // A stream goes back only by what it gave within the retracted frames. With 5000 rendered,
        // 1000 retracted and its last sound at 4700, it goes back 700 frames; if it ended at or
        // before 4000, it stays where it is.
        const std::int64_t back = std::min<std::int64_t>(frames, stream->takenUntil() - from);
        if (back > 0 && stream->rewindDetached(stream->positionFrames() - back, true)) {
            // Rendered again at once: the decoder must be that far ahead first, or the
            // render would leave a hole. Decoding a tenth of a second takes far less than
            // the sink still holds.
            const auto deadline = std::chrono::steady_clock::now() + kRewindDecodeWait;
            // The wait is bounded for each stream, so a slow decoder delays the sink by a limited
            // time at the cost of a gap.
            while (!stream->hasBuffered(frames) && std::chrono::steady_clock::now() < deadline) {
                stream->wakeDecoder();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        }
    }
}

bool Backend::Mixer::buffered(int frames) noexcept {
    // Counted like a render, so detach also waits for this look at the slots.
    callbacksInside.fetch_add(1);
    bool all = true;
    for (auto& slot : streamSlots) {
        if (Stream* stream = slot.load()) {
            if (!stream->hasBuffered(frames)) {
                // The loop goes on after the first stream that is short, so every decoder that is
                // behind gets woken. A mixer without streams counts as buffered.
                stream->wakeDecoder();
                all = false;
            }
        }
    }
    callbacksInside.fetch_sub(1);
    return all;
}

}  // namespace ovax::audio
