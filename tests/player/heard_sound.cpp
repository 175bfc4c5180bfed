#include "player/heard_sound.h"

#include <chrono>
#include <cmath>
#include <complex>
#include <sstream>

namespace ovax::player::testing {
namespace {
constexpr double kRate = 44100.0;
constexpr double kTwoPi = 6.283185307179586;
// The engine's fastest gain change: full scale over 5 ms.
constexpr double kGainStepPerFrame = 1.0 / (0.005 * kRate);
constexpr std::size_t kKeptFrames = 8192;
}  // namespace

DevicePump::DevicePump(audio::ManualSink& sink) : sink_(sink) {
    sink_.setRealTime(kPeriod);
    thread_ = std::thread([this] {
        const auto period =
            std::chrono::microseconds(static_cast<std::int64_t>(kPeriod * 1e6 / kRate));
        auto next = std::chrono::steady_clock::now();
        while (running_.load()) {
            const std::vector<std::int16_t> pcm = sink_.pull(kPeriod);
            {
                std::lock_guard lock(mutex_);
                for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
                    pending_.push_back(pcm[i]);
                    pendingRight_.push_back(pcm[i + 1]);
                }
            }
            next += period;
            std::this_thread::sleep_until(next);
        }
    });
}

DevicePump::~DevicePump() {
    running_.store(false);
    // The thread uses the sink until it is joined, so the sink's setting is changed only
    // afterwards.
    thread_.join();
    sink_.setRealTime(-1);
}

std::vector<std::int16_t> DevicePump::take(std::vector<std::int16_t>* right) {
    std::lock_guard lock(mutex_);
    std::vector<std::int16_t> out;
    out.swap(pending_);
    if (right != nullptr) {
        right->swap(pendingRight_);
    }
    pendingRight_.clear();
    return out;
}

std::string Chirp::expression() {
    // The phase of a linear chirp: 2 pi (f0 t + k t^2 / 2).
    std::ostringstream text;
    text << "0.5*sin(2*PI*(" << kStartHz << "*t+" << kHzPerSecond / 2 << "*t*t))";
    return text.str();
}

double Chirp::placeHeard(const std::vector<std::int16_t>& samples, int window) {
    if (window <= 0 || samples.size() < static_cast<std::size_t>(window)) {
        return -1;
    }
    // Sign changes past a small threshold (a fade's quiet end still counts, silence not).
    constexpr int kQuiet = 200;
    const std::size_t begin = samples.size() - static_cast<std::size_t>(window);
    int sign = 0;
    int crossings = 0;
    std::size_t first = 0;
    std::size_t last = 0;
    for (std::size_t i = begin; i < samples.size(); ++i) {
        const int s = samples[i] > kQuiet ? 1 : samples[i] < -kQuiet ? -1 : 0;
        if (s == 0) {
            continue;
        }
        if (sign != 0 && s != sign) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
        sign = s;
    }
    if (crossings < 4) {
        return -1;
    }
    // Half periods between the first and the last crossing: the mean frequency over them,
    // which is the frequency at their middle.
    const double seconds = static_cast<double>(last - first) / kRate;
    const double hz = (crossings - 1) / (2.0 * seconds);
    const double middle = (static_cast<double>(first + last) / 2.0 -
                           static_cast<double>(samples.size())) / kRate;  // before the end
    return (hz - Chirp::kStartHz) / Chirp::kHzPerSecond - middle;
}

HeardSound::HeardSound(std::vector<double> tones, double fullAmplitude)
    : tones_(std::move(tones)), fullAmplitude_(fullAmplitude) {
    // With a full amplitude of 16384, each limit is 2.2 / 220.5 * 16384 + 3, about 166.
    for (double hz : tones_) {
        const double w = kTwoPi * hz / kRate;
        twoCos_.push_back(2.0 * std::cos(w));
        // For a tone g[n] A sin(wn + p), x[n+1] + x[n-1] - 2cos(w)x[n] is A((g[n+1] - g[n])
        // s[n+1] + (g[n-1] - g[n]) s[n-1]): 0 for a steady tone, at most 2 d A when the gain
        // moves by d a frame, as the engine's ramps do. Rounding to 16 bits adds about 2.
        // A jump of level gives about the jump itself.
        limits_.push_back(1.1 * 2.0 * kGainStepPerFrame * fullAmplitude_ + 3.0);
    }
}

std::string HeardSound::add(const std::vector<std::int16_t>& samples) {
    std::string click;
    for (std::int16_t sample : samples) {
        const double previous = before_[0];
        const double middle = before_[1];
        const double next = sample;
        bool smooth = previous == 0 && middle == 0 && next == 0;
        double least = 1e9;
        // One fitting tone is enough, and silence needs none; least counts only when all tones
        // failed, as the smallest excess.
        for (std::size_t k = 0; k < tones_.size() && !smooth; ++k) {
            const double residual = std::abs(next + previous - twoCos_[k] * middle);
            least = std::min(least, residual - limits_[k]);
            smooth = residual <= limits_[k];
        }
        if (!smooth && click.empty()) {
            std::ostringstream text;
            text << "click at frame " << framesHeard_ - 1 << " (samples " << previous << ", "
                 << middle << ", " << next << "; " << least << " over the limit)";
            click = text.str();
        }
        // The last two frames outlive the call, so a click across two pieces is still found.
        before_[0] = before_[1];
        before_[1] = sample;
        recent_.push_back(sample);
        if (recent_.size() > kKeptFrames) {
            recent_.pop_front();
        }
        ++framesHeard_;
    }
    return click;
}

std::vector<double> HeardSound::levels(int window) const {
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(window), recent_.size());
    std::vector<double> out;
    for (double hz : tones_) {
        std::complex<double> sum = 0.0;
        const std::size_t first = recent_.size() - n;
        for (std::size_t i = 0; i < n; ++i) {
            const double phase = -kTwoPi * hz * static_cast<double>(i) / kRate;
            sum += static_cast<double>(recent_[first + i]) * std::polar(1.0, phase);
        }
        // A sine of amplitude A sums to about A * n / 2, hence the factor 2 / n; 8192 against a
        // full amplitude of 16384 gives 50.
        const double amplitude = n > 0 ? 2.0 * std::abs(sum) / static_cast<double>(n) : 0.0;
        out.push_back(amplitude * 100.0 / fullAmplitude_);
    }
    return out;
}

}  // namespace ovax::player::testing
