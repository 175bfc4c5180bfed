#include "audio/song_length.h"

#include <algorithm>
#include <filesystem>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include "audio/audio_file.h"
#include "audio/decoder.h"
#include "audio/mp3_info_tag.h"

namespace ovax::audio {

namespace {
// Samples the MP3 decoder itself delays its output by; the padding in an encoder's info tag
// counts them, and the decoder's end trimming leaves them out.
constexpr int kMp3DecoderDelay = 529;

std::int64_t toOutputFrames(std::int64_t samples, int rate) {
    if (samples < 0) {
        return -1;
    }
    return av_rescale_rnd(samples, kOutputRate, rate, AV_ROUND_NEAR_INF);
}

std::int64_t toSamples(std::int64_t ts, AVRational timeBase, int rate) {
    return av_rescale_q_rnd(ts, timeBase, AVRational{1, rate}, AV_ROUND_NEAR_INF);
}

// Where the decoder's first sample lies: the stream's start, which includes the samples the
// decoder drops at the start (an encoder delay, a pre-roll).
std::int64_t originOf(const AVStream& stream) {
    return stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;
}

// Samples at the end of the last whole-frame packets that the decoder drops as the
// encoder's padding (the "skip samples" the demuxer attaches). A packet whose duration is
// already shorter than a frame has had its padding taken off by the demuxer.
std::int64_t paddingOf(const AVPacket& packet, std::int64_t durationSamples, int frameSize) {
    if (frameSize <= 0 || durationSamples != frameSize) {
        return 0;
    }
    std::size_t size = 0;
    const std::uint8_t* skip = av_packet_get_side_data(&packet, AV_PKT_DATA_SKIP_SAMPLES, &size);
    return skip != nullptr && size >= 8 ? AV_RL32(skip + 4) : 0;
}

// A packet of MPEG audio that does not begin with a frame header is not audio: the tag of a
// second file joined to the first, or a damaged frame. The decoder refuses it, so it takes
// no time in the song.
bool isRefusedMpegAudio(const AVPacket& packet, AVCodecID codec) {
    if (codec != AV_CODEC_ID_MP3 && codec != AV_CODEC_ID_MP2 && codec != AV_CODEC_ID_MP1) {
        return false;
    }
    return packet.size < 4 || packet.data[0] != 0xFF || (packet.data[1] & 0xE0) != 0xE0;
}
// A codec of fixed-size blocks (PCM, ADPCM, GSM) has a fixed bit rate, so a header length
// that needs more bytes than the file holds is not the song's: an AIFF-C file of GSM counts
// samples where the demuxer reads blocks, a truncated WAV keeps the size it was to have.
bool fitsTheFile(const AVStream& stream, const std::string& path) {
    const AVCodecParameters& codec = *stream.codecpar;
    if (codec.block_align <= 0 || codec.bit_rate <= 0) {
        return true;
    }
    std::error_code error;
    const auto fileBytes = static_cast<std::int64_t>(std::filesystem::file_size(path, error));
    if (error) {
        return true;
    }
    const std::int64_t neededBytes = av_rescale_q(
        stream.duration, stream.time_base,
        AVRational{8, static_cast<int>(std::min<std::int64_t>(codec.bit_rate, INT32_MAX))});
    return neededBytes <= fileBytes + codec.block_align;
}
}  // namespace

std::int64_t exactHeaderLength(const AVFormatContext& format, int streamIndex,
                               const std::string& path) {
    const AVStream& stream = *format.streams[streamIndex];
    const AVCodecParameters& codec = *stream.codecpar;
    const int rate = codec.sample_rate;
    if (format.duration_estimation_method != AVFMT_DURATION_FROM_STREAM ||
        stream.duration == AV_NOPTS_VALUE || stream.duration <= 0 || rate <= 0) {
        return -1;
    }
    // Milliseconds (ASF) cannot say where a song ends to the sample.
    if (av_cmp_q(stream.time_base, AVRational{1, rate}) > 0) {
        return -1;
    }
    if (!fitsTheFile(stream, path)) {
        return -1;
    }
    const std::int64_t origin = toSamples(originOf(stream), stream.time_base, rate);
    std::int64_t samples =
        toSamples(stream.duration, stream.time_base, rate) - origin - codec.initial_padding;
    if (codec.codec_id == AV_CODEC_ID_MP3 && origin > 0) {
        // The demuxer took the encoder delay from the info tag and trims the padding it
        // names off the last frames; the header's frame count still includes it.
        const auto gap = readMp3EncoderGap(path);
        if (!gap) {
            return -1;
        }
        samples -= std::max(gap->padding - kMp3DecoderDelay, 0);
    }
    return toOutputFrames(samples, rate);
}

std::int64_t scannedLength(const AVFormatContext& format, int streamIndex,
                           const std::string& path) {
    const AVStream& probed = *format.streams[streamIndex];
    const int rate = probed.codecpar->sample_rate;
    const int frameSize = probed.codecpar->frame_size;
    if (rate <= 0) {
        return -1;
    }
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return -1;
    }
    FormatHandle scan(raw);
    if (static_cast<unsigned>(streamIndex) >= scan->nb_streams) {
        return -1;
    }
    for (unsigned i = 0; i < scan->nb_streams; ++i) {
        if (static_cast<int>(i) != streamIndex) {
            scan->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    const AVRational timeBase = scan->streams[streamIndex]->time_base;
    PacketHandle packet(av_packet_alloc());
    if (!packet) {
        return -1;
    }
    const AVCodecID codec = probed.codecpar->codec_id;
    std::int64_t end = AV_NOPTS_VALUE;
    std::int64_t refused = 0;  // samples of packets the decoder will refuse
    std::int64_t padding = 0;
    while (av_read_frame(scan.get(), packet.get()) >= 0) {
        if (packet->stream_index == streamIndex) {
            const bool follows = end == AV_NOPTS_VALUE || packet->pts == end;
            if (packet->pts == AV_NOPTS_VALUE || packet->duration <= 0 || !follows) {
                return -1;  // a gap, an overlap or a packet of unknown length
            }
            end = packet->pts + packet->duration;
            const std::int64_t samples = toSamples(packet->duration, timeBase, rate);
            refused += isRefusedMpegAudio(*packet, codec) ? samples : 0;
            padding += paddingOf(*packet, samples, frameSize);
        }
        av_packet_unref(packet.get());
    }
    if (end == AV_NOPTS_VALUE) {
        return -1;
    }
    const std::int64_t origin = av_rescale_q(originOf(probed), probed.time_base, timeBase);
    return toOutputFrames(toSamples(end - origin, timeBase, rate) - refused - padding, rate);
}

}  // namespace ovax::audio
