// Song lengths against a full decode by the ffmpeg tool, for every kind of file a host
// brings: the length a stream reports is the length of its audio, however the container
// states (or guesses) it, and the stream ends exactly there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "audio/audio_channel.h"
#include "audio/audio_fixtures.h"
#include "audio/backend.h"
#include "audio/decoder.h"
#include "audio/song_probe.h"

namespace ovax::audio {
namespace {

using testing::FixtureDir;
using testing::ManualSinkTest;
using testing::pullFrames;

constexpr std::int64_t kMp3FrameBytes = 1152 * 4;

// Quiet at first and loud later, so that a length guessed from the first frames' bit rate
// is far off; 8.37 s, so that a length a little off shows in its whole seconds too.
const char* kSong =
    "aevalsrc=if(lt(t\\,1.5)\\,0.001*sin(2*PI*220*t)\\,"
    "0.5*sin(2*PI*(200*t+300*t*t))+0.2*random(0)):s=44100:d=8.37";

// An APEv2 tag with one item and an ID3v1 tag, as tagging programs append them.
void appendApeAndId3v1Tags(const std::string& path) {
    auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8),
                           static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const std::string value = "A song";
    const std::string item = u32(value.size()) + u32(0) + std::string("Title", 6) + value;
    auto apeHeader = [&](std::uint32_t flags) {
        return "APETAGEX" + u32(2000) + u32(item.size() + 32) + u32(1) + u32(flags) +
               std::string(8, '\0');
    };
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << apeHeader(0xA0000000u) << item << apeHeader(0x80000000u) << "TAG"
        << std::string(125, '\0');
}

// Three copies of a file back to back, as joining tools make them: the ID3v2 tags of the
// later copies lie in the middle, and the first copy's Xing header counts only its frames.
void joinTwoCopies(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes << bytes;
}

// Raw GSM 6.10 frames (33 bytes, 160 samples each, 8000 Hz mono) put into an AIFF-C file,
// whose COMM chunk counts samples as the writers of such files do; the demuxer takes that
// count as a count of blocks. Returns the new file's path.
std::string wrapGsmInAifc(const std::string& rawPath) {
    std::ifstream in(rawPath, std::ios::binary);
    const std::string frames((std::istreambuf_iterator<char>(in)), {});
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&](const char* id, const std::string& body) {
        return std::string(id, 4) + be32(static_cast<std::uint32_t>(body.size())) + body +
               (body.size() % 2 ? std::string(1, '\0') : std::string());
    };
    const std::uint32_t samples = static_cast<std::uint32_t>(frames.size() / 33 * 160);
    // 8000 as an 80-bit extended: exponent 16383 + 12, mantissa 8000 << 51.
    const std::string rate("\x40\x0B\xFA\x00\x00\x00\x00\x00\x00\x00", 10);
    const std::string comm = std::string("\x00\x01", 2) + be32(samples) +
                             std::string("\x00\x10", 2) + rate + "GSM " + "\x09GSM 06.10";
    const std::string body = "AIFC" + chunk("FVER", be32(0xA2805140u)) + chunk("COMM", comm) +
                             chunk("SSND", std::string(8, '\0') + frames);
    const std::string path = rawPath + ".aiff";
    std::ofstream(path, std::ios::binary)
        << "FORM" << be32(static_cast<std::uint32_t>(body.size())) << body;
    return path;
}

enum class Then { Nothing, AppendTags, JoinTwoCopies, WrapGsmInAifc };

struct Case {
    const char* name;
    const char* options;
    LengthFrom expectedFrom;
    Then then = Then::Nothing;
};

