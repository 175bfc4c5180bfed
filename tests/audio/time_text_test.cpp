/*
 * Checks time texts, length texts and the splitting of colour numbers against fixed tables and
 * values.
 */
#include <gtest/gtest.h>

#include "audio/audio_channel.h"

namespace ovax::audio {
namespace {

TEST(TimeText, WholeSecondsAsMinutesAndSeconds) {
    // Minutes are never carried into hours: 6000 s is 100:00, so two digits are the least shown,
    // not the most.
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00"},    {5, "00:05"},    {9, "00:09"},     {10, "00:10"},
                 {59, "00:59"},   {60, "01:00"},   {65, "01:05"},    {600, "10:00"},
                 {3599, "59:59"}, {5999, "99:59"}, {6000, "100:00"}, {6065, "101:05"}};
    for (const auto& c : cases) {
        EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
    }
}

TEST(LengthText, BytesAtTheFixedRate) {
    // A second counts as 177780 bytes here, so 10666800 is one minute and 33244860 is 187 s, or
    // 03:07. 176400 * 60 gives 59.5 s, cut to 59.
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {
        {-1, "00:00"},  // no stream
        {0, "00:00"},
        {BYTES_PER_SECOND - 1, "00:00"},  // cut, not rounded
        {BYTES_PER_SECOND, "00:01"},
        {177780LL * 65, "01:05"},
        {10666800, "01:00"},
        {10666800 - 1, "00:59"},
        {33244860, "03:07"},
        {100LL * 10666800, "100:00"},
        {176400LL * 60, "00:59"},  // a real minute of 44100 Hz stereo is shorter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LengthText(c.bytes), c.text) << c.bytes;
    }
}

TEST(Colours, SplitIntoRedGreenBlue) {
    EXPECT_EQ(RedOf(0x123456), 0x56);
    EXPECT_EQ(GreenOf(0x123456), 0x34);
    EXPECT_EQ(BlueOf(0x123456), 0x12);
    // 65535 is 0x00FFFF: the lowest byte is red, the next green, the third blue.
    EXPECT_EQ(RedOf(65535), 255);
    EXPECT_EQ(GreenOf(65535), 255);
    EXPECT_EQ(BlueOf(65535), 0);
}

}  // namespace
}  // namespace ovax::audio
