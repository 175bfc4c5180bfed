/*
 * Decodes one song to its end with FFmpeg and measures the part that plays with libebur128.
 * Packets go from read to receive, frames on to take, which converts them to interleaved float,
 * and measure gives the meter the samples inside the part. Length, decode errors and noise are
 * followed over the whole song, not just the part. samples_ counts what has been decoded and
 * serves as the clock for all places in the song. After the decoder is flushed, finish turns the
 * totals into the result; counters are never reset, so one SongReader reads one song.
 */
#include "check/song_analysis.h"

#include <ebur128.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "audio/audio_file.h"
#include "audio/backend_libraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

namespace ovax::check {

namespace {

// Lets unique_ptr own the meter. ebur128_destroy wants the address of the pointer and nulls it,
// which here happens to the local copy.
struct MeterCloser {
    void operator()(ebur128_state* s) const { ebur128_destroy(&s); }
};

// A song that ends this much before its header's length was cut off, not rounded.
constexpr double kTruncatedSlackS = 0.5;
// Loud white noise: mean square above -7 dBFS while neighbouring samples are as unlike as
// independent ones (music, even distorted, is far smoother: its difference carries a small
// part of its power).
constexpr double kNoiseMeanSquare = 0.2;
// Held against the sum of squared steps between neighbours divided by the sum of squares.
// Independent samples give about 2; a 1 kHz tone at 48 kHz gives about 0.017, so 1.6 lies far from
// music and leaves noise some room.
constexpr double kNoiseDifferenceRatio = 1.6;

class SongReader {
public:
    // cancel may be null. opened is kept by reference, so the caller's function has to outlive the
    // reader.
    SongReader(const PlayedPart& part, const std::atomic<bool>* cancel,
               const std::function<void()>& opened)
        : part_(part), cancel_(cancel), opened_(opened) {}

    SongAnalysis read(const std::string& path) {
        const bool open = this->open(path);
        // Called after a failed open too: it tells that the attempt is over, not that it worked.
        if (opened_) {
            opened_();
        }
        if (!open) {
            result_.refusal = audio::SongRefusal::Undecodable;
            return result_;
        }
        // The flag is looked at once per packet, so a cancel takes effect within one packet's
        // decoding, unless a read is blocked.
        while (!cancelled()) {
            const int got = av_read_frame(file_.format.get(), file_.packet.get());
            if (got < 0) {
                // A read error other than the end of the file is counted and ends the reading, but
                // what was decoded up to there is still measured. -1 means no packet time is
                // known, so noteError uses the decoded length.
                if (got != AVERROR_EOF) {
                    noteError(-1.0);
                }
                break;
            }
            // Packets of other streams, such as a cover picture, are passed over, but they still
            // have to be unreferenced below.
            if (file_.packet->stream_index == file_.streamIndex) {
                const double at = packetSeconds();
                // A packet the decoder refuses is counted and reading goes on, so one damaged
                // place does not hide the rest of the song.
                if (avcodec_send_packet(file_.codec.get(), file_.packet.get()) < 0) {
                    noteError(at);
                }
                receive(at);
            }
            av_packet_unref(file_.packet.get());
        }
        // A cancelled song skips finish: its length and loudness would describe only a piece of
        // it.
        if (result_.cancelled) {
            return result_;
        }
        // A null packet tells the decoder that no more input comes, so it releases the frames it
        // holds back. Without it the end of some songs would be lost and their length come out
        // short.
        avcodec_send_packet(file_.codec.get(), nullptr);
        receive(-1.0);
        finish();
        return result_;
    }

private:
    bool cancelled() {
        if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
            result_.cancelled = true;
        }
        return result_.cancelled;
    }

    bool open(const std::string& path) {
        if (!audio::backendLibrariesLoaded()) {
            return false;
        }
        // As quiet as the engine keeps FFmpeg: what went wrong is in the result.
        av_log_set_level(AV_LOG_QUIET);
        if (!audio::openAudioFile(path, file_)) {
            return false;
        }
        const AVStream* stream = file_.format->streams[file_.streamIndex];
        // A length guessed from the bit rate and the file's size shrinks with the file: it
        // proves nothing about a cut-off song.
        if (file_.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
            // The stream's own length goes first, in its time base: 10584000 units of 1/44100 are
            // 240 s. The container's length, in units of AV_TIME_BASE, is the fallback; with
            // neither, headerLengthS is left alone.
            if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
                result_.headerLengthS = static_cast<double>(stream->duration) *
                                        stream->time_base.num / stream->time_base.den;
            } else if (file_.format->duration != AV_NOPTS_VALUE && file_.format->duration > 0) {
                result_.headerLengthS = static_cast<double>(file_.format->duration) / AV_TIME_BASE;
            }
        }
        return true;
    }

    double packetSeconds() const {
        // Without a time stamp the place is taken from the samples decoded so far, or 0 before the
        // first frame has set the rate.
        if (file_.packet->pts == AV_NOPTS_VALUE) {
            return rate_ > 0 ? static_cast<double>(samples_) / rate_ : 0.0;
        }
        const AVRational base = file_.format->streams[file_.streamIndex]->time_base;
        // Counted from the stream's first time stamp: with startPts 1024 and a base of 1/48000,
        // pts 481024 is 10 s. Packets stamped before the start count as 0.
        return std::max(
            0.0, static_cast<double>(file_.packet->pts - file_.startPts) * base.num / base.den);
    }

