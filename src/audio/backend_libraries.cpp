/*
 * Defines functions with the names of FFmpeg's and SDL2's own C functions and passes each call on
 * to the shared library that has the real one. One macro list yields both the enum that indexes
 * the functions and the table of their names, so the two cannot fall out of step. A single Loader
 * opens the libraries on a detached thread and fills an array of addresses. A forwarder asks it
 * for its address by enum index, which starts the load or waits for it where needed, then calls
 * through the pointer with unchanged arguments. One atomic flag publishes the outcome, and after
 * it is set the results no longer change.
 */
#include "audio/backend_libraries.h"

#include <dlfcn.h>

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

namespace ovax::audio {
namespace {

// Stringizes its argument as written, so a version macro has to be expanded before it gets here;
// OVAX_SONAME does that by passing major on as an ordinary argument.
#define OVAX_TEXT(x) #x
// The base and the stringized major are adjacent literals, which the compiler joins:
// "libavutil.so." with a major of 59 becomes "libavutil.so.59". Used directly, OVAX_TEXT would
// give the macro's name instead of its number.
#define OVAX_SONAME(base, major) base OVAX_TEXT(major)

// Dependencies first; the major versions are the ones of the headers built against.
constexpr std::array kLibraries = {
    OVAX_SONAME("libavutil.so.", LIBAVUTIL_VERSION_MAJOR),
    OVAX_SONAME("libswresample.so.", LIBSWRESAMPLE_VERSION_MAJOR),
    OVAX_SONAME("libavcodec.so.", LIBAVCODEC_VERSION_MAJOR),
    OVAX_SONAME("libavformat.so.", LIBAVFORMAT_VERSION_MAJOR),
    OVAX_SONAME("libSDL2-2.0.so.", 0),
};

// Every function the engine calls, and the library (an index into kLibraries) it is in.
// clang-format off
#define OVAX_BACKEND_FUNCTIONS(X) \
    X(0, av_channel_layout_copy) \
    X(0, av_channel_layout_default) \
    X(0, av_channel_layout_uninit) \
    X(0, av_frame_alloc) \
    X(0, av_frame_free) \
    X(0, av_frame_unref) \
    X(0, av_free) \
    X(0, av_get_bytes_per_sample) \
    X(0, av_log_set_level) \
    X(0, av_malloc) \
    X(0, av_rescale_q) \
    X(0, av_rescale_q_rnd) \
    X(0, av_rescale_rnd) \
    X(0, av_sample_fmt_is_planar) \
    X(0, av_tx_init) \
    X(0, av_tx_uninit) \
    X(0, avutil_version) \
    X(0, av_dict_set) \
    X(0, av_frame_get_buffer) \
    X(0, av_frame_make_writable) \
    X(0, av_strerror) \
    X(1, swr_alloc_set_opts2) \
    X(1, swr_convert) \
    X(1, swr_free) \
    X(1, swr_get_out_samples) \
    X(1, swr_init) \
    X(1, swresample_version) \
    X(2, av_packet_alloc) \
    X(2, av_packet_free) \
    X(2, av_packet_get_side_data) \
    X(2, av_packet_unref) \
    X(2, avcodec_alloc_context3) \
    X(2, avcodec_find_decoder) \
    X(2, avcodec_flush_buffers) \
    X(2, avcodec_free_context) \
    X(2, avcodec_open2) \
    X(2, avcodec_parameters_to_context) \
    X(2, avcodec_receive_frame) \
    X(2, avcodec_send_packet) \
    X(2, avcodec_version) \
    X(2, avcodec_find_encoder_by_name) \
    X(2, avcodec_parameters_from_context) \
    X(2, avcodec_receive_packet) \
    X(2, avcodec_send_frame) \
    X(2, av_packet_rescale_ts) \
    X(3, av_find_best_stream) \
    X(3, av_read_frame) \
    X(3, avformat_close_input) \
    X(3, avformat_find_stream_info) \
    X(3, avformat_open_input) \
    X(3, avformat_seek_file) \
    X(3, avformat_version) \
    X(3, av_interleaved_write_frame) \
    X(3, av_write_trailer) \
    X(3, avformat_alloc_output_context2) \
    X(3, avformat_free_context) \
    X(3, avformat_new_stream) \
    X(3, avformat_write_header) \
    X(3, avio_closep) \
    X(3, avio_open) \
    X(4, SDL_AudioInit) \
    X(4, SDL_AudioQuit) \
    X(4, SDL_CloseAudioDevice) \
    X(4, SDL_GetAudioDeviceName) \
    X(4, SDL_GetAudioDeviceStatus) \
    X(4, SDL_GetCurrentAudioDriver) \
    X(4, SDL_GetNumAudioDevices) \
    X(4, SDL_GetVersion) \
    X(4, SDL_InitSubSystem) \
    X(4, SDL_OpenAudioDevice) \
    X(4, SDL_PauseAudioDevice) \
    X(4, SDL_QuitSubSystem) \
    X(4, SDL_SetHint)
// clang-format on

enum Function {
// Drops the library index and pastes k_ before the name, so av_free becomes k_av_free. Values
// count up from 0 in list order, which leaves kFunctionCount equal to the number of functions.
#define OVAX_ENUM(library, name) k_##name,
    OVAX_BACKEND_FUNCTIONS(OVAX_ENUM)
#undef OVAX_ENUM
        kFunctionCount
};

// Where one function is found: library indexes kLibraries and, in load(), the handles opened from
// it; name is the exact symbol given to dlsym.
struct FunctionEntry {
    int library;
    const char* name;
};
// Has the same order as the enum, so kFunctions[k_x] describes function x. For example, swr_init
// is the 26th entry of the list: k_swr_init is 25 and kFunctions[25] is {1, "swr_init"}.
constexpr FunctionEntry kFunctions[] = {
#define OVAX_ENTRY(library, name) {library, #name},
    OVAX_BACKEND_FUNCTIONS(OVAX_ENTRY)
#undef OVAX_ENTRY
};

// Holds the one load of the process and its outcome. load() writes the results, then sets ready_;
// readers check ready_ first and may then read ok_, error_ and functions_ without the mutex.
class Loader {
public:
    // Never destroyed: the engine's own singletons may still free streams while the
    // process ends, after every ordinary static is gone.
    static Loader& instance() {
        // The initialization of a local static is thread-safe, so threads that arrive together get
        // the same Loader. Only the raw pointer is static, and it has no destructor to run at
        // exit.
        static Loader* const loader = std::make_unique<Loader>(Key{}).release();
        return *loader;
    }

