/*
 * Plays what a Renderer produces as 16-bit stereo through a PulseAudio server, with libpulse
 * loaded at run time. open() starts a threaded main loop, connects, picks an output and connects a
 * stream; from then on the server's requests reach State::fill() on the loop's thread, which
 * renders straight into the server's buffer. soundStarts() and retract() change what is already
 * queued, under the loop's lock, which also guards the stream and the counters of State. Loss is
 * reported through atomics and the list of outputs through a mutex of its own, so that reading
 * them needs no loop lock. close() undoes all of it and ends the thread.
 */
#include "audio/pulse_output.h"

#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "audio/audio_thread.h"
#include "audio/output_sink.h"
#include "audio/play_clock.h"

namespace ovax::audio {
namespace {

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;  // 16-bit stereo
// How long a call waits for the server's answer (connecting, opening the stream).
constexpr int kAnswerMs = 3000;

// The functions of libpulse the stream uses, loaded at the first open.
// clang-format off
#define OVAX_PULSE_FUNCTIONS(X) \
    X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start) \
    X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock) \
    X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) \
    X(pa_threaded_mainloop_get_api) \
    X(pa_context_new) X(pa_context_connect) X(pa_context_disconnect) X(pa_context_unref) \
    X(pa_context_get_state) X(pa_context_set_state_callback) \
    X(pa_context_get_sink_info_list) X(pa_context_get_server_info) \
    X(pa_context_subscribe) X(pa_context_set_subscribe_callback) \
    X(pa_mainloop_new) X(pa_mainloop_free) X(pa_mainloop_get_api) X(pa_mainloop_iterate) \
    X(pa_operation_unref) X(pa_operation_get_state) \
    X(pa_stream_new) X(pa_stream_set_state_callback) X(pa_stream_set_write_callback) \
    X(pa_stream_connect_playback) X(pa_stream_disconnect) X(pa_stream_unref) \
    X(pa_stream_get_state) X(pa_stream_begin_write) X(pa_stream_write) X(pa_stream_flush) \
    X(pa_stream_get_latency) X(pa_stream_get_device_name) X(pa_stream_set_moved_callback) \
    X(pa_stream_update_timing_info) X(pa_stream_get_timing_info) X(pa_stream_writable_size)
// clang-format on

struct Pulse {
// Each pointer takes its type from the header's declaration. decltype does not evaluate the name,
// so this makes no link-time reference to libpulse.
#define OVAX_POINTER(name) decltype(&::name) name = nullptr;
    OVAX_PULSE_FUNCTIONS(OVAX_POINTER)
#undef OVAX_POINTER
    bool loaded = false;
};

// The static is filled once, even when several threads come first together. One missing function
// leaves loaded false, so callers test that single flag and not each pointer. The library is not
// closed after loading, so the pointers hold as long as the process runs.
const Pulse& pulse() {
    static const Pulse loaded = [] {
        Pulse p;
        void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return p;
        }
        bool all = true;
#define OVAX_LOAD(name)                                                  \
    p.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    all = all && p.name != nullptr;
        OVAX_PULSE_FUNCTIONS(OVAX_LOAD)
#undef OVAX_LOAD
        p.loaded = all;
        return p;
    }();
    return loaded;
}

// Divides before multiplying by the frame size, so the result is a whole number of frames: 25 ms
// are 1102 frames and so 4408 bytes, not 4410. The product is an int, which limits ms to about 48
// seconds.
std::uint32_t bytesOfMs(int ms) {
    return static_cast<std::uint32_t>(kRate * ms / 1000 * kFrameBytes);
}

struct Sink {
    std::string name;
    std::string description;
    // Either form matches, so an output to avoid can be given by its name or by its description.
    bool is(const std::string& text) const { return text == name || text == description; }
};

// Collects the answers to the two questions open() asks. They arrive separately, hence a flag for
// each.
struct SinkSearch {
    std::vector<Sink> sinks;
    bool done = false;
    std::string defaultName;
    bool serverDone = false;
};

}  // namespace

