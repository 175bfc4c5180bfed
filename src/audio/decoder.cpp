#include "audio/decoder.h"

#include <sys/stat.h>

#include <algorithm>
#include <numeric>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace ovax::audio {

namespace {
// Seeks land this far before the target and decode up to it, so that codecs that need the
// previous frames (the MP3 bit reservoir, overlapped transforms) give clean samples.
constexpr std::int64_t kSeekPreroll = kOutputRate / 10;
// A timestamp that lands after the target by more than this is not padded with silence.
constexpr std::int64_t kMaxSilencePad = kOutputRate;
constexpr AVRational kOutputTimeBase{1, kOutputRate};
// Frames a decode may run past the length, or stop short of it, and still be taken as ending
// there: more than the padding of any codec's last frame, far less than any song.
constexpr std::int64_t kLengthSlack = 4096;
}  // namespace

Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::open(const std::string& path) {
    // Only a regular file is opened: a FIFO (or a device) would block the open for as long
    // as nobody writes to it, or never end.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return nullptr;
    }
    std::unique_ptr<Decoder> decoder(new Decoder());
    if (!decoder->openFile(path)) {
        return nullptr;
    }
    decoder->findLength(path);
    return decoder;
}

bool Decoder::openFile(const std::string& path) {
    // Positions count from the first sample the decoder gives (file_.startPts).
    return openAudioFile(path, file_);
}

void Decoder::findLength(const std::string& path) {
    length_ = exactHeaderLength(*file_.format, file_.streamIndex, path);
    lengthFrom_ = LengthFrom::Header;
    // Both other ways read the file again from its start: not for a pipe, whose audio has
    // gone by then; its length is known once it has been played to the end.
    const bool rereadable =
        file_.format->pb != nullptr && (file_.format->pb->seekable & AVIO_SEEKABLE_NORMAL) != 0;
    if (length_ < 0 && rereadable) {
        length_ = scannedLength(*file_.format, file_.streamIndex, path);
        lengthFrom_ = LengthFrom::PacketScan;
    }
    if (length_ < 0 && rereadable) {
        length_ = decodedLength(path);
        lengthFrom_ = LengthFrom::Decoding;
    }
    endAt_ = length_;
}

std::int64_t Decoder::decodedLength(const std::string& path) {
    std::unique_ptr<Decoder> counter(new Decoder());
    if (!counter->openFile(path)) {
        return 0;
    }
    std::int64_t frames = 0;
    std::vector<StereoFrame> out;
    while (counter->decodeMore(out)) {
        frames += static_cast<std::int64_t>(out.size());
        out.clear();
    }
    return frames;
}

