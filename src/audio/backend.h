#pragma once
// The process-wide audio backend: a registry of streams under 32-bit handles (0 = none)
// and two outputs, each a device with its own mixer, opened when something first plays on
// it: the main output (the show) and the pre-listen output (headphones). A stream plays on
// the output it was loaded for. Every call is safe from any thread; a handle that names no
// stream (never did, or freed) fails without effect.
//
// The main device opens on the output chosen in OutputRoute, else on the system default. A
// watch thread looks after the open devices: when the main one goes away, its streams play
// on from where they were on the system default. A stream that starts from its beginning
// while nothing else sounds takes the device back to the chosen output, so a song never
// changes output in its middle. The pre-listen device opens only on the output chosen for
// it, never on the default (which may well be the room): with none chosen, or when it is
// absent, nothing plays there; when it goes away, its streams stop. Neither output ever
// touches the other, and the main one never falls back onto the pre-listen's output: when
// the default is that one, another output plays; when no other is left, nothing does.
//
// When the sound server itself goes away (restarted, ended), or no output is left for the
// main device, it waits: its streams keep the place that was heard last, keys and calls go
// on as ever, and the watch thread tries again until a device opens. The music then goes on
// from there with a fade-in when the wait was short (kShortGapMs), or stands paused there
// for the host when it was longer. OutputRoute says which.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/output_route.h"
#include "audio/output_sink.h"
#include "audio/stream.h"

namespace ovax::audio {

constexpr int kBytesPerFrame = 4;

class Backend final {
public:
    static Backend& instance();

    // A wait for a device up to this long goes on by itself; after a longer one the music
    // stands paused where it was until the host plays it.
    static constexpr int kShortGapMs = 5000;
    // The fade-in of music that goes on after such a wait.
    static constexpr int kReturnFadeMs = 1000;
    // How long one look for an answering sound server may take.
    static constexpr int kServerProbeMs = 500;

    // 0 when the file cannot be opened; the stream plays on output.
    std::uint32_t load(const std::string& path, OutputRole output = OutputRole::Main);
    void freeStream(std::uint32_t handle);
    bool play(std::uint32_t handle, bool restart);
    bool pause(std::uint32_t handle);
    bool stop(std::uint32_t handle);
    bool setVolume(std::uint32_t handle, int percent);
    int volume(std::uint32_t handle);  // the last volume set; -1 when the handle is not valid
    // The level the output has reached (a ramp part way); -1 when the handle is not valid.
    int heardLevel(std::uint32_t handle);
    // The show's timing, carried out by the output callback frame by frame.
    bool ramp(std::uint32_t handle, const RampOrder& order);
    bool setPlan(std::uint32_t handle, const PassPlan& plan);
    bool setPassesDone(std::uint32_t handle, int passes);
    // Where every stream's events go, on the stream's decoder thread: a ramp done, a pass
    // ending or changed, a row ended. Set once, before streams are loaded; never cleared.
    // Static: setting it does not bring the backend (and its libraries) up.
    using EventListener = void (*)(std::uint32_t handle, const StreamEvent& event);
    static void setEventListener(EventListener listener);
    std::int64_t lengthBytes(std::uint32_t handle);    // -1 when the handle is not valid
    std::int64_t positionBytes(std::uint32_t handle);  // -1 when the handle is not valid
    // With then, that ramp is ordered while the stream stands detached at its new place, so
    // that it begins at the place's first frame (a start's fade-in from silence).
    bool setPositionBytes(std::uint32_t handle, std::int64_t bytes,
                          const RampOrder* then = nullptr);
    // 512 magnitudes of the last 1024 frames (Hann window); false when the handle is not valid.
    bool frequencyData(std::uint32_t handle, std::array<float, kSpectrumBins>& out);
    bool isValid(std::uint32_t handle);
    // Asked to play and not yet run out (the callback stops a stream at its end).
    bool isPlaying(std::uint32_t handle);
    bool deviceOpen(OutputRole output = OutputRole::Main);
    // Ends every stream on both outputs and closes the devices; the next load starts afresh.
    void freeAll();
    // The sink the output's device opens on; nullptr for the sound card through SDL2. Takes
    // effect at the next opening of the device.
    void setSink(std::shared_ptr<OutputSink> sink, OutputRole output = OutputRole::Main);
    // The outputs of the sound server by name, for OutputRoute::choose.
    std::vector<std::string> outputNames();
    // The output the open device plays on; empty for the system default (or when closed).
    std::string openOutput(OutputRole output = OutputRole::Main);

private:
    static constexpr int kMaxStreams = 64;