    // make_unique needs a public constructor; the Key parameter keeps that constructor from being
    // called by accident.
    struct Key {
        // Explicit, so a bare {} does not convert to a Key: code that builds a Loader has to name
        // this type.
        explicit Key() = default;
    };
    explicit Loader(Key) {}

    // There are three cases: after the load, done runs here on the caller's thread; during it,
    // done is queued; before it, done is queued and the loading thread is started.
    void start(std::function<void()> done) {
        {
            // The check of ready_ and the queueing must happen under one lock. load() sets ready_
            // and takes the queue under the same mutex, so a callback is either in the queue it
            // takes or sees ready_ set; otherwise one could be queued after the last look and
            // never run.
            std::lock_guard lock(mutex_);
            if (!ready_.load(std::memory_order_acquire)) {
                if (done) {
                    whenDone_.push_back(std::move(done));
                }
                // Tested and set under the mutex, so callers that race start one thread between
                // them. Detaching it is possible because the Loader it points to is never
                // destroyed.
                if (!started_) {
                    started_ = true;
                    std::thread([this] { load(); }).detach();
                }
                return;
            }
        }
        // Runs after the lock is released: done may call back into the Loader, and the mutex is
        // not recursive.
        if (done) {
            done();
        }
    }

    bool wait() {
        // The path of each forwarded call once the load has ended: one atomic read and no lock.
        // The acquire pairs with the release in load(), which makes ok_ and the function addresses
        // visible here.
        if (ready_.load(std::memory_order_acquire)) {
            return ok_;
        }
        // An empty callback is not queued, so this only makes sure that a load is under way. It
        // must come before the lock below, since start() takes the same mutex.
        start({});
        std::unique_lock lock(mutex_);
        // The predicate covers both a load that ended before this line, which then does not wait
        // at all, and spurious wake-ups.
        finished_.wait(lock, [this] { return ready_.load(std::memory_order_acquire); });
        return ok_;
    }

