#pragma once
// What came out of the device, judged by ear: a pump that plays the manual sink like a
// sound card and keeps what it rendered, a click detector and tone levels. The songs are
// pure tones, one frequency per song, so a song is known by its tone and its volume by the
// tone's amplitude.

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/output_sink.h"

namespace ovax::player::testing {

// Pulls a device period every period's time, like a sound card's callback, into a record.
class DevicePump {
public:
    static constexpr int kPeriod = 1024;
    explicit DevicePump(audio::ManualSink& sink);
    ~DevicePump();
    // Left-channel samples rendered since the last take; the right channel's into right.
    std::vector<std::int16_t> take(std::vector<std::int16_t>* right = nullptr);

private:
    audio::ManualSink& sink_;
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::vector<std::int16_t> pending_;
    std::vector<std::int16_t> pendingRight_;
    std::thread thread_;
};

// A song's place told by its sound: the right channel of a placed song is a chirp whose
// frequency rises kChirpStartHz + kChirpHzPerSecond * t, so the frequency heard names the
// second of the song.
struct Chirp {
    static constexpr double kStartHz = 200;
    static constexpr double kHzPerSecond = 500;
    // The ffmpeg aevalsrc expression of the chirp, at half scale.
    static std::string expression();
    // The place in seconds heard over the last window frames of samples (of one channel),
    // from its zero crossings; negative when too little sounds there to tell.
    static double placeHeard(const std::vector<std::int16_t>& samples, int window);
};

class HeardSound {
public:
    // The tones that may sound, in Hz, and the amplitude of a tone at volume 100.
    HeardSound(std::vector<double> tones, double fullAmplitude);

    // Adds the next samples; returns a description of the first click in them ("" when
    // none): a change of level between two frames faster than the engine's gain ramp.
    std::string add(const std::vector<std::int16_t>& samples);
    // The volume in percent of each tone over the last window frames added.
    std::vector<double> levels(int window) const;
    std::int64_t framesHeard() const { return framesHeard_; }

private:
    std::vector<double> tones_;
    std::vector<double> twoCos_;
    std::vector<double> limits_;
    double fullAmplitude_;
    std::deque<std::int16_t> recent_;  // the last frames, for the levels
    std::int16_t before_[2] = {0, 0};  // the two frames before the next ones
    std::int64_t framesHeard_ = 0;
};

}  // namespace ovax::player::testing