    // One output: its device and the streams it mixes.
    class Mixer final : public Renderer {
    public:
        explicit Mixer(OutputRole role) : role(role) {}
        void render(std::int16_t* out, int frames) noexcept override;
        bool buffered(int frames) noexcept override;
        void rewind(int frames) noexcept override;
        // A callback that started before a detachment may still hold the stream; one that
        // starts later cannot see it.
        void waitForCallback();

        const OutputRole role;
        std::shared_ptr<OutputSink> chosenSink;
        std::shared_ptr<OutputSink> openSink;
        std::string openName;  // the output of openSink (SDL2 only); empty: system default
        // Waiting for a device (main only): the server went away, or no output is left.
        bool held = false;
        std::int64_t heldSinceNs = 0;
        std::int64_t nextTryNs = 0;
        // Shared with the callback.
        std::array<std::atomic<Stream*>, kMaxStreams> streamSlots{};
        std::atomic<int> callbacksInside{0};
        // While a device opens for streams that waited: the callback renders silence and
        // takes no frames until they are set to go on.
        std::atomic<bool> gated{false};
        // Frames rendered so far; the callback's, read by rewind().
        std::atomic<std::int64_t> rendered{0};
    };

    struct Entry {
        std::shared_ptr<Stream> stream;
        Mixer* mixer;
    };

    Backend();
    ~Backend();

    Mixer& mixerOf(OutputRole output) { return output == OutputRole::Main ? main_ : prelisten_; }
    Entry* find(std::uint32_t handle);  // needs mutex_ held; nullptr when not valid
    void detach(const Entry& entry);    // needs mutex_ held
    // Needs mutex_ held. Before a stream is taken from the device (freed, or sought while
    // it plays), it ramps to silence, so the output never jumps; waits for the callback
    // at most a few periods, and only on a device that plays in real time.
    void rampToSilence(const Entry& entry);
    void rampAllToSilence();
    // Needs mutex_ held: a change to stream is to be heard now, not after what the device
    // has queued (when the stream sounds; a silent one has nothing queued to change).
    void heardNow(const Entry& entry);
    bool openDevice(Mixer& mixer);     // needs mutex_ held
    bool openPrelisten(Mixer& mixer);  // needs mutex_ held
    void startWatching();              // the thread that notices a lost device, once
    void closeDevice(Mixer& mixer);    // needs mutex_ held
    // Needs mutex_ held: true when a stream of mixer other than except is asked to play or
    // is still heard (ramping down).
    bool anySounding(const Mixer& mixer, const Stream* except);
    // Needs mutex_ held: before a stream starts from its beginning, returns a device that
    // had to leave the chosen output back to it, when it is there again and nothing sounds.
    void returnToChosen(Mixer& mixer, const Stream& starting);
    void watchDevices();
    void recoverLostDevice(Mixer& mixer);  // needs mutex_ held
    // Needs mutex_ held, the device closed: the mixer waits for one, its streams back where
    // they were heard at lostAtNs through a device that held latency frames.
    void hold(Mixer& mixer, std::int64_t lostAtNs, int latency);
    void resumeHeld(Mixer& mixer);          // needs mutex_ held
    void followChosenOutput(Mixer& mixer);  // needs mutex_ held
    // The output the main device must not fall back onto: the pre-listen's choice.
    static std::string avoidedBy(const Mixer& mixer);
    void stopLostPrelisten(Mixer& mixer);  // needs mutex_ held

    static void tellListener(std::uint32_t handle, const StreamEvent& event);

    std::mutex mutex_;
    std::map<std::uint32_t, Entry> streams_;
    std::uint32_t lastHandle_ = 0;
    Mixer main_{OutputRole::Main};
    Mixer prelisten_{OutputRole::Prelisten};

    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    bool watchQuit_ = false;
    std::thread watch_;
};

}  // namespace ovax::audio