    const std::string& error() {
        // Waiting first makes the returned reference safe to read without the lock: error_ is not
        // written again after ready_ is set.
        wait();
        return error_;
    }

    // The loaded function; a program whose backend is missing ends here with the report.
    void* function(Function f) {
        // After a failed load, entries of functions_ may still be null, and a forwarder would call
        // through a null pointer. Code that wants to survive a missing library has to ask
        // backendLibrariesLoaded() before its first FFmpeg or SDL2 call.
        if (!wait()) {
            std::fprintf(stderr, "ovax: the audio backend cannot be loaded: %s\n", error_.c_str());
            std::abort();
        }
        return functions_[f];
    }

private:
    // Runs once, on the detached thread. The slow work is done without the mutex, so start() can
    // still queue callbacks meanwhile; functions_ is filled unlocked too, which is sound because
    // nobody reads it before ready_ is set.
    void load() {
        std::array<void*, kLibraries.size()> handles{};
        std::string error;
        // Stops at the first failure, so the report names one cause. RTLD_NOW resolves a library's
        // symbols at once, so an unresolved one shows up here and not at some later call.
        for (std::size_t i = 0; i < kLibraries.size() && error.empty(); ++i) {
            // Never closed: the libraries stay for the life of the process.
            handles[i] = ::dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (handles[i] == nullptr) {
                const char* why = ::dlerror();
                // dlerror() may return null, so the library's name stands in. The text must not be
                // empty: an empty error means success to both loops and to ok_.
                error = why ? why : kLibraries[i];
            }
        }
        // Skipped altogether when a library failed to open, so dlsym never gets one of the null
        // handles left behind. A lookup by handle searches that library and its dependencies, so
        // it does not find the forwarder of the same name in this program.
        for (int f = 0; f < kFunctionCount && error.empty(); ++f) {
            functions_[f] = ::dlsym(handles[kFunctions[f].library], kFunctions[f].name);
            if (functions_[f] == nullptr) {
                error = std::string(kLibraries[kFunctions[f].library]) + ": no function " +
                        kFunctions[f].name;
            }
        }
        // Takes the queued callbacks out of the shared list, so that they can run after the mutex
        // is released.
        std::vector<std::function<void()>> whenDone;
        {
            // Setting ready_ under the mutex keeps a waiter from missing the wake-up between its
            // check and its sleep.
            std::lock_guard lock(mutex_);
            ok_ = error.empty();
            error_ = std::move(error);
            // Has to follow the writes of ok_ and error_: the release store publishes them, and
            // functions_, to readers that take no lock.
            ready_.store(true, std::memory_order_release);
            whenDone.swap(whenDone_);
        }
        finished_.notify_all();
        // Callbacks run in the order they were queued, after a failed load as well. With ready_
        // already set, they can call FFmpeg or SDL2 without waiting for the thread they run on.
        // Threads released from wait() may go on before these have finished, and an exception that
        // leaves a callback here ends the program.
        for (const auto& done : whenDone) {
            done();
        }
    }

    // Guards started_ and whenDone_, and the moment ready_ changes.
    std::mutex mutex_;
    bool started_ = false;
    std::vector<std::function<void()>> whenDone_;
    std::condition_variable finished_;
    // Goes from false to true once and never back, which is what allows reads without the lock.
    std::atomic<bool> ready_{false};
    bool ok_ = false;
    std::string error_;
    // Indexed by Function; entries stay null until load() finds them, and those after a failure
    // stay null for good.
    std::array<void*, kFunctionCount> functions_{};
};

// The library's function under its own type, the one of the header's declaration.
template <typename F>
F* loaded(Function f) {
    // F is a function type, such as int(SwrContext*) for swr_init, so F* can be called. POSIX
    // systems support this cast from dlsym's void*. Nothing checks the type against the library:
    // it is right only as long as the library matches the headers, hence the major version in the
    // names opened.
    return reinterpret_cast<F*>(Loader::instance().function(f));
}

}  // namespace

void startLoadingBackendLibraries(std::function<void()> done) {
    Loader::instance().start(std::move(done));
}

bool backendLibrariesLoaded() {
    return Loader::instance().wait();
}

// Blocks like backendLibrariesLoaded() and returns a copy.
std::string backendLoadError() {
    return Loader::instance().error();
}

}  // namespace ovax::audio