// Every libpulse callback gets a pointer to this as its data, so it must stay at one address and
// outlive the loop's thread; close() frees it only after that thread has ended.
struct PulseOutput::State {
    PulseOutput* owner = nullptr;
    Renderer* renderer = nullptr;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    std::atomic<bool> lost{false};
    std::atomic<bool> serverGone{false};
    std::atomic<std::int64_t> lostAtNs{0};
    bool raised = false;          // the stream's thread asked for real-time priority
    std::int64_t silentTail = 0;  // frames of silence at the end of what was written
    bool timingDone = false;
    bool holdRequests = false;  // a flush is under way: requests are answered after it
    SinkSearch search;
    // The server's outputs as last listed, and the one the stream plays on; read by other
    // threads.
    mutable std::mutex sinksMutex;
    std::vector<Sink> sinks;
    std::string playingOn;        // a sink name
    std::vector<Sink> relisting;  // the stream's thread: a listing under way
    bool relistAgain = false;     // the outputs changed again while it ran
    bool relistRunning = false;

    // The exchange succeeds only while the time is still 0, so the moment of the first loss stays
    // when the stream fails after its connection. At that first loss lost is set last: a thread
    // that sees it true also finds the time and serverGone in place.
    void markLost(bool server) {
        std::int64_t none = 0;
        lostAtNs.compare_exchange_strong(none, PlayClock::nowNs());
        if (server) {
            serverGone.store(true);
        }
        lost.store(true);
    }
    static void contextChanged(pa_context* context, void* data) {
        auto* state = static_cast<State*>(data);
        const pa_context_state_t now = pulse().pa_context_get_state(context);
        if (now == PA_CONTEXT_FAILED || now == PA_CONTEXT_TERMINATED) {
            state->markLost(true);
        }
        // Signals on every change, not only on failure: waitFor() sleeps between signals and would
        // not notice that the context became ready.
        pulse().pa_threaded_mainloop_signal(state->loop, 0);
    }
    static void streamChanged(pa_stream* stream, void* data) {
        auto* state = static_cast<State*>(data);
        const pa_stream_state_t now = pulse().pa_stream_get_state(stream);
        if (now == PA_STREAM_FAILED || now == PA_STREAM_TERMINATED) {
            state->markLost(false);
        }
        pulse().pa_threaded_mainloop_signal(state->loop, 0);
    }
    static void sinkListed(pa_context*, const pa_sink_info* info, int last, void* data) {
        auto* state = static_cast<State*>(data);
        // The list comes one output a call, then a call with last not 0, positive at the end and
        // negative on an error. Both set done, so that open() does not sit out its whole wait
        // after an error.
        if (last != 0 || info == nullptr) {
            state->search.done = true;
            pulse().pa_threaded_mainloop_signal(state->loop, 0);
            return;
        }
        // The strings in info belong to libpulse and last only for this call, so they are copied.
        state->search.sinks.push_back(
            Sink{info->name, info->description != nullptr ? info->description : info->name});
    }
    static void serverListed(pa_context*, const pa_server_info* info, void* data) {
        auto* state = static_cast<State*>(data);
        if (info != nullptr && info->default_sink_name != nullptr) {
            state->search.defaultName = info->default_sink_name;
        }
        // Set even without info, as open() waits for the answer and not for a default's name.
        state->search.serverDone = true;
        pulse().pa_threaded_mainloop_signal(state->loop, 0);
    }
    // In the stream's thread: the server added, changed or removed an output.
    static void sinksChanged(pa_context*, pa_subscription_event_type_t, std::uint32_t, void* data) {
        static_cast<State*>(data)->relist();
    }
    void relist() {
        // One listing runs at a time. If five changes come and the last four arrive while the
        // first one's listing runs, they make one further listing together, begun by
        // sinkRelisted() at the end.
        if (relistRunning) {
            relistAgain = true;
            return;
        }
        pa_operation* listing =
            pulse().pa_context_get_sink_info_list(context, &State::sinkRelisted, this);
        if (listing != nullptr) {
            relistRunning = true;
            // The answer is delivered by this same loop after the callback returns, so clearing
            // after the request loses no entry.
            relisting.clear();
            pulse().pa_operation_unref(listing);
        }
    }
    static void sinkRelisted(pa_context*, const pa_sink_info* info, int last, void* data) {
        auto* state = static_cast<State*>(data);
        if (last == 0 && info != nullptr) {
            state->relisting.push_back(
                Sink{info->name, info->description != nullptr ? info->description : info->name});
            return;
        }
        {
            // Entries gather in relisting without a lock, since only this thread touches it. The
            // mutex is held just for the move, so readers see the former list or the new one,
            // never half of one.
            std::lock_guard lock(state->sinksMutex);
            state->sinks = std::move(state->relisting);
        }
        // A moved-from vector may hold anything, so it is emptied explicitly before the next
        // listing.
        state->relisting.clear();
        state->relistRunning = false;
        if (std::exchange(state->relistAgain, false)) {
            state->relist();
        }
    }
    static void moved(pa_stream* stream, void* data) {
        auto* state = static_cast<State*>(data);
        const char* name = pulse().pa_stream_get_device_name(stream);
        std::lock_guard lock(state->sinksMutex);
        state->playingOn = name != nullptr ? name : "";
    }
    static void writable(pa_stream* stream, std::size_t bytes, void* data) {
        auto* state = static_cast<State*>(data);
        // A request refused here is not queued. fillRequested() later asks for the whole writable
        // size, which includes it.
        if (!state->holdRequests) {
            state->fill(stream, bytes);
        }
    }
    static void timingUpdated(pa_stream*, int, void* data) {
        auto* state = static_cast<State*>(data);
        state->timingDone = true;
        pulse().pa_threaded_mainloop_signal(state->loop, 0);
    }
    // With the loop locked: how many frames the server holds that its sink has not read
    // yet (-1 when it did not say). Requests that come meanwhile wait; the caller fills
    // what the server asks for afterwards.
    std::int64_t unreadFrames(std::int64_t& readIndex) {
        const Pulse& p = pulse();
        // Waiting lets go of the loop's lock, so the write callback can run in the middle of this.
        // A fill then would move the write index and make the count below stale.
        holdRequests = true;
        timingDone = false;
        std::int64_t unread = -1;
        if (pa_operation* timing =
                p.pa_stream_update_timing_info(stream, &State::timingUpdated, this)) {
            // Not answered before the queue would have played out anyway: the change is
            // then heard behind the queue, as without this.
            if (waitFor([&] { return timingDone; }, kBufferMs)) {
                const pa_timing_info* info = p.pa_stream_get_timing_info(stream);
                // The server marks an index corrupt when its value cannot be relied on; unread
                // then stays -1 and the caller leaves the queue as it is.
                if (info != nullptr && info->write_index_corrupt == 0 &&
                    info->read_index_corrupt == 0) {
                    // Both indexes count bytes from the stream's start: written to 40000 and read
                    // to 26000 leaves 14000 bytes, 3500 frames.
                    unread = std::max<std::int64_t>(0, info->write_index - info->read_index) /
                             kFrameBytes;
                    readIndex = info->read_index;
                }
            }
            p.pa_operation_unref(timing);
        }
        holdRequests = false;
        return unread;
    }
    // With the loop locked: what the server asks for now.
    void fillRequested() {
        const std::size_t bytes = pulse().pa_stream_writable_size(stream);
        // The size is unsigned, and its largest value is how libpulse reports an error; taken as a
        // size it would ask for an endless render.
        if (bytes != static_cast<std::size_t>(-1) && bytes > 0) {
            fill(stream, bytes);
        }
    }