    void noteError(double at) {
        // Every error is counted, but only the first sets the place.
        if (result_.decodeErrors++ == 0) {
            result_.firstErrorS = at >= 0.0 ? at : (rate_ > 0 ? double(samples_) / rate_ : 0.0);
        }
    }

    // One packet can give no frame, one or several, so frames are taken until the decoder wants
    // more input (EAGAIN) or is fully flushed (EOF). Any other error is noted, and the next packet
    // gets its chance.
    void receive(double at) {
        while (true) {
            const int got = avcodec_receive_frame(file_.codec.get(), file_.frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return;
            }
            if (got < 0) {
                noteError(at);
                return;
            }
            take();
            av_frame_unref(file_.frame.get());
        }
    }

    // Builds the converter and the meter from the frame at hand. The converter keeps rate and
    // channel layout and changes only the sample format, so sample counts before and after it mean
    // the same time.
    bool setUp() {
        swr_.reset();
        meter_.reset();
        AVChannelLayout layout{};
        if (file_.frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC &&
            file_.frame->ch_layout.nb_channels > 0) {
            av_channel_layout_copy(&layout, &file_.frame->ch_layout);
        } else {
            // Some files give a channel count but no layout; FFmpeg's default for that count is
            // used, with at least one channel.
            av_channel_layout_default(&layout, std::max(file_.frame->ch_layout.nb_channels, 1));
        }
        SwrContext* raw = nullptr;
        const int made = swr_alloc_set_opts2(
            &raw, &layout, AV_SAMPLE_FMT_FLT, file_.frame->sample_rate, &layout,
            static_cast<AVSampleFormat>(file_.frame->format), file_.frame->sample_rate, 0, nullptr);
        channels_ = layout.nb_channels;
        av_channel_layout_uninit(&layout);
        // Owned before the checks, so a converter that fails to start is freed as well.
        swr_.reset(raw);
        if (made < 0 || swr_init(swr_.get()) < 0) {
            swr_.reset();
            return false;
        }
        if (rate_ != 0 && rate_ != file_.frame->sample_rate) {
            return false;  // a song that changes its rate midway is measured up to there
        }
        rate_ = file_.frame->sample_rate;
        format_id_ = file_.frame->format;
        // finish asks for the loudness, the range and the true peak, and the meter answers only
        // for the modes chosen here.
        meter_.reset(ebur128_init(static_cast<unsigned>(channels_),
                                  static_cast<unsigned long>(rate_),
                                  EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_TRUE_PEAK));
        if (!meter_) {
            return false;
        }
        if (channels_ == 6) {  // 5.1 in FFmpeg's order: the LFE channel does not count
            ebur128_set_channel(meter_.get(), 3, EBUR128_UNUSED);
            ebur128_set_channel(meter_.get(), 4, EBUR128_LEFT_SURROUND);
            ebur128_set_channel(meter_.get(), 5, EBUR128_RIGHT_SURROUND);
        }
        return true;
    }

    void take() {
        // After a failed setUp later frames are dropped. If it failed on the first one, samples_
        // stays 0 and finish reports the song as undecodable.
        if (broken_) {
            return;
        }
        // The first frame comes here with no converter, as the format is known for certain only
        // from a decoded frame. Later frames pass unless format, rate or channel count differ.
        if (!swr_ || file_.frame->format != format_id_ || file_.frame->sample_rate != rate_ ||
            file_.frame->ch_layout.nb_channels != channels_) {
            if (!setUp()) {
                broken_ = true;
                return;
            }
        }
        // An upper limit, not the exact count: the buffer is sized by it, and only the samples
        // really produced are measured.
        const int capacity = swr_get_out_samples(swr_.get(), file_.frame->nb_samples);
        if (capacity <= 0) {
            return;
        }
        buffer_.resize(static_cast<std::size_t>(capacity) * channels_);
        auto* out = reinterpret_cast<std::uint8_t*>(buffer_.data());
        const int produced = swr_convert(
            swr_.get(), &out, capacity,
            const_cast<const std::uint8_t**>(file_.frame->extended_data), file_.frame->nb_samples);
        if (produced > 0) {
            measure(buffer_.data(), produced);
        }
    }

    // The block covers samples from up to but not including to, and the part is clamped into it.
    // With a part from 10 s at 48 kHz (sample 480000) and a block from 479232 to 480256, a is
    // 480000: 768 samples are skipped and 256 metered. A block outside the part gives a equal to b
    // and adds nothing. A negative end means the end of the song.
    void measure(const float* data, int count) {
        const std::int64_t from = samples_;
        const std::int64_t to = samples_ + count;
        const auto partStart = static_cast<std::int64_t>(std::llround(part_.start * rate_));
        const std::int64_t partEnd =
            part_.end < 0.0 ? std::numeric_limits<std::int64_t>::max()
                            : static_cast<std::int64_t>(std::llround(part_.end * rate_));
        const std::int64_t a = std::clamp(partStart, from, to);
        const std::int64_t b = std::clamp(partEnd, from, to);
        if (b > a) {
            ebur128_add_frames_float(meter_.get(), data + (a - from) * channels_,
                                     static_cast<std::size_t>(b - a));
        }
        // Noise is looked for in the full block, even outside the part. samples_ moves on only
        // afterwards, because watchForNoise counts from the block's start.
        watchForNoise(data, count);
        samples_ = to;
    }