// The engine's calls land here and go on to the loaded libraries. Each definition repeats
// its header's declaration, so a signature that differs does not compile.
#define OVAX_CALL(name) ::ovax::audio::loaded<decltype(::name)>(::ovax::audio::k_##name)

extern "C" {

// libavutil
int av_channel_layout_copy(AVChannelLayout* dst, const AVChannelLayout* src) {
    // The pattern of all the forwarders: decltype only reads the declared type and calls nothing,
    // k_av_channel_layout_copy selects the address, and the call through that pointer enters
    // libavutil and not this function again.
    return OVAX_CALL(av_channel_layout_copy)(dst, src);
}
void av_channel_layout_default(AVChannelLayout* layout, int channels) {
    OVAX_CALL(av_channel_layout_default)(layout, channels);
}
void av_channel_layout_uninit(AVChannelLayout* layout) {
    OVAX_CALL(av_channel_layout_uninit)(layout);
}
AVFrame* av_frame_alloc(void) {
    return OVAX_CALL(av_frame_alloc)();
}
void av_frame_free(AVFrame** frame) {
    OVAX_CALL(av_frame_free)(frame);
}
void av_frame_unref(AVFrame* frame) {
    OVAX_CALL(av_frame_unref)(frame);
}
void av_free(void* ptr) {
    // Comes from the same loaded libavutil as av_malloc, so memory is released by the library that
    // allocated it.
    OVAX_CALL(av_free)(ptr);
}
int av_get_bytes_per_sample(enum AVSampleFormat format) {
    return OVAX_CALL(av_get_bytes_per_sample)(format);
}
void av_log_set_level(int level) {
    OVAX_CALL(av_log_set_level)(level);
}
void* av_malloc(size_t size) {
    return OVAX_CALL(av_malloc)(size);
}
int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq) {
    return OVAX_CALL(av_rescale_q)(a, bq, cq);
}
int64_t av_rescale_q_rnd(int64_t a, AVRational bq, AVRational cq, enum AVRounding rounding) {
    return OVAX_CALL(av_rescale_q_rnd)(a, bq, cq, rounding);
}
int64_t av_rescale_rnd(int64_t a, int64_t b, int64_t c, enum AVRounding rounding) {
    return OVAX_CALL(av_rescale_rnd)(a, b, c, rounding);
}
int av_sample_fmt_is_planar(enum AVSampleFormat format) {
    return OVAX_CALL(av_sample_fmt_is_planar)(format);
}
int av_tx_init(AVTXContext** ctx, av_tx_fn* tx, enum AVTXType type, int inv, int len,
               const void* scale, uint64_t flags) {
    // The transform that libavutil stores in *tx is an address inside the library. Calls through
    // it go there directly, so it has no entry in the list.
    return OVAX_CALL(av_tx_init)(ctx, tx, type, inv, len, scale, flags);
}
void av_tx_uninit(AVTXContext** ctx) {
    OVAX_CALL(av_tx_uninit)(ctx);
}
int av_dict_set(AVDictionary** pm, const char* key, const char* value, int flags) {
    return OVAX_CALL(av_dict_set)(pm, key, value, flags);
}
int av_frame_get_buffer(AVFrame* frame, int align) {
    return OVAX_CALL(av_frame_get_buffer)(frame, align);
}
int av_frame_make_writable(AVFrame* frame) {
    return OVAX_CALL(av_frame_make_writable)(frame);
}
int av_strerror(int errnum, char* errbuf, size_t errbuf_size) {
    return OVAX_CALL(av_strerror)(errnum, errbuf, errbuf_size);
}
unsigned avutil_version(void) {
    // Reports the library actually loaded; the LIBAVUTIL_VERSION macros give the headers' version,
    // which may differ in its minor part.
    return OVAX_CALL(avutil_version)();
}

