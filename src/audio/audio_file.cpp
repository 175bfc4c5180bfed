/*
 * Opens a song file in steps that build on each other: container, best audio stream, decoder, then
 * an empty packet and frame. Each object enters its owning handle as soon as it exists, so a false
 * return at any step can leave some handles filled, and the closers free them with the AudioFile.
 */
#include "audio/audio_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

namespace ovax::audio {

void FormatCloser::operator()(AVFormatContext* f) const {
    avformat_close_input(&f);
}
void CodecCloser::operator()(AVCodecContext* c) const {
    avcodec_free_context(&c);
}
void SwrCloser::operator()(SwrContext* s) const {
    swr_free(&s);
}
void PacketCloser::operator()(AVPacket* p) const {
    av_packet_free(&p);
}
void FrameCloser::operator()(AVFrame* f) const {
    av_frame_free(&f);
}

bool openAudioFile(const std::string& path, AudioFile& file) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) {
        return false;
    }
    file.format.reset(raw);
    if (avformat_find_stream_info(file.format.get(), nullptr) < 0) {
        return false;
    }
    const AVCodec* codec = nullptr;
    // The two -1 let FFmpeg choose the stream; it also fills codec with the decoder found for it.
    file.streamIndex =
        av_find_best_stream(file.format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (file.streamIndex < 0 || codec == nullptr) {
        return false;
    }
    for (unsigned i = 0; i < file.format->nb_streams; ++i) {
        if (static_cast<int>(i) != file.streamIndex) {
            file.format->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    AVStream* stream = file.format->streams[file.streamIndex];
    file.codec.reset(avcodec_alloc_context3(codec));
    if (!file.codec || avcodec_parameters_to_context(file.codec.get(), stream->codecpar) < 0) {
        return false;
    }
    // Set before the decoder opens: it gives the unit of the packets' timestamps, which the
    // decoder needs to move them when it skips samples.
    file.codec->pkt_timebase = stream->time_base;
    if (avcodec_open2(file.codec.get(), codec, nullptr) < 0) {
        return false;
    }
    file.packet.reset(av_packet_alloc());
    file.frame.reset(av_frame_alloc());
    file.startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return file.packet && file.frame;
}

}  // namespace ovax::audio