    // In the stream's thread, with the loop locked: what was asked for, rendered. seek
    // places the first piece (the rest follows it).
    void fill(pa_stream* s, std::size_t bytes, pa_seek_mode_t seek = PA_SEEK_RELATIVE,
              std::int64_t offset = 0) {
        if (!raised) {
            raised = true;
            raiseAudioThreadPriority();
        }
        const Pulse& p = pulse();
        pa_usec_t queued = 0;
        int negative = 0;
        // The answer is in microseconds: 50000 become 2205 frames. When there is none, or it is
        // negative, the former value stands; open() sets the first one.
        if (p.pa_stream_get_latency(s, &queued, &negative) == 0 && negative == 0) {
            owner->latency_.store(static_cast<int>(queued * kRate / 1000000),
                                  std::memory_order_relaxed);
        }
        owner->lastRequestNs_.store(PlayClock::nowNs(), std::memory_order_relaxed);
        owner->requests_.fetch_add(1, std::memory_order_relaxed);
        // The server may lend less room than asked for, so the request is met in pieces: 7056
        // bytes with 4096 lent at a time take two rounds, 4096 and 2960. Less than one frame is
        // left unwritten.
        while (bytes >= static_cast<std::size_t>(kFrameBytes)) {
            void* data = nullptr;
            std::size_t size = bytes;
            if (p.pa_stream_begin_write(s, &data, &size) < 0 || data == nullptr) {
                return;
            }
            size -= size % kFrameBytes;
            // Never more than asked for, even when more room is lent: retract() relies on this to
            // end its overwrite exactly where the queue ended.
            size = std::min(size, bytes);
            auto* samples = static_cast<std::int16_t*>(data);
            const int frames = static_cast<int>(size / kFrameBytes);
            renderer->render(samples, frames);
            const bool silent =
                std::all_of(samples, samples + 2 * frames, [](std::int16_t v) { return v == 0; });
            // A piece counts only when all of it is silent. Silent pieces of 1024 and 512 frames
            // give 1536; one sample other than 0 brings the count back to 0, even if the piece
            // ends in silence, so the count errs on the low side.
            silentTail = silent ? silentTail + frames : 0;
            if (p.pa_stream_write(s, data, size, nullptr, offset, seek) < 0) {
                return;
            }
            // The first piece moved the write index to its own end, so the next ones follow on
            // from there. Keeping an absolute seek would write them all over the first.
            seek = PA_SEEK_RELATIVE;
            offset = 0;
            bytes -= size;
        }
    }