// libswresample
int swr_alloc_set_opts2(struct SwrContext** ps, AVChannelLayout* out_layout,
                        enum AVSampleFormat out_format, int out_rate, AVChannelLayout* in_layout,
                        enum AVSampleFormat in_format, int in_rate, int log_offset, void* log_ctx) {
    return OVAX_CALL(swr_alloc_set_opts2)(ps, out_layout, out_format, out_rate, in_layout,
                                          in_format, in_rate, log_offset, log_ctx);
}
int swr_convert(struct SwrContext* s, uint8_t** out, int out_count, const uint8_t** in,
                int in_count) {
    return OVAX_CALL(swr_convert)(s, out, out_count, in, in_count);
}
void swr_free(struct SwrContext** s) {
    OVAX_CALL(swr_free)(s);
}
int swr_get_out_samples(struct SwrContext* s, int in_samples) {
    return OVAX_CALL(swr_get_out_samples)(s, in_samples);
}
int swr_init(struct SwrContext* s) {
    return OVAX_CALL(swr_init)(s);
}
unsigned swresample_version(void) {
    return OVAX_CALL(swresample_version)();
}

// libavcodec
AVPacket* av_packet_alloc(void) {
    return OVAX_CALL(av_packet_alloc)();
}
void av_packet_free(AVPacket** packet) {
    OVAX_CALL(av_packet_free)(packet);
}
uint8_t* av_packet_get_side_data(const AVPacket* packet, enum AVPacketSideDataType type,
                                 size_t* size) {
    return OVAX_CALL(av_packet_get_side_data)(packet, type, size);
}
void av_packet_unref(AVPacket* packet) {
    OVAX_CALL(av_packet_unref)(packet);
}
AVCodecContext* avcodec_alloc_context3(const AVCodec* codec) {
    return OVAX_CALL(avcodec_alloc_context3)(codec);
}
const AVCodec* avcodec_find_decoder(enum AVCodecID id) {
    // The codec description lies inside libavcodec and stays valid for the life of the process,
    // because the library is never closed.
    return OVAX_CALL(avcodec_find_decoder)(id);
}
void avcodec_flush_buffers(AVCodecContext* context) {
    OVAX_CALL(avcodec_flush_buffers)(context);
}
void avcodec_free_context(AVCodecContext** context) {
    OVAX_CALL(avcodec_free_context)(context);
}
int avcodec_open2(AVCodecContext* context, const AVCodec* codec, AVDictionary** options) {
    return OVAX_CALL(avcodec_open2)(context, codec, options);
}
int avcodec_parameters_to_context(AVCodecContext* context, const AVCodecParameters* parameters) {
    return OVAX_CALL(avcodec_parameters_to_context)(context, parameters);
}
int avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) {
    return OVAX_CALL(avcodec_receive_frame)(context, frame);
}
int avcodec_send_packet(AVCodecContext* context, const AVPacket* packet) {
    return OVAX_CALL(avcodec_send_packet)(context, packet);
}
const AVCodec* avcodec_find_encoder_by_name(const char* name) {
    return OVAX_CALL(avcodec_find_encoder_by_name)(name);
}
int avcodec_parameters_from_context(AVCodecParameters* par, const AVCodecContext* codec) {
    return OVAX_CALL(avcodec_parameters_from_context)(par, codec);
}
int avcodec_receive_packet(AVCodecContext* avctx, AVPacket* avpkt) {
    return OVAX_CALL(avcodec_receive_packet)(avctx, avpkt);
}
int avcodec_send_frame(AVCodecContext* avctx, const AVFrame* frame) {
    return OVAX_CALL(avcodec_send_frame)(avctx, frame);
}
void av_packet_rescale_ts(AVPacket* pkt, AVRational tb_src, AVRational tb_dst) {
    OVAX_CALL(av_packet_rescale_ts)(pkt, tb_src, tb_dst);
}
unsigned avcodec_version(void) {
    return OVAX_CALL(avcodec_version)();
}

