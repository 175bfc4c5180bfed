#include "audio/output_sink.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "audio/audio_thread.h"
#include "audio/play_clock.h"

namespace ovax::audio {

void DeviceSink::callback(void* userdata, std::uint8_t* stream, int len) {
    auto* sink = static_cast<DeviceSink*>(userdata);
    sink->lastCallbackNs_.store(PlayClock::nowNs(), std::memory_order_relaxed);
    if (sink->callbacks_.fetch_add(1, std::memory_order_relaxed) == 0) {
        raiseAudioThreadPriority();  // once, before the sound starts
    }
    sink->renderer_->render(reinterpret_cast<std::int16_t*>(stream),
                            len / static_cast<int>(2 * sizeof(std::int16_t)));
}

std::vector<std::string> DeviceSink::deviceNames() {
    std::vector<std::string> names;
    // Counted by SDL: harmless while a device holds the subsystem up.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return names;
    }
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 0)) {
            names.emplace_back(name);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

int DeviceSink::latencyFrames() const {
    return viaPulse_ ? pulse_.latencyFrames() : latency_.load();
}

void DeviceSink::soundStarts() {
    if (viaPulse_) {
        pulse_.soundStarts();
    }
}

void DeviceSink::retract() {
    if (viaPulse_) {
        pulse_.retract();
    }
}

namespace {
// A device may take its time to settle after opening (a sound server's sink that ran with a
// long latency until now); once it pulls steadily, a long pause means it is gone.
bool stoppedPulling(int pulls, std::int64_t lastPullNs) {
    return pulls >= DeviceSink::kSteadyCallbacks &&
           PlayClock::nowNs() - lastPullNs > std::int64_t{DeviceSink::kStallMs} * 1000000;
}
}  // namespace

bool DeviceSink::lost() const {
    if (viaPulse_) {
        return pulse_.lost() || stoppedPulling(pulse_.requests(), pulse_.lastRequestNs());
    }
    if (device_ == 0 || dummyDriver_) {
        return false;
    }
    // SDL stops a device that its server has taken away.
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) {
        return true;
    }
    return stoppedPulling(callbacks_.load(std::memory_order_relaxed),
                          lastCallbackNs_.load(std::memory_order_relaxed));
}

DeviceSink::~DeviceSink() {
    close();
}

bool DeviceSink::open(Renderer& renderer) {
    if (device_ != 0 || viaPulse_) {
        return true;
    }
    const bool pulseWanted = PulseOutput::wanted();
    if (pulseWanted && pulse_.open(choice_.device, renderer, choice_.avoid)) {
        viaPulse_ = true;
        return true;
    }
    if (pulseWanted && (pulse_.onlyAvoidedLeft() || choice_.recovering)) {
        // SDL would take the server's default, the very output to avoid; and after a loss
        // of the server, SDL's other drivers would only play into nothing.
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<std::uint16_t>(periodFrames());
    want.callback = &DeviceSink::callback;
    want.userdata = this;
    renderer_ = &renderer;
    lastCallbackNs_.store(PlayClock::nowNs());
    callbacks_.store(0);
    SDL_AudioSpec have{};
    // The program handles SIGINT and SIGTERM itself; SDL's handlers would turn them into
    // quit events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* name = choice_.device.empty() ? nullptr : choice_.device.c_str();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device_ == 0 && name == nullptr && !choice_.recovering && SDL_AudioInit("dummy") == 0) {
        // A machine without a sound device still plays, silently and in real time, so
        // positions move as the player expects.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        dummyDriver_ = device_ != 0;
        if (device_ == 0) {
            SDL_AudioQuit();
        }
    }
    if (device_ == 0) {
        return false;
    }
    // The device holds about one buffer of the size it asks for ahead of what it plays.
    latency_.store(have.samples > 0 ? have.samples : periodFrames());
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DeviceSink::close() {
    if (viaPulse_) {
        pulse_.close();
        viaPulse_ = false;
        return;
    }
    if (device_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    if (dummyDriver_) {
        SDL_AudioQuit();
        dummyDriver_ = false;
    } else {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool ManualSink::open(Renderer& renderer) {
    renderer_.store(&renderer);
    timesOpened_.fetch_add(1);
    return true;
}

void ManualSink::close() {
    renderer_.store(nullptr);
}

std::vector<std::int16_t> ManualSink::pull(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 0);
    Renderer* renderer = renderer_.load();
    if (renderer == nullptr || frames <= 0) {
        return out;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!renderer->buffered(frames) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    renderer->render(out.data(), frames);
    return out;
}

}  // namespace ovax::audio