    // With the loop locked: waits until done(), the connection fails or ms have passed. A
    // server that takes the connection but does not answer (stopped, swapping) must not
    // hold the caller, which may be the window's thread.
    template <typename Done>
    bool waitFor(Done done, int ms = kAnswerMs) {
        // The answer may already be here, and then no timer is made.
        if (done()) {
            return true;
        }
        const Pulse& p = pulse();
        // Lives on this call's stack, and the timer holds its address. The event is therefore
        // freed before returning, with the lock held, so that it cannot ring afterwards.
        struct Alarm {
            pa_threaded_mainloop* loop;
            bool rang = false;
        } alarm{loop};
        timeval when{};
        ::gettimeofday(&when, nullptr);
        // Carries whole seconds over: 900000 us plus 300 ms is 1200000, which adds one second and
        // leaves 200000 us.
        const std::int64_t us = std::int64_t{when.tv_usec} + std::int64_t{ms} * 1000;
        when.tv_sec += static_cast<time_t>(us / 1000000);
        when.tv_usec = static_cast<suseconds_t>(us % 1000000);
        pa_mainloop_api* api = p.pa_threaded_mainloop_get_api(loop);
        pa_time_event* event = api->time_new(
            api, &when,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
                auto* a = static_cast<Alarm*>(data);
                a->rang = true;
                pulse().pa_threaded_mainloop_signal(a->loop, 0);
            },
            &alarm);
        bool ok = true;
        // A signal only says that something changed, perhaps for another reason, so done() is
        // asked again after each. It comes before the alarm, so an answer that arrives together
        // with the alarm still counts.
        while (!done()) {
            if (lost.load() || alarm.rang) {
                ok = false;
                break;
            }
            // Releases the loop's lock while asleep and takes it again before returning. Callbacks
            // run in between, so state read before a wait may have changed after it.
            p.pa_threaded_mainloop_wait(loop);
        }
        if (event != nullptr) {
            api->time_free(event);
        }
        return ok;
    }
};

PulseOutput::PulseOutput() = default;

PulseOutput::~PulseOutput() {
    close();
}

bool PulseOutput::wanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver != nullptr && *driver != '\0' && std::strcmp(driver, "pulseaudio") != 0 &&
        std::strcmp(driver, "pulse") != 0) {
        return false;  // told to play elsewhere (a file, nowhere, ALSA)
    }
    // Loads the library at the first call but does not connect: true says that libpulse can be
    // used, not that a server is running.
    return pulse().loaded;
}