    // Follows the first channel only, in blocks of 50 ms (2400 samples at 48 kHz) that run on
    // across calls, so their edges do not depend on the decoder's frame sizes.
    void watchForNoise(const float* data, int count) {
        const std::int64_t block = std::max(rate_ / 20, 1);  // 50 ms
        for (int i = 0; i < count; ++i) {
            const float x = data[static_cast<std::size_t>(i) * channels_];
            const double d = x - lastSample_;
            lastSample_ = x;
            power_ += double(x) * x;
            difference_ += d * d;
            if (++blockSamples_ < block) {
                continue;
            }
            const double meanSquare = power_ / double(blockSamples_);
            // Both tests are needed: loudness alone would catch loud music, and unlike neighbours
            // alone would catch soft hiss. Once a place is set, later bursts do not replace it.
            if (result_.noiseBurstS < 0.0 && meanSquare > kNoiseMeanSquare &&
                difference_ > kNoiseDifferenceRatio * power_) {
                // The start of the block just filled: with samples_ 4096 and i 703 it ends at
                // 4800, so it began at 2400, which is 0.05 s at 48 kHz.
                result_.noiseBurstS = double(samples_ + i + 1 - blockSamples_) / rate_;
            }
            power_ = difference_ = 0.0;
            blockSamples_ = 0;
        }
    }

    void finish() {
        // Nothing decoded means no rate to divide by and possibly no meter, so this has to come
        // before everything below.
        if (samples_ == 0 || rate_ <= 0) {
            result_.refusal = audio::SongRefusal::Undecodable;
            return;
        }
        result_.lengthS = double(samples_) / rate_;
        // With 240.0 s in the header, 239.6 s decoded passes and 239.4 s counts as cut off.
        // Without a header length nothing is claimed.
        if (result_.headerLengthS > 0.0 &&
            result_.lengthS < result_.headerLengthS - kTruncatedSlackS) {
            result_.truncated = true;
        }
        double value = 0.0;
        // A silent part has a loudness of minus infinity; such a value is left unset instead of
        // being passed on as a number.
        if (ebur128_loudness_global(meter_.get(), &value) == EBUR128_SUCCESS &&
            std::isfinite(value)) {
            result_.lufs = value;
        }
        if (ebur128_loudness_range(meter_.get(), &value) == EBUR128_SUCCESS &&
            std::isfinite(value)) {
            result_.lra = value;
        }
        // The loudest channel decides. The peak is linear with full scale at 1.0, so 0.5 becomes
        // about -6.0 dBTP; a peak of 0 has no logarithm and stays unset.
        double peak = 0.0;
        for (int c = 0; c < channels_; ++c) {
            double channelPeak = 0.0;
            if (ebur128_true_peak(meter_.get(), static_cast<unsigned>(c), &channelPeak) ==
                EBUR128_SUCCESS) {
                peak = std::max(peak, channelPeak);
            }
        }
        if (peak > 0.0) {
            result_.truePeakDbtp = 20.0 * std::log10(peak);
        }
    }

    PlayedPart part_;
    const std::atomic<bool>* cancel_;
    const std::function<void()>& opened_;
    SongAnalysis result_;
    audio::AudioFile file_;
    audio::SwrHandle swr_;
    std::unique_ptr<ebur128_state, MeterCloser> meter_;
    std::vector<float> buffer_;
    int rate_ = 0;
    int channels_ = 0;
    int format_id_ = -1;
    bool broken_ = false;
    std::int64_t samples_ = 0;  // samples (per channel) decoded so far
    // Kept from one block and frame to the next, so the first step of each is taken against the
    // sample really before it.
    float lastSample_ = 0.0f;
    double power_ = 0.0;
    double difference_ = 0.0;
    std::int64_t blockSamples_ = 0;
};

}  // namespace

// Refuses what is not a regular file before FFmpeg touches it, since opening something like a pipe
// could block. stat follows links, so a link to a song is accepted.
SongAnalysis analyseSong(const std::string& path, const PlayedPart& part,
                         const std::atomic<bool>* cancel, const std::function<void()>& opened) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        SongAnalysis refused;
        refused.refusal = audio::songFileRefusal(path);
        // songFileRefusal looks at the path anew and may find nothing wrong; NotRegular then makes
        // sure that a song that was not read never comes back without a refusal.
        if (refused.refusal == audio::SongRefusal::None) {
            refused.refusal = audio::SongRefusal::NotRegular;
        }
        return refused;
    }
    return SongReader(part, cancel, opened).read(path);
}

}  // namespace ovax::check
