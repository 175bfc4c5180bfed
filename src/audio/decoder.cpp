#include "audio/decoder.h"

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
}  // namespace

void Decoder::FormatCloser::operator()(AVFormatContext* f) const {
    avformat_close_input(&f);
}
void Decoder::CodecCloser::operator()(AVCodecContext* c) const {
    avcodec_free_context(&c);
}
void Decoder::SwrCloser::operator()(SwrContext* s) const {
    swr_free(&s);
}
void Decoder::PacketCloser::operator()(AVPacket* p) const {
    av_packet_free(&p);
}
void Decoder::FrameCloser::operator()(AVFrame* f) const {
    av_frame_free(&f);
}

Decoder::~Decoder() = default;

std::unique_ptr<Decoder> Decoder::open(const std::string& path) {
    std::unique_ptr<Decoder> decoder(new Decoder());
    if (!decoder->openFile(path)) {
        return nullptr;
    }
    return decoder;
}

bool Decoder::openFile(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    format_.reset(raw);
    if (avformat_find_stream_info(format_.get(), nullptr) < 0) {
        return false;
    }
    const AVCodec* codec = nullptr;
    streamIndex_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || codec == nullptr) {
        return false;
    }
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        if (static_cast<int>(i) != streamIndex_) {
            format_->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    AVStream* stream = format_->streams[streamIndex_];
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream->codecpar) < 0) {
        return false;
    }
    codec_->pkt_timebase = stream->time_base;
    if (avcodec_open2(codec_.get(), codec, nullptr) < 0) {
        return false;
    }
    packet_.reset(av_packet_alloc());
    frame_.reset(av_frame_alloc());
    if (!packet_ || !frame_) {
        return false;
    }

    // Positions count from the first sample the decoder gives; the container's start
    // time (an MP3's encoder delay) is not part of the song.
    startPts_ = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        headerLength_ = av_rescale_q(stream->duration - std::max<std::int64_t>(startPts_, 0),
                                     stream->time_base, kOutputTimeBase);
    } else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
        std::int64_t start = format_->start_time != AV_NOPTS_VALUE ? format_->start_time : 0;
        headerLength_ = av_rescale_q(format_->duration - std::max<std::int64_t>(start, 0),
                                     AV_TIME_BASE_Q, kOutputTimeBase);
    } else {
        scanLength(path);
    }
    return true;
}

void Decoder::scanLength(const std::string& path) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> scan(raw);
    if (static_cast<unsigned>(streamIndex_) >= scan->nb_streams) {
        return;
    }
    std::unique_ptr<AVPacket, PacketCloser> packet(av_packet_alloc());
    std::int64_t end = AV_NOPTS_VALUE;
    while (packet && av_read_frame(scan.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex_ && packet->pts != AV_NOPTS_VALUE) {
            const std::int64_t packetEnd =
                packet->pts + std::max<std::int64_t>(packet->duration, 0);
            end = end == AV_NOPTS_VALUE ? packetEnd : std::max(end, packetEnd);
        }
        av_packet_unref(packet.get());
    }
    if (end != AV_NOPTS_VALUE) {
        scannedLength_ = std::max<std::int64_t>(
            av_rescale_q(end - startPts_, scan->streams[streamIndex_]->time_base, kOutputTimeBase),
            0);
    }
}