bool PulseOutput::open(const std::string& description, Renderer& renderer,
                       const std::string& avoid) {
    // An output that is already open stays as it is, whatever description, renderer and avoid say.
    // To change any of them, close() first.
    if (state_) {
        return true;
    }
    onlyAvoidedLeft_ = false;
    fallback_.clear();
    if (!pulse().loaded) {
        return false;
    }
    const Pulse& p = pulse();
    auto state = std::make_unique<State>();
    state->owner = this;
    state->renderer = &renderer;
    state->loop = p.pa_threaded_mainloop_new();
    if (state->loop == nullptr) {
        return false;
    }
    // Handed to the member only once the loop exists, because close() locks the loop of whatever
    // state it finds.
    state_ = std::move(state);
    State& s = *state_;
    s.context = p.pa_context_new(p.pa_threaded_mainloop_get_api(s.loop), "Ovax Media Player");
    if (s.context == nullptr) {
        close();
        return false;
    }
    // Set before connecting, so that no change of state is missed. The loop's thread is not
    // running yet, so these calls need no lock.
    p.pa_context_set_state_callback(s.context, &State::contextChanged, &s);
    if (p.pa_context_connect(s.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
        p.pa_threaded_mainloop_start(s.loop) < 0) {
        close();
        return false;
    }
    // The loop's thread runs from here on and calls back into s, so everything up to the unlock is
    // done with the lock held.
    p.pa_threaded_mainloop_lock(s.loop);
    bool ready = s.waitFor([&] { return p.pa_context_get_state(s.context) == PA_CONTEXT_READY; });
    if (ready) {
        // The outputs and the default, to choose from now and to tell about later.
        s.search = SinkSearch{};
        // Both questions go out before the wait, so one wait covers both answers.
        pa_operation* listing = p.pa_context_get_sink_info_list(s.context, &State::sinkListed, &s);
        pa_operation* server = p.pa_context_get_server_info(s.context, &State::serverListed, &s);
        ready = listing != nullptr && server != nullptr &&
                s.waitFor([&] { return s.search.done && s.search.serverDone; });
        for (pa_operation* operation : {listing, server}) {
            if (operation != nullptr) {
                p.pa_operation_unref(operation);
            }
        }
        // Taken while the loop's lock is held, as in the callbacks. Code that holds sinksMutex
        // must not ask for the loop's lock, or the two threads could wait for each other.
        std::lock_guard lock(s.sinksMutex);
        s.sinks = s.search.sinks;
    }
    std::string sinkName;  // empty: the server's default, which the server may change
    if (ready && !description.empty()) {
        const auto& sinks = s.search.sinks;
        // Descriptions are tried over the whole list before names, so a matching description wins
        // over a matching name. With no match open() fails instead of playing on another output.
        auto it = std::find_if(sinks.begin(), sinks.end(),
                               [&](const Sink& sink) { return sink.description == description; });
        if (it == sinks.end()) {
            it = std::find_if(sinks.begin(), sinks.end(),
                              [&](const Sink& sink) { return sink.name == description; });
        }
        ready = it != sinks.end();
        sinkName = ready ? it->name : std::string();
    } else if (ready && !avoid.empty()) {
        const auto& sinks = s.search.sinks;
        // The default comes first unless it is the one to avoid, then the first other output in
        // the list, whose description goes to fallback_. Either way the stream is connected by
        // name and is therefore not moved by the server.
        auto taken = std::find_if(sinks.begin(), sinks.end(), [&](const Sink& sink) {
            return sink.name == s.search.defaultName && !sink.is(avoid);
        });
        if (taken == sinks.end()) {
            taken = std::find_if(sinks.begin(), sinks.end(),
                                 [&](const Sink& sink) { return !sink.is(avoid); });
            if (taken != sinks.end()) {
                fallback_ = taken->description;
            }
        }
        ready = taken != sinks.end();
        // Tells two failures apart: with A as the only output and A to be avoided this is true,
        // with no outputs at all it is false.
        onlyAvoidedLeft_ = !ready && !sinks.empty();
        sinkName = ready ? taken->name : std::string();
    }
    if (ready) {
        // Two channels of 16 bits make the 4 bytes of kFrameBytes; the three have to change
        // together.
        const pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
        s.stream = p.pa_stream_new(s.context, "Ovax Media Player", &spec, nullptr);
        ready = s.stream != nullptr;
    }
    if (ready) {
        p.pa_stream_set_state_callback(s.stream, &State::streamChanged, &s);
        p.pa_stream_set_write_callback(s.stream, &State::writable, &s);
        p.pa_stream_set_moved_callback(s.stream, &State::moved, &s);
        pa_buffer_attr attr{};
        // The largest value leaves a field to the server. Only the queue's length and the smallest
        // request are chosen here, as they decide how late a change is heard.
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = bytesOfMs(kBufferMs);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = bytesOfMs(kRequestMs);
        attr.fragsize = static_cast<std::uint32_t>(-1);
        // A stream on a named output stays there: should it go away, the engine, not the
        // server, decides where the music goes on.
        auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
            (!sinkName.empty() ? PA_STREAM_DONT_MOVE : 0));
        // A first guess of a full queue, stored before connecting because requests can arrive, and
        // fill() replace it, while the wait below runs.
        latency_.store(kRate * kBufferMs / 1000);
        ready =
            p.pa_stream_connect_playback(s.stream, sinkName.empty() ? nullptr : sinkName.c_str(),
                                         &attr, flags, nullptr, nullptr) == 0 &&
            s.waitFor([&] { return p.pa_stream_get_state(s.stream) == PA_STREAM_READY; });
    }
    if (ready) {
        // The moved callback reports only later moves, so it is called by hand once for the output
        // the stream started on.
        State::moved(s.stream, &s);
        p.pa_context_set_subscribe_callback(s.context, &State::sinksChanged, &s);
        if (pa_operation* subscribed =
                p.pa_context_subscribe(s.context, PA_SUBSCRIPTION_MASK_SINK, nullptr, nullptr)) {
            p.pa_operation_unref(subscribed);
        }
    }
    // Must come before close(), which waits for the loop's thread to end; that thread cannot go on
    // while the lock is held here.
    p.pa_threaded_mainloop_unlock(s.loop);
    if (!ready) {
        const bool onlyAvoided = onlyAvoidedLeft_;
        close();
        onlyAvoidedLeft_ = onlyAvoided;
        return false;
    }
    return true;
}