// libavformat
int av_find_best_stream(AVFormatContext* ic, enum AVMediaType type, int wanted, int related,
                        const AVCodec** decoder, int flags) {
    // The decoder written here can be given to the libavcodec forwarders: libavformat's dependency
    // on the same soname is met by the copy already loaded, so both use one libavcodec.
    return OVAX_CALL(av_find_best_stream)(ic, type, wanted, related, decoder, flags);
}
int av_read_frame(AVFormatContext* s, AVPacket* packet) {
    return OVAX_CALL(av_read_frame)(s, packet);
}
void avformat_close_input(AVFormatContext** s) {
    OVAX_CALL(avformat_close_input)(s);
}
int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options) {
    return OVAX_CALL(avformat_find_stream_info)(ic, options);
}
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* format,
                        AVDictionary** options) {
    return OVAX_CALL(avformat_open_input)(ps, url, format, options);
}
int avformat_seek_file(AVFormatContext* s, int stream, int64_t min_ts, int64_t ts, int64_t max_ts,
                       int flags) {
    return OVAX_CALL(avformat_seek_file)(s, stream, min_ts, ts, max_ts, flags);
}
int av_interleaved_write_frame(AVFormatContext* s, AVPacket* pkt) {
    return OVAX_CALL(av_interleaved_write_frame)(s, pkt);
}
int av_write_trailer(AVFormatContext* s) {
    return OVAX_CALL(av_write_trailer)(s);
}
int avformat_alloc_output_context2(AVFormatContext** ctx, const AVOutputFormat* oformat,
                                   const char* format_name, const char* filename) {
    return OVAX_CALL(avformat_alloc_output_context2)(ctx, oformat, format_name, filename);
}
void avformat_free_context(AVFormatContext* s) {
    OVAX_CALL(avformat_free_context)(s);
}
AVStream* avformat_new_stream(AVFormatContext* s, const AVCodec* c) {
    return OVAX_CALL(avformat_new_stream)(s, c);
}
int avformat_write_header(AVFormatContext* s, AVDictionary** options) {
    return OVAX_CALL(avformat_write_header)(s, options);
}
int avio_closep(AVIOContext** s) {
    return OVAX_CALL(avio_closep)(s);
}
int avio_open(AVIOContext** s, const char* url, int flags) {
    return OVAX_CALL(avio_open)(s, url, flags);
}
unsigned avformat_version(void) {
    return OVAX_CALL(avformat_version)();
}

// SDL2
int SDL_AudioInit(const char* driver) {
    return OVAX_CALL(SDL_AudioInit)(driver);
}
void SDL_AudioQuit(void) {
    OVAX_CALL(SDL_AudioQuit)();
}
void SDL_CloseAudioDevice(SDL_AudioDeviceID device) {
    OVAX_CALL(SDL_CloseAudioDevice)(device);
}
const char* SDL_GetAudioDeviceName(int index, int iscapture) {
    return OVAX_CALL(SDL_GetAudioDeviceName)(index, iscapture);
}
SDL_AudioStatus SDL_GetAudioDeviceStatus(SDL_AudioDeviceID device) {
    return OVAX_CALL(SDL_GetAudioDeviceStatus)(device);
}
const char* SDL_GetCurrentAudioDriver(void) {
    return OVAX_CALL(SDL_GetCurrentAudioDriver)();
}
int SDL_GetNumAudioDevices(int iscapture) {
    return OVAX_CALL(SDL_GetNumAudioDevices)(iscapture);
}
void SDL_GetVersion(SDL_version* version) {
    OVAX_CALL(SDL_GetVersion)(version);
}
int SDL_InitSubSystem(Uint32 flags) {
    return OVAX_CALL(SDL_InitSubSystem)(flags);
}
SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int iscapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowed_changes) {
    // SDL calls the callback in desired straight from its audio thread, without passing through
    // the Loader. A result of 0 means that no device was opened.
    return OVAX_CALL(SDL_OpenAudioDevice)(device, iscapture, desired, obtained, allowed_changes);
}
void SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause_on) {
    OVAX_CALL(SDL_PauseAudioDevice)(device, pause_on);
}
void SDL_QuitSubSystem(Uint32 flags) {
    OVAX_CALL(SDL_QuitSubSystem)(flags);
}
SDL_bool SDL_SetHint(const char* name, const char* value) {
    return OVAX_CALL(SDL_SetHint)(name, value);
}

}  // extern "C"
