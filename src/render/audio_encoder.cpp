/*
 * Encodes 16-bit stereo samples at 44100 Hz into a FLAC, WAV, MP3 or Ogg file through FFmpeg.
 * create() sets up codec and muxer, writes the header with the tags, and hands out an encoder only
 * if all of that worked. Writing collects samples in one reused frame; each full frame goes to the
 * codec, and the packets that come back go into the file. finish() has to come last, as it sends
 * the partly filled frame, empties the codec and writes the trailer. The first error is kept and
 * stops all later encoding.
 */
#include "render/audio_encoder.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
}

#include "audio/backend_libraries.h"

namespace ovax::render {
namespace {

constexpr int kRate = 44100;
// Samples a frame for the encoders that take any number.
constexpr int kVariableFrameSamples = 4096;

// What FFmpeg has to be asked for to make one output format. A bit rate of 0 leaves the codec's
// own setting alone, as for the lossless FLAC and PCM.
struct FormatInfo {
    AudioFormat format;
    const char* name;
    const char* muxer;
    const char* encoder;
    const char* extension;
    std::int64_t bitRate;
};
constexpr std::array kFormats = {
    FormatInfo{AudioFormat::Flac, "flac", "flac", "flac", ".flac", 0},
    FormatInfo{AudioFormat::Wav, "wav", "wav", "pcm_s16le", ".wav", 0},
    FormatInfo{AudioFormat::Mp3, "mp3", "mp3", "libmp3lame", ".mp3", 192000},
    FormatInfo{AudioFormat::Ogg, "ogg", "ogg", "libvorbis", ".ogg", 160000},
};

// Every AudioFormat needs a row in kFormats, because the search result is dereferenced without a
// check for the end.
const FormatInfo& infoOf(AudioFormat format) {
    return *std::find_if(kFormats.begin(), kFormats.end(),
                         [format](const FormatInfo& info) { return info.format == format; });
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The first sample format of the encoder that the frames can be put in.
AVSampleFormat pickSampleFormat(const AVCodec* codec) {
    // These are the layouts store() can write, so adding one here needs a case there. The
    // encoder's order of preference decides, not the order of this list.
    static constexpr std::array kTaken = {AV_SAMPLE_FMT_S16, AV_SAMPLE_FMT_S16P,
                                          AV_SAMPLE_FMT_FLTP, AV_SAMPLE_FMT_FLT,
                                          AV_SAMPLE_FMT_S32, AV_SAMPLE_FMT_S32P};
    if (codec->sample_fmts == nullptr) {
        return AV_SAMPLE_FMT_S16;
    }
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (std::find(kTaken.begin(), kTaken.end(), *f) != kTaken.end()) {
            return *f;
        }
    }
    return AV_SAMPLE_FMT_NONE;
}

}  // namespace

std::optional<AudioFormat> audioFormatNamed(std::string_view name) {
    for (const FormatInfo& info : kFormats) {
        if (name == info.name) {
            return info.format;
        }
    }
    return std::nullopt;
}

std::string extensionOf(AudioFormat format) {
    return infoOf(format).extension;
}

// The check for loaded libraries comes first, so that no FFmpeg function is called before they are
// there.
bool canEncode(AudioFormat format) {
    return audio::backendLibrariesLoaded() &&
           avcodec_find_encoder_by_name(infoOf(format).encoder) != nullptr;
}

void AudioEncoder::Closer::operator()(AVFormatContext* f) const {
    // avformat_free_context() does not close the output file, so that is done first. After
    // finish() pb is already null and the step is skipped.
    if (f->pb != nullptr) {
        avio_closep(&f->pb);
    }
    avformat_free_context(f);
}
void AudioEncoder::Closer::operator()(AVCodecContext* c) const {
    avcodec_free_context(&c);
}
void AudioEncoder::Closer::operator()(AVFrame* f) const {
    av_frame_free(&f);
}
void AudioEncoder::Closer::operator()(AVPacket* p) const {
    av_packet_free(&p);
}

std::unique_ptr<AudioEncoder> AudioEncoder::create(const std::string& path, AudioFormat format,
                                                   const AudioTags& tags, std::string& why) {
    if (!audio::backendLibrariesLoaded()) {
        why = "FFmpeg cannot be loaded: " + audio::backendLoadError();
        return nullptr;
    }
    std::unique_ptr<AudioEncoder> encoder(new AudioEncoder);
    if (!encoder->open(path, format, tags)) {
        why = encoder->error_;
        return nullptr;
    }
    return encoder;
}

AudioEncoder::~AudioEncoder() = default;

bool AudioEncoder::fail(std::string_view what, int code) {
    // Only the first failure is kept, so a later one cannot hide the cause. A code of 0 means
    // there is no FFmpeg error to spell out.
    if (error_.empty()) {
        error_ = std::string(what) + (code != 0 ? ": " + errorText(code) : std::string());
    }
    return false;
}

bool AudioEncoder::open(const std::string& path, AudioFormat format, const AudioTags& tags) {
    const FormatInfo& info = infoOf(format);
    const AVCodec* codec = avcodec_find_encoder_by_name(info.encoder);
    if (codec == nullptr) {
        return fail(std::string("this FFmpeg has no encoder ") + info.encoder, 0);
    }
    AVFormatContext* made = nullptr;
    int code = avformat_alloc_output_context2(&made, nullptr, info.muxer, path.c_str());
    if (made == nullptr) {
        return fail(std::string("no ") + info.muxer + " muxer", code);
    }
    format_.reset(made);
    codec_.reset(avcodec_alloc_context3(codec));
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!codec_ || !frame_ || !packet_) {
        return fail("out of memory", 0);
    }
    const AVSampleFormat sampleFormat = pickSampleFormat(codec);
    if (sampleFormat == AV_SAMPLE_FMT_NONE) {
        return fail(std::string(info.encoder) + " takes no sample format known here", 0);
    }
    sampleFormat_ = sampleFormat;
    codec_->sample_fmt = sampleFormat;
    codec_->sample_rate = kRate;
    av_channel_layout_default(&codec_->ch_layout, 2);
    codec_->time_base = AVRational{1, kRate};
    if (info.bitRate > 0) {
        codec_->bit_rate = info.bitRate;
    }
    // Such muxers want the codec's header data once, in the file's header, instead of in the
    // packets. The flag has to be set before avcodec_open2() to take effect.
    if ((format_->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    if ((code = avcodec_open2(codec_.get(), codec, nullptr)) < 0) {
        return fail(std::string("cannot open the encoder ") + info.encoder, code);
    }
    AVStream* stream = avformat_new_stream(format_.get(), nullptr);
    if (stream == nullptr) {
        return fail("out of memory", 0);
    }
    stream->time_base = codec_->time_base;
    if ((code = avcodec_parameters_from_context(stream->codecpar, codec_.get())) < 0) {
        return fail("encoder parameters", code);
    }
    // Ogg keeps its comments with the stream, the others with the file.
    AVDictionary** metadata = format == AudioFormat::Ogg ? &stream->metadata : &format_->metadata;
    auto tag = [metadata](const char* key, const std::string& value) {
        if (!value.empty()) {
            av_dict_set(metadata, key, value.c_str(), 0);
        }
    };
    tag("title", tags.title);
    tag("comment", tags.comment);
    tag("album", tags.album);
    if (tags.track > 0) {
        tag("track", std::to_string(tags.track));
    }
    // RIFF INFO has no free keys: the song goes in as its source.
    tag(format == AudioFormat::Wav ? "ISRC" : "song", tags.song);
    // Nothing before this touches the file, so a missing codec or a rejected setting leaves an
    // existing file as it was. The tags have to be set by now, because the header written next
    // contains them.
    if ((code = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        return fail(path, code);
    }
    fileOpen_ = true;
    if ((code = avformat_write_header(format_.get(), nullptr)) < 0) {
        return fail("writing the file's header", code);
    }
    headerWritten_ = true;
    // PCM reports a frame size of 0 and takes any number of samples, while MP3 wants 1152 in each
    // frame but the last.
    const bool anySize = codec_->frame_size <= 0 ||
                         (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0;
    frameSize_ = anySize ? kVariableFrameSamples : codec_->frame_size;
    frame_->nb_samples = frameSize_;
    frame_->format = sampleFormat;
    frame_->sample_rate = kRate;
    av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
    // The buffer is sized from the sample count, format and channel layout set above, so those
    // have to come first. It keeps room for frameSize_ samples even when the last frame uses
    // fewer.
    if ((code = av_frame_get_buffer(frame_.get(), 0)) < 0) {
        return fail("out of memory", code);
    }
    return true;
}

// Puts count stereo pairs into the frame from position at; null frames mean silence. Interleaved
// formats hold both channels in data[0], at 2k and 2k + 1, planar ones in data[0] and data[1], at
// k. The caller has to keep at + count within frameSize_.
void AudioEncoder::store(const std::int16_t* frames, int at, int count) {
    const auto format = static_cast<AVSampleFormat>(sampleFormat_);
    // Maps 16 bits to the range from -1.0 to just below 1.0: -32768 gives -1.0 and 16384 gives
    // 0.5.
    constexpr float kScale = 1.0f / 32768.0f;
    for (int i = 0; i < count; ++i) {
        const std::int16_t left = frames != nullptr ? frames[2 * i] : 0;
        const std::int16_t right = frames != nullptr ? frames[2 * i + 1] : 0;
        const int k = at + i;
        switch (format) {
            case AV_SAMPLE_FMT_S16: {
                auto* out = reinterpret_cast<std::int16_t*>(frame_->data[0]);
                out[2 * k] = left;
                out[2 * k + 1] = right;
                break;
            }
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<std::int16_t*>(frame_->data[0])[k] = left;
                reinterpret_cast<std::int16_t*>(frame_->data[1])[k] = right;
                break;
            case AV_SAMPLE_FMT_FLT: {
                auto* out = reinterpret_cast<float*>(frame_->data[0]);
                out[2 * k] = left * kScale;
                out[2 * k + 1] = right * kScale;
                break;
            }
            case AV_SAMPLE_FMT_FLTP:
                reinterpret_cast<float*>(frame_->data[0])[k] = left * kScale;
                reinterpret_cast<float*>(frame_->data[1])[k] = right * kScale;
                break;
            case AV_SAMPLE_FMT_S32: {
                auto* out = reinterpret_cast<std::int32_t*>(frame_->data[0]);
                // Multiplying moves the sample to the upper 16 bits without shifting a negative
                // number; the extreme -32768 gives -2147483648, which just fits.
                out[2 * k] = std::int32_t{left} * 65536;
                out[2 * k + 1] = std::int32_t{right} * 65536;
                break;
            }
            case AV_SAMPLE_FMT_S32P:
                reinterpret_cast<std::int32_t*>(frame_->data[0])[k] = std::int32_t{left} * 65536;
                reinterpret_cast<std::int32_t*>(frame_->data[1])[k] = std::int32_t{right} * 65536;
                break;
            default:
                break;
        }
    }
}

// count is in stereo pairs, not single values. With a frame size of 4096, 10000 pairs written to
// an empty frame send two full frames and leave 1808 waiting for the next call or for finish().
// After an error or finish() nothing more is taken.
bool AudioEncoder::write(const std::int16_t* frames, std::size_t count) {
    if (!error_.empty() || finished_) {
        return false;
    }
    std::size_t done = 0;
    while (done < count) {
        if (filled_ == 0) {
            // The encoder may still hold the last frame's buffer.
            if (const int code = av_frame_make_writable(frame_.get()); code < 0) {
                return fail("out of memory", code);
            }
        }
        const int take = static_cast<int>(
            std::min<std::size_t>(count - done, static_cast<std::size_t>(frameSize_ - filled_)));
        store(frames != nullptr ? frames + 2 * done : nullptr, filled_, take);
        filled_ += take;
        done += static_cast<std::size_t>(take);
        if (filled_ == frameSize_ && !sendFrame(frameSize_)) {
            return false;
        }
    }
    return true;
}

// Hands null to write() in pieces of at most 65536 pairs, so 150000 goes as 65536, 65536 and
// 18928. A count of zero or less writes nothing and returns true.
bool AudioEncoder::writeSilence(std::int64_t count) {
    while (count > 0) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16));
        if (!write(nullptr, take)) {
            return false;
        }
        count -= static_cast<std::int64_t>(take);
    }
    return true;
}

bool AudioEncoder::sendFrame(int samples) {
    frame_->nb_samples = samples;
    // The codec's time base is 1/44100, so the timestamp is the number of samples sent before: 0,
    // 4096, 8192 for full frames of 4096.
    frame_->pts = pts_;
    pts_ += samples;
    filled_ = 0;
    if (const int code = avcodec_send_frame(codec_.get(), frame_.get()); code < 0) {
        return fail("encoding", code);
    }
    return drain();
}

bool AudioEncoder::drain() {
    AVStream* stream = format_->streams[0];
    while (true) {
        const int code = avcodec_receive_packet(codec_.get(), packet_.get());
        // EAGAIN means that the codec wants more input before it gives another packet, AVERROR_EOF
        // that it is empty after the closing null frame; both end the loop normally.
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) {
            return true;
        }
        if (code < 0) {
            return fail("encoding", code);
        }
        // avformat_write_header() may have changed the stream's time base, so the packet's times
        // are converted from the codec's.
        av_packet_rescale_ts(packet_.get(), codec_->time_base, stream->time_base);
        packet_->stream_index = 0;
        // The call takes over the packet's data and leaves packet_ blank, ready to be filled again
        // without an unref.
        if (const int written = av_interleaved_write_frame(format_.get(), packet_.get());
            written < 0) {
            return fail("writing the file", written);
        }
    }
}

bool AudioEncoder::finish(std::string& why) {
    if (finished_) {
        why = error_;
        return error_.empty();
    }
    finished_ = true;
    // The results of sendFrame() and drain() are not looked at in this method, because a failure
    // lands in error_, which guards each later step.
    if (error_.empty() && filled_ > 0) {
        sendFrame(filled_);
    }
    if (error_.empty()) {
        // A null frame tells the codec that no more input comes, so that drain() gets the packets
        // it still held back.
        if (const int code = avcodec_send_frame(codec_.get(), nullptr); code < 0) {
            fail("encoding", code);
        } else {
            drain();
        }
    }
    if (error_.empty()) {
        if (const int code = av_write_trailer(format_.get()); code < 0) {
            fail("writing the end of the file", code);
        }
    }
    // The file is closed even after an error. avio_closep() also sets pb to null, so the Closer
    // does not close it a second time.
    if (format_->pb != nullptr) {
        if (avio_closep(&format_->pb) < 0) {
            fail("closing the file", 0);
        }
    }
    why = error_;
    return error_.empty();
}

}  // namespace ovax::render