// Asks over a connection and a loop of its own, run on the calling thread, and touches no member,
// so an open stream is not disturbed.
bool PulseOutput::serverAnswers(int timeoutMs) {
    if (!pulse().loaded) {
        return false;
    }
    const Pulse& p = pulse();
    pa_mainloop* loop = p.pa_mainloop_new();
    if (loop == nullptr) {
        return false;
    }
    bool answered = false;
    pa_context* context = p.pa_context_new(p.pa_mainloop_get_api(loop), "Ovax Media Player");
    if (context != nullptr &&
        p.pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const pa_context_state_t now = p.pa_context_get_state(context);
            if (now == PA_CONTEXT_READY) {
                answered = true;
                break;
            }
            // Checked after the ready state, so an answer that is there at the deadline still
            // counts.
            if (now == PA_CONTEXT_FAILED || now == PA_CONTEXT_TERMINATED ||
                std::chrono::steady_clock::now() >= deadline) {
                break;
            }
            // Does not block, since a blocking turn could sleep past the deadline on a silent
            // server. A turn with nothing to do is followed by a short sleep instead of spinning.
            if (p.pa_mainloop_iterate(loop, 0, nullptr) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        p.pa_context_disconnect(context);
    }
    if (context != nullptr) {
        p.pa_context_unref(context);
    }
    // Goes last: the context uses the loop's API until it is released.
    p.pa_mainloop_free(loop);
    return answered;
}

void PulseOutput::close() {
    if (!state_) {
        return;
    }
    const Pulse& p = pulse();
    State& s = *state_;
    p.pa_threaded_mainloop_lock(s.loop);
    if (s.stream != nullptr) {
        // The callbacks are taken off before disconnecting, because disconnecting itself ends in
        // the terminated state, which would be recorded as a loss.
        p.pa_stream_set_write_callback(s.stream, nullptr, nullptr);
        p.pa_stream_set_state_callback(s.stream, nullptr, nullptr);
        p.pa_stream_set_moved_callback(s.stream, nullptr, nullptr);
        p.pa_stream_disconnect(s.stream);
        p.pa_stream_unref(s.stream);
        s.stream = nullptr;
    }
    if (s.context != nullptr) {
        p.pa_context_set_state_callback(s.context, nullptr, nullptr);
        p.pa_context_set_subscribe_callback(s.context, nullptr, nullptr);
        p.pa_context_disconnect(s.context);
        p.pa_context_unref(s.context);
        s.context = nullptr;
    }
    p.pa_threaded_mainloop_unlock(s.loop);
    // Joins the stream's thread: no render runs after this.
    p.pa_threaded_mainloop_stop(s.loop);
    p.pa_threaded_mainloop_free(s.loop);
    state_.reset();
    // Cleared once the thread has ended, so no late fill() can count a request for the next
    // stream.
    requests_.store(0);
    lastRequestNs_.store(0);
}

// False when nothing is open. state_ itself has no lock, so this and the getters below must not
// overlap an open() or close().
bool PulseOutput::lost() const {
    return state_ && state_->lost.load();
}

bool PulseOutput::serverGone() const {
    return state_ && state_->serverGone.load();
}

// A steady-clock time, to be compared with PlayClock::nowNs(); 0 while nothing is lost or open.
std::int64_t PulseOutput::lostAtNs() const {
    return state_ ? state_->lostAtNs.load() : 0;
}

std::string PulseOutput::playingOn() const {
    if (!state_) {
        return {};
    }
    // One lock covers both the list and the name looked up in it. The result is empty when the
    // stream's output is not, or no longer, in the last listing.
    std::lock_guard lock(state_->sinksMutex);
    for (const Sink& sink : state_->sinks) {
        if (sink.name == state_->playingOn) {
            return sink.description;
        }
    }
    return {};
}

std::vector<std::string> PulseOutput::outputs() const {
    std::vector<std::string> names;
    if (!state_) {
        return names;
    }
    // Copies the last listing and asks the server nothing, so it does not wait for an answer.
    std::lock_guard lock(state_->sinksMutex);
    for (const Sink& sink : state_->sinks) {
        names.push_back(sink.description);
    }
    return names;
}

void PulseOutput::soundStarts() {
    if (!state_ || state_->lost.load()) {
        return;
    }
    const Pulse& p = pulse();
    State& s = *state_;
    p.pa_threaded_mainloop_lock(s.loop);
    // What the server still holds, not yet heard: when all of it is silence, drop it, and
    // the next request renders the start. Without a timing answer, the most it can hold.
    std::int64_t held = kRate * (kBufferMs + kRequestMs) / 1000 * 2;
    pa_usec_t usec = 0;
    int negative = 0;
    // A reported 40000 us makes 1764 frames, to which one request is added. A negative latency
    // counts as nothing queued.
    if (s.stream != nullptr && p.pa_stream_get_latency(s.stream, &usec, &negative) == 0) {
        // A request's worth more: the answer is an estimate between the server's reports.
        held = (negative != 0 ? 0 : static_cast<std::int64_t>(usec) * kRate / 1000000) +
               kRate * kRequestMs / 1000;
    }
    // Only when the silence covers everything held: a shorter silent tail has sound before it,
    // which a flush would cut off.
    if (s.stream != nullptr && s.silentTail >= held) {
        if (pa_operation* flush = p.pa_stream_flush(s.stream, nullptr, nullptr)) {
            p.pa_operation_unref(flush);
        }
        // The counted silence is gone from the queue, so a second call right away does not flush
        // again.
        s.silentTail = 0;
    }
    p.pa_threaded_mainloop_unlock(s.loop);
}

}  // namespace ovax::audio

