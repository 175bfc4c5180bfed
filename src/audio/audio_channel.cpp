/*
 * Forwards one channel's transport, volume, ramp and position calls to the process-wide Backend,
 * keeping only a stream handle of its own. load() and adopt() replace that handle, and the calls
 * after them pass it on, so a channel without a stream relies on the backend's answer for handle
 * 0. The rest asks the linked FFmpeg and SDL libraries for their versions and decoders, and turns
 * a byte position into text.
 */
#include "audio/audio_channel.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "audio/backend.h"
#include "audio/backend_libraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
}

namespace ovax::audio {

namespace {
// 176400 when a frame is 4 bytes. The header's BYTES_PER_SECOND is 177780, which would turn
// 15876000 bytes, exactly 90 s, into about 89.3 s.
constexpr double kRealBytesPerSecond = 44100.0 * kBytesPerFrame;

// FFmpeg packs a version as major, minor and micro, with the major above bit 16: 0x3C0300 gives
// 0x3C, or 60. Minor and micro differences pass.
bool sameMajor(unsigned runtimeVersion, unsigned builtMajor) {
    return (runtimeVersion >> 16) == builtMajor;
}
}  // namespace

std::uint32_t AudioChannel::load(const std::string& path) {
    Backend& backend = Backend::instance();
    // The old stream goes before the new one is opened, so a failed load leaves the channel
    // without its former song.
    backend.freeStream(stream_);
    stream_ = backend.load(path, output_);
    return stream_;
}

void AudioChannel::adopt(std::uint32_t handle) {
    // Adopting the handle already held must do nothing, or the channel would free the stream it
    // keeps.
    if (handle != stream_) {
        Backend::instance().freeStream(stream_);
        stream_ = handle;
    }
}

bool AudioChannel::playing() {
    return Backend::instance().isPlaying(stream_);
}

bool AudioChannel::play(bool restart) {
    return Backend::instance().play(stream_, restart);
}

bool AudioChannel::pause() {
    return Backend::instance().pause(stream_);
}

void AudioChannel::stop() {
    Backend::instance().stop(stream_);
}

bool AudioChannel::setVolume(int percent) {
    return Backend::instance().setVolume(stream_, percent);
}

int AudioChannel::volume() {
    return Backend::instance().volume(stream_);
}

int AudioChannel::heardLevel() {
    return Backend::instance().heardLevel(stream_);
}

bool AudioChannel::ramp(const RampOrder& order) {
    return Backend::instance().ramp(stream_, order);
}

bool AudioChannel::setPlan(const PassPlan& plan) {
    return Backend::instance().setPlan(stream_, plan);
}

bool AudioChannel::setPassesDone(int passes) {
    return Backend::instance().setPassesDone(stream_, passes);
}

bool AudioChannel::valid() {
    return Backend::instance().isValid(stream_);
}

// Byte values are 64 bits wide: a song of more than 3 h 23 min has more than 2^31 bytes.
std::int64_t AudioChannel::getLength() {
    return Backend::instance().lengthBytes(stream_);
}

std::int64_t AudioChannel::getPosition() {
    return Backend::instance().positionBytes(stream_);
}

bool AudioChannel::setPosition(std::int64_t bytes) {
    return Backend::instance().setPositionBytes(stream_, bytes);
}

// The ramp travels with the seek in one backend call; a separate ramp() afterwards could begin
// later than the new place's first frame.
bool AudioChannel::setPositionThenRamp(std::int64_t bytes, const RampOrder& ramp) {
    return Backend::instance().setPositionBytes(stream_, bytes, &ramp);
}

// Other channels keep their old handles, which are stale from here on; valid() tells.
void AudioChannel::freeBackend() {
    Backend::instance().freeAll();
}

std::uint32_t AudioChannel::backendVersion() {
    if (!backendLibrariesLoaded()) {
        return 0;  // no library of the version built against
    }
    SDL_version sdl{};
    SDL_GetVersion(&sdl);
    const bool matches = sameMajor(avformat_version(), LIBAVFORMAT_VERSION_MAJOR) &&
                         sameMajor(avcodec_version(), LIBAVCODEC_VERSION_MAJOR) &&
                         sameMajor(avutil_version(), LIBAVUTIL_VERSION_MAJOR) &&
                         sameMajor(swresample_version(), LIBSWRESAMPLE_VERSION_MAJOR) &&
                         sdl.major == SDL_MAJOR_VERSION;
    // The value the start-up check expects when the libraries are the ones built against.
    return matches ? EXPECTED_BACKEND_VERSION : 0;
}

// Loads nothing: the result is FFmpeg's codec id, used as a non-zero handle.
std::uint32_t AudioChannel::loadPlugin(const std::string& name) {
    // Only the file name counts, so a folder called "wma" cannot choose the decoder.
    std::string lower = name.substr(
        name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    AVCodecID id = AV_CODEC_ID_NONE;
    if (lower.find("wma") != std::string::npos) {
        id = AV_CODEC_ID_WMAV2;
    } else if (lower.find("wv") != std::string::npos ||
               lower.find("wavpack") != std::string::npos) {
        id = AV_CODEC_ID_WAVPACK;
    }
    if (id == AV_CODEC_ID_NONE || avcodec_find_decoder(id) == nullptr) {
        return 0;
    }
    return static_cast<std::uint32_t>(id);
}

std::string AudioChannel::PositionText() {
    const std::int64_t position = getPosition();
    if (position < 0 || !Backend::instance().isValid(stream_)) {
        return TimeText(0);  // no stream: no time, rather than a negative one
    }
    const double seconds = static_cast<double>(position) / kRealBytesPerSecond;
    // Rounds to the nearest second: 89.5 s shows as 90.
    return TimeText(static_cast<int>(std::round(seconds)));
}

}  // namespace ovax::audio