std::int64_t Decoder::outputFrameOf(std::int64_t pts) const {
    return av_rescale_q_rnd(pts - file_.startPts,
                            file_.format->streams[file_.streamIndex]->time_base, kOutputTimeBase,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool Decoder::resetResampler() {
    swr_.reset();
    AVChannelLayout inLayout{};
    if (file_.frame->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC &&
        file_.frame->ch_layout.nb_channels > 0) {
        av_channel_layout_copy(&inLayout, &file_.frame->ch_layout);
    } else {
        av_channel_layout_default(&inLayout, std::max(file_.frame->ch_layout.nb_channels, 1));
    }
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    int ret = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, kOutputRate, &inLayout,
                                  static_cast<AVSampleFormat>(file_.frame->format),
                                  file_.frame->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    swr_.reset(raw);
    if (ret < 0 || swr_init(swr_.get()) < 0) {
        swr_.reset();
        return false;
    }
    swrFormat_ = file_.frame->format;
    swrRate_ = file_.frame->sample_rate;
    swrChannels_ = file_.frame->ch_layout.nb_channels;
    return true;
}

void Decoder::appendConverted(int produced, std::vector<StereoFrame>& out) {
    const StereoFrame* frames = convertBuffer_.data();
    std::int64_t count = produced;
    if (nextFrame_ < dropUntil_) {
        const std::int64_t skip = std::min(dropUntil_ - nextFrame_, count);
        frames += skip;
        count -= skip;
        nextFrame_ += skip;
    }
    handOut(frames, count, out);
}

void Decoder::handOut(const StereoFrame* frames, std::int64_t count,
                      std::vector<StereoFrame>& out) {
    if (endAt_ >= 0) {
        // Frames past the length are the encoder's padding, or the last frame's rest, which
        // the container does not count; they are held back until the end shows which.
        const std::int64_t keep = std::clamp<std::int64_t>(endAt_ - nextFrame_, 0, count);
        out.insert(out.end(), frames, frames + keep);
        nextFrame_ += keep;
        pastLength_.insert(pastLength_.end(), frames + keep, frames + count);
        if (static_cast<std::int64_t>(pastLength_.size()) <= kLengthSlack) {
            return;
        }
        // Far more than padding: the file is longer than its length said, and all of it plays.
        endAt_ = -1;
        out.insert(out.end(), pastLength_.begin(), pastLength_.end());
        nextFrame_ += static_cast<std::int64_t>(pastLength_.size());
        pastLength_.clear();
        return;
    }
    out.insert(out.end(), frames, frames + count);
    nextFrame_ += count;
}

void Decoder::endAtLength(std::vector<StereoFrame>& out) {
    pastLength_.clear();
    // A decode that stops a little short (the resampler's rounding) is filled with silence,
    // so that the stream ends exactly at its length; one far short (a damaged file) ends
    // where its audio ends.
    if (endAt_ >= 0 && nextFrame_ < endAt_ && endAt_ - nextFrame_ <= kLengthSlack) {
        out.insert(out.end(), static_cast<std::size_t>(endAt_ - nextFrame_), StereoFrame{0, 0});
        nextFrame_ = endAt_;
    }
}

void Decoder::convertFrame(std::vector<StereoFrame>& out) {
    if (!originKnown_) {
        // The first frame the decoder gives is frame 0: its timestamp is the origin of
        // every later one, after any encoder delay or priming the decoder has dropped.
        originKnown_ = true;
        if (file_.frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            file_.startPts = file_.frame->best_effort_timestamp;
        }
    }
    int skip = 0;  // input samples of this frame that come before the output grid
    if (needTimestamp_) {
        const std::int64_t pts = file_.frame->best_effort_timestamp;
        const int rate = file_.frame->sample_rate;
        if (pts == AV_NOPTS_VALUE || rate <= 0) {
            needTimestamp_ = false;  // nothing better than the place asked for
        } else {
            // The fresh resampler starts on an input sample that lies on the output grid,
            // so its output lines up with that of an unbroken decode from the start.
            const std::int64_t common = std::gcd(rate, kOutputRate);
            const std::int64_t inPeriod = rate / common;
            const std::int64_t outPeriod = kOutputRate / common;
            const std::int64_t inPos = av_rescale_q_rnd(
                pts - file_.startPts, file_.format->streams[file_.streamIndex]->time_base,
                AVRational{1, rate}, AV_ROUND_NEAR_INF);
            const std::int64_t periods =
                inPos >= 0 ? (inPos + inPeriod - 1) / inPeriod : -(-inPos / inPeriod);
            skip = static_cast<int>(periods * inPeriod - inPos);
            if (skip >= file_.frame->nb_samples) {
                return;  // the grid point lies in a later frame
            }
            needTimestamp_ = false;
            const std::int64_t landed = periods * outPeriod;
            if (landed > dropUntil_ && landed - dropUntil_ <= kMaxSilencePad) {
                out.insert(out.end(), static_cast<std::size_t>(landed - dropUntil_),
                           StereoFrame{0, 0});
                nextFrame_ = landed;
                dropUntil_ = landed;
            } else if (landed <= dropUntil_) {
                nextFrame_ = landed;
            }
        }
    }
    if (!swr_ || file_.frame->format != swrFormat_ || file_.frame->sample_rate != swrRate_ ||
        file_.frame->ch_layout.nb_channels != swrChannels_) {
        if (!resetResampler()) {
            return;
        }
    }
    const auto** input = const_cast<const std::uint8_t**>(file_.frame->extended_data);
    std::vector<const std::uint8_t*> shifted;
    if (skip > 0) {
        const auto format = static_cast<AVSampleFormat>(file_.frame->format);
        const int channels = file_.frame->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int step = av_get_bytes_per_sample(format) * (planar ? 1 : channels) * skip;
        for (int plane = 0; plane < (planar ? channels : 1); ++plane) {
            shifted.push_back(file_.frame->extended_data[plane] + step);
        }
        input = shifted.data();
    }
    const int samples = file_.frame->nb_samples - skip;
    const int capacity = swr_get_out_samples(swr_.get(), samples);
    if (capacity <= 0) {
        return;
    }
    convertBuffer_.resize(static_cast<std::size_t>(capacity));
    auto* dst = reinterpret_cast<std::uint8_t*>(convertBuffer_.data());
    const int produced = swr_convert(swr_.get(), &dst, capacity, input, samples);
    if (produced > 0) {
        appendConverted(produced, out);
    }
}

void Decoder::flushResampler(std::vector<StereoFrame>& out) {
    if (!swr_) {
        return;
    }
    const int capacity = swr_get_out_samples(swr_.get(), 0);
    if (capacity <= 0) {
        return;
    }
    convertBuffer_.resize(static_cast<std::size_t>(capacity));
    auto* dst = reinterpret_cast<std::uint8_t*>(convertBuffer_.data());
    const int produced = swr_convert(swr_.get(), &dst, capacity, nullptr, 0);
    if (produced > 0) {
        appendConverted(produced, out);
    }
}

bool Decoder::decodeMore(std::vector<StereoFrame>& out) {
    if (atEnd_) {
        return false;
    }
    bool gotFrame = false;
    while (true) {
        const int received = avcodec_receive_frame(file_.codec.get(), file_.frame.get());
        if (received == 0) {
            convertFrame(out);
            av_frame_unref(file_.frame.get());
            gotFrame = true;
            continue;
        }
        if (received == AVERROR_EOF || inputEnded_) {  // drained, or a decoder that cannot
            flushResampler(out);
            endAtLength(out);
            atEnd_ = true;
            return true;
        }
        if (gotFrame) {
            return true;
        }
        if (av_read_frame(file_.format.get(), file_.packet.get()) < 0) {
            inputEnded_ = true;
            avcodec_send_packet(file_.codec.get(), nullptr);
            continue;
        }
        if (file_.packet->stream_index == file_.streamIndex) {
            // A damaged packet is skipped; the next one decodes as usual.
            avcodec_send_packet(file_.codec.get(), file_.packet.get());
        }
        av_packet_unref(file_.packet.get());
    }
}

bool Decoder::seek(std::int64_t frame) {
    frame = std::max<std::int64_t>(frame, 0);
    AVStream* stream = file_.format->streams[file_.streamIndex];
    const std::int64_t from = std::max<std::int64_t>(frame - kSeekPreroll, 0);
    const std::int64_t ts = file_.startPts + av_rescale_q(from, kOutputTimeBase, stream->time_base);
    if (avformat_seek_file(file_.format.get(), file_.streamIndex, INT64_MIN, ts, ts, 0) < 0 &&
        avformat_seek_file(file_.format.get(), file_.streamIndex, INT64_MIN, ts, INT64_MAX, 0) <
            0) {
        return false;
    }
    avcodec_flush_buffers(file_.codec.get());
    swr_.reset();
    pastLength_.clear();
    inputEnded_ = false;
    atEnd_ = false;
    needTimestamp_ = true;
    nextFrame_ = frame;
    dropUntil_ = frame;
    return true;
}

}  // namespace ovax::audio