const Case kCases[] = {
    {"cbr.mp3", "-ac 2 -c:a libmp3lame -b:a 128k", LengthFrom::Header},
    {"vbr.mp3", "-ac 2 -c:a libmp3lame -q:a 2", LengthFrom::Header},
    {"vbr-no-xing.mp3", "-ac 2 -c:a libmp3lame -q:a 2 -write_xing 0", LengthFrom::PacketScan},
    {"mpeg2-mono.mp3", "-ac 1 -ar 22050 -c:a libmp3lame -q:a 4", LengthFrom::Header},
    // A picture in the ID3v2 tag puts the first frame far from the start of the file.
    {"tagged.mp3",
     "-f lavfi -i color=c=red:s=64x64:d=0.04 -map 0:a -map 1:v -c:v png "
     "-disposition:v attached_pic -ac 2 -c:a libmp3lame -q:a 2 -id3v2_version 3 "
     "-metadata title=Song",
     LengthFrom::Header, Then::AppendTags},
    {"tagged-no-xing.mp3",
     "-ac 2 -c:a libmp3lame -q:a 2 -write_xing 0 -id3v2_version 3 -metadata title=Song",
     LengthFrom::PacketScan, Then::AppendTags},
    {"joined.mp3", "-ac 2 -c:a libmp3lame -q:a 2", LengthFrom::PacketScan, Then::JoinTwoCopies},
    {"s.wav", "-ac 2 -c:a pcm_s16le", LengthFrom::Header},
    {"s.flac", "-ac 2 -c:a flac", LengthFrom::Header},
    {"s.ogg", "-ac 2 -c:a libvorbis", LengthFrom::Header},
    {"s.opus", "-ac 2 -c:a libopus", LengthFrom::Header},
    {"s.m4a", "-ac 2 -c:a aac", LengthFrom::Header},
    {"s.wma", "-ac 2 -c:a wmav2", LengthFrom::Decoding},
    {"s.gsm", "-ac 1 -ar 8000 -c:a libgsm", LengthFrom::PacketScan},
    {"aifc.gsm", "-ac 1 -ar 8000 -c:a libgsm -f gsm", LengthFrom::PacketScan, Then::WrapGsmInAifc},
};

class SongLength : public ManualSinkTest {
protected:
    FixtureDir fixtures_;
};

TEST_F(SongLength, EveryKindOfFileHasTheLengthOfItsFullDecode) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string path = fixtures_.make(c.name, kSong, c.options);
        ASSERT_FALSE(path.empty());
        if (c.then == Then::WrapGsmInAifc) {
            path = wrapGsmInAifc(path);
        } else if (c.then == Then::AppendTags) {
            appendApeAndId3v1Tags(path);
        } else if (c.then == Then::JoinTwoCopies) {
            joinTwoCopies(path);
        }
        const std::int64_t decodedBytes =
            static_cast<std::int64_t>(testing::decodeWithFfmpeg(path).size()) / 2 * 4;
        ASSERT_GT(decodedBytes, 8 * 176400);

        AudioChannel channel;
        ASSERT_NE(channel.load(path), 0u);
        const std::int64_t length = channel.getLength();
        EXPECT_EQ(LengthText(length), LengthText(decodedBytes));
        EXPECT_NEAR(length, decodedBytes, kMp3FrameBytes);
        // Measured aside, with a decoder of its own, the song is as long as its stream.
        const MeasuredSong measured = measureSongWithin(path);
        EXPECT_EQ(measured.lengthBytes, length);
        EXPECT_EQ(measured.refusal, SongRefusal::None);

        // Only files whose header and packets cannot tell are decoded to find it.
        auto decoder = Decoder::open(path);
        ASSERT_TRUE(decoder);
        EXPECT_EQ(decoder->lengthFrom(), c.expectedFrom);

        // Played to its end, the stream stops exactly at the length it reported.
        ASSERT_TRUE(channel.play(true));
        pullFrames(*sink_, static_cast<int>(length / 4) + 4410);
        EXPECT_EQ(channel.getPosition(), length);
        EXPECT_EQ(channel.getLength(), length);
    }
}

TEST_F(SongLength, ASongThatDoesNotOpenMeasuresNothingAndSaysWhy) {
    const std::string fifo = fixtures_.path("fifo.mp3");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(fixtures_.path("words.mp3")) << "not a song at all, only words";
    const std::pair<std::string, SongRefusal> cases[] = {
        {fixtures_.path("gone.mp3"), SongRefusal::Missing},
        {fifo, SongRefusal::NotRegular},
        {fixtures_.path(""), SongRefusal::NotRegular},  // the folder itself
        {fixtures_.path("words.mp3"), SongRefusal::Undecodable},
    };
    for (const auto& [path, refusal] : cases) {
        SCOPED_TRACE(path);
        const MeasuredSong measured = measureSongWithin(path);
        EXPECT_EQ(measured.lengthBytes, -1);
        EXPECT_EQ(measured.refusal, refusal);
    }
}

}  // namespace
}  // namespace ovax::audio
