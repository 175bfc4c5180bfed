#include "audio/output_sink.h"

#include <SDL.h>

#include <chrono>
#include <thread>

namespace ovax::audio {

namespace {
void sdlCallback(void* userdata, Uint8* stream, int len) {
    static_cast<Renderer*>(userdata)->render(reinterpret_cast<std::int16_t*>(stream),
                                             len / static_cast<int>(2 * sizeof(std::int16_t)));
}
}  // namespace

SdlSink::~SdlSink() {
    close();
}

bool SdlSink::open(Renderer& renderer) {
    if (device_ != 0) {
        return true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kPeriodFrames;
    want.callback = sdlCallback;
    want.userdata = &renderer;
    SDL_AudioSpec have{};
    // The program handles SIGINT and SIGTERM itself; SDL's handlers would turn them into
    // quit events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device_ == 0 && SDL_AudioInit("dummy") == 0) {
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
    latency_.store(have.samples > 0 ? have.samples : kPeriodFrames);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlSink::close() {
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