namespace ovax::audio {

void PulseOutput::retract() {
    if (!state_ || state_->lost.load()) {
        return;
    }
    const Pulse& p = pulse();
    State& s = *state_;
    p.pa_threaded_mainloop_lock(s.loop);
    // The loop is locked: no request renders meanwhile. What the sink has not read yet,
    // but for the next kRequestMs it may be reading while this is on its way, is rendered
    // again, the streams taken back by as much, and written over it in one go at its place:
    // the sink never finds a hole, and no frame is heard twice or lost.
    if (s.stream != nullptr) {
        std::int64_t readIndex = 0;
        const std::int64_t unread = s.unreadFrames(readIndex);
        // Without an answer unread is -1, and so is kept: nothing is rewound and only the request
        // at the end is met. The same holds when no more than one request's worth is unread.
        const std::int64_t kept = std::min<std::int64_t>(unread, kRate * kRequestMs / 1000);
        if (unread > kept) {
            // If kRequestMs were 20, 3500 unread frames would keep 882 and take the renderer back
            // by 2618. From a read index of 26000 the rewrite starts at byte 29528 and, 10472
            // bytes on, ends at 40000, the former write index.
            s.renderer->rewind(static_cast<int>(unread - kept));
            // The frames about to be overwritten may be part of the count; fill() counts their
            // replacements afresh.
            s.silentTail = 0;
            s.fill(s.stream, static_cast<std::size_t>(unread - kept) * kFrameBytes,
                   PA_SEEK_ABSOLUTE, readIndex + kept * kFrameBytes);
        }
        // Needed even when nothing was rewritten, since writable() turned away the requests that
        // came during the wait.
        s.fillRequested();
    }
    p.pa_threaded_mainloop_unlock(s.loop);
}

}  // namespace ovax::audio