std::int64_t Decoder::outputFrameOf(std::int64_t pts) const {
    return av_rescale_q_rnd(pts - startPts_, format_->streams[streamIndex_]->time_base,
                            kOutputTimeBase,
                            static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool Decoder::resetResampler() {
    swr_.reset();
    AVChannelLayout inLayout{};
    if (frame_->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && frame_->ch_layout.nb_channels > 0) {
        av_channel_layout_copy(&inLayout, &frame_->ch_layout);
    } else {
        av_channel_layout_default(&inLayout, std::max(frame_->ch_layout.nb_channels, 1));
    }
    AVChannelLayout outLayout = AV_CHANNEL_LAYOUT_STEREO;
    SwrContext* raw = nullptr;
    int ret = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, kOutputRate, &inLayout,
                                  static_cast<AVSampleFormat>(frame_->format), frame_->sample_rate,
                                  0, nullptr);
    av_channel_layout_uninit(&inLayout);
    swr_.reset(raw);
    if (ret < 0 || swr_init(swr_.get()) < 0) {
        swr_.reset();
        return false;
    }
    swrFormat_ = frame_->format;
    swrRate_ = frame_->sample_rate;
    swrChannels_ = frame_->ch_layout.nb_channels;
    return true;
}

void Decoder::appendConverted(int produced, std::vector<StereoFrame>& out) {
    int skip = 0;
    if (nextFrame_ < dropUntil_) {
        skip = static_cast<int>(std::min<std::int64_t>(dropUntil_ - nextFrame_, produced));
    }
    out.insert(out.end(), convertBuffer_.begin() + skip, convertBuffer_.begin() + produced);
    nextFrame_ += produced;
}

void Decoder::convertFrame(std::vector<StereoFrame>& out) {
    if (!originKnown_) {
        // The first frame the decoder gives is frame 0: its timestamp is the origin of
        // every later one, after any encoder delay or priming the decoder has dropped.
        originKnown_ = true;
        if (frame_->best_effort_timestamp != AV_NOPTS_VALUE) {
            startPts_ = frame_->best_effort_timestamp;
        }
    }
    int skip = 0;  // input samples of this frame that come before the output grid
    if (needTimestamp_) {
        const std::int64_t pts = frame_->best_effort_timestamp;
        const int rate = frame_->sample_rate;
        if (pts == AV_NOPTS_VALUE || rate <= 0) {
            needTimestamp_ = false;  // nothing better than the place asked for
        } else {
            // The fresh resampler starts on an input sample that lies on the output grid,
            // so its output lines up with that of an unbroken decode from the start.
            const std::int64_t common = std::gcd(rate, kOutputRate);
            const std::int64_t inPeriod = rate / common;
            const std::int64_t outPeriod = kOutputRate / common;
            const std::int64_t inPos =
                av_rescale_q_rnd(pts - startPts_, format_->streams[streamIndex_]->time_base,
                                 AVRational{1, rate}, AV_ROUND_NEAR_INF);
            const std::int64_t periods =
                inPos >= 0 ? (inPos + inPeriod - 1) / inPeriod : -(-inPos / inPeriod);
            skip = static_cast<int>(periods * inPeriod - inPos);
            if (skip >= frame_->nb_samples) {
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
    if (!swr_ || frame_->format != swrFormat_ || frame_->sample_rate != swrRate_ ||
        frame_->ch_layout.nb_channels != swrChannels_) {
        if (!resetResampler()) {
            return;
        }
    }
    const auto** input = const_cast<const std::uint8_t**>(frame_->extended_data);
    std::vector<const std::uint8_t*> shifted;
    if (skip > 0) {
        const auto format = static_cast<AVSampleFormat>(frame_->format);
        const int channels = frame_->ch_layout.nb_channels;
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        const int step = av_get_bytes_per_sample(format) * (planar ? 1 : channels) * skip;
        for (int plane = 0; plane < (planar ? channels : 1); ++plane) {
            shifted.push_back(frame_->extended_data[plane] + step);
        }
        input = shifted.data();
    }
    const int samples = frame_->nb_samples - skip;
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
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        if (received == 0) {
            convertFrame(out);
            av_frame_unref(frame_.get());
            gotFrame = true;
            continue;
        }
        if (received == AVERROR_EOF || inputEnded_) {  // drained, or a decoder that cannot
            flushResampler(out);
            atEnd_ = true;
            return true;
        }
        if (gotFrame) {
            return true;
        }
        if (av_read_frame(format_.get(), packet_.get()) < 0) {
            inputEnded_ = true;
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (packet_->stream_index == streamIndex_) {
            // A damaged packet is skipped; the next one decodes as usual.
            avcodec_send_packet(codec_.get(), packet_.get());
        }
        av_packet_unref(packet_.get());
    }
}

bool Decoder::seek(std::int64_t frame) {
    frame = std::max<std::int64_t>(frame, 0);
    AVStream* stream = format_->streams[streamIndex_];
    const std::int64_t from = std::max<std::int64_t>(frame - kSeekPreroll, 0);
    const std::int64_t ts = startPts_ + av_rescale_q(from, kOutputTimeBase, stream->time_base);
    if (avformat_seek_file(format_.get(), streamIndex_, INT64_MIN, ts, ts, 0) < 0 &&
        avformat_seek_file(format_.get(), streamIndex_, INT64_MIN, ts, INT64_MAX, 0) < 0) {
        return false;
    }
    avcodec_flush_buffers(codec_.get());
    swr_.reset();
    inputEnded_ = false;
    atEnd_ = false;
    needTimestamp_ = true;
    nextFrame_ = frame;
    dropUntil_ = frame;
    return true;
}

}  // namespace ovax::audio
