// The mixer on its own: fixed-point reading, interpolation, ramps and loops.
#include "audio/AudioMixer.h"
#include "audio/AudioSample.h"
#include "audio/MixerChannel.h"
#include "audio/StreamSample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {
// One sample frame in the 32.32 fixed point of position and step: the upper half is the frame and
// the lower half the fraction between two frames.
constexpr int64_t One = int64_t(1) << 32;

// Fills the guard at index length as well, so interpolating from the last frame gives the same
// constant. Channels keep only a raw pointer, so the caller holds the result for as long as it is
// mixed.
std::unique_ptr<AudioSample> constantSample(int length, int value, int rate = 44100)
{
    auto sample = std::make_unique<AudioSample>(length, rate);
    for (int i = 0; i <= length; ++i)
        sample->data[i] = int16_t(value);
    return sample;
}

struct Mix
{
    // Interleaved left and right on the scale of 16-bit samples, so full level is about 32767 and
    // not 1.0.
    std::vector<float> frames;
    float left(int f) const { return frames[2 * f]; }
    float right(int f) const { return frames[2 * f + 1]; }
};

// Advances the channels by the given frames, so consecutive calls hear consecutive parts of the
// sound.
Mix mix(int frames)
{
    Mix out{std::vector<float>(2 * frames, 0.0f)};
    AudioMixer::instance()->mix(out.frames.data(), frames);
    return out;
}

// Plays the sample at its own rate. The volumes, 0 to 255, are targets: a new channel starts
// silent and ramps up to them unless the test sets the current volumes itself.
MixerChannel *start(AudioSample *sample, int left, int right)
{
    MixerChannel *channel = AudioMixer::instance()->createChannel();
    channel->init(sample, sample->rate);
    channel->leftVolume = left;
    channel->rightVolume = right;
    return channel;
}

class MixerTest : public ::testing::Test
{
protected:
    // Deleting the mixer takes its channels along, so the next test starts with none. Samples
    // local to a test are already gone at this point, so the deletion must not read them.
    void TearDown() override { delete AudioMixer::instance(); }
};
}

TEST_F(MixerTest, FadesInLinearlyToFullGainInExactlyTheRampLength)
{
    auto sample = constantSample(4000, 10000);
    start(sample.get(), 255, 255);
    ASSERT_EQ(AudioMixer::instance()->rampLength(), 128);
    // Twice the ramp length. The gain at frame f is f / 128: frame 0 is silent, frame 64 gives
    // 5000 and frame 128 the full 10000.
    const Mix out = mix(256);
    for (int f = 0; f < 128; ++f) {
        EXPECT_NEAR(out.left(f), 10000.0f * f / 128.0f, 0.5f) << "frame " << f;
        EXPECT_NEAR(out.right(f), out.left(f), 0.01f);
    }
    for (int f = 128; f < 256; ++f)
        EXPECT_FLOAT_EQ(out.left(f), 10000.0f) << "frame " << f;
}

TEST_F(MixerTest, HalfRateSampleIsReadAtEveryHalfFrameInterpolated)
{
    AudioSample sample(100, 22050);
    for (int i = 0; i <= 100; ++i)
        sample.data[i] = int16_t(i * 100);
    MixerChannel *channel = start(&sample, 255, 255);
    // 22050 / 44100 is half a sample frame per output frame, and half of 2^32 is 2^31.
    EXPECT_EQ(channel->step, int64_t(1) << 31);
    mix(128);  // past the fade-in
    const Mix out = mix(8);
    // Frame 128 of the output reads sample frame 64, frame 129 reads 64.5.
    for (int f = 0; f < 8; ++f)
        EXPECT_FLOAT_EQ(out.left(f), (64.0f + 0.5f * f) * 100.0f) << "frame " << f;
}

TEST_F(MixerTest, OneShotRestsOnItsLastFrameForTheRestOfTheBlock)
{
    AudioSample sample(200, 44100);
    // Only the last frame and the guard are 7000, so the output shows exactly when the end is
    // reached.
    for (int i = 0; i < 200; ++i)
        sample.data[i] = int16_t(i == 199 ? 7000 : 1000);
    sample.data[200] = 7000;
    MixerChannel *channel = start(&sample, 255, 255);
    // Current volumes carry 8 fractional bits, so 255 * 256 is full gain. With the seen volumes
    // equal to the targets, the mixer notices no change and starts no ramp.
    channel->currentLeft = channel->currentRight = 255 * 256;
    channel->seenLeftVolume = channel->seenRightVolume = 255;
    const Mix out = mix(256);
    EXPECT_FLOAT_EQ(out.left(198), 1000.0f);
    for (int f = 199; f < 256; ++f)
        EXPECT_FLOAT_EQ(out.left(f), 7000.0f) << "frame " << f;
    // The position is held on the last frame, 199, not on the length 200. A step of 0 marks the
    // channel as finished.
    EXPECT_EQ(channel->position >> 32, 199);
    EXPECT_EQ(channel->step, 0);
}

TEST_F(MixerTest, LoopWrapsWithoutGapAndInterpolatesThroughTheGuard)
{
    StreamSample sample(4096);
    for (int i = 0; i < 4096; ++i)
        sample.data[i] = int16_t(i);
    // In a loop the guard has to equal frame 0, because the frame after the last is the first one
    // again.
    sample.data[4096] = sample.data[0] = 5000;
    MixerChannel *channel = start(&sample, 255, 255);
    channel->setRate(44100);
    channel->currentLeft = channel->currentRight = 255 * 256;
    channel->seenLeftVolume = channel->seenRightVolume = 255;
    // Two frames before the end: the four outputs read frames 4094, 4095, 0 and 1.
    channel->position = 4094 * One;
    const Mix whole = mix(4);
    EXPECT_FLOAT_EQ(whole.left(0), 4094.0f);
    EXPECT_FLOAT_EQ(whole.left(1), 4095.0f);
    EXPECT_FLOAT_EQ(whole.left(2), 5000.0f);
    EXPECT_FLOAT_EQ(whole.left(3), 1.0f);

    // Half a frame past 4095 lies between the last frame and the guard.
    channel->setRate(22050);
    channel->position = 4095 * One;
    const Mix half = mix(2);
    EXPECT_FLOAT_EQ(half.left(0), 4095.0f);
    // Position 4095.5 gives the mean of 4095 and the guard's 5000, which is 4547.5.
    EXPECT_FLOAT_EQ(half.left(1), (4095.0f + 5000.0f) / 2.0f);
}

TEST_F(MixerTest, TargetChangedDuringARampStartsANewRampFromTheVolumeReached)
{
    auto sample = constantSample(4000, 25500);
    MixerChannel *channel = start(sample.get(), 255, 255);
    mix(64);  // half way up: gain 127.5 / 255
    EXPECT_NEAR(channel->currentLeft / 256.0, 127.5, 1.0);
    // The new ramp takes the full 128 frames again, from the gain reached and not from 255. It
    // starts near 12750, is near 6375 at frame 64 and ends at 0.
    channel->leftVolume = 0;
    channel->rightVolume = 0;
    const Mix out = mix(128);
    EXPECT_NEAR(out.left(0), 25500.0f * 127.5f / 255.0f, 150.0f);
    EXPECT_NEAR(out.left(64), 25500.0f * 63.5f / 255.0f, 150.0f);
    EXPECT_LT(out.left(127), 250.0f);
    EXPECT_EQ(channel->currentLeft, 0);
    // No frames remain, so the ramp is completed within exactly these 128 frames.
    EXPECT_EQ(channel->rampFrames, 0);
}

TEST_F(MixerTest, SilentChannelOnlyAdvancesAndPausedChannelStandsStill)
{
    auto sample = constantSample(40000, 20000);
    MixerChannel *silent = start(sample.get(), 0, 0);
    MixerChannel *paused = start(sample.get(), 255, 255);
    paused->paused = true;
    const Mix out = mix(256);
    for (float v : out.frames)
        ASSERT_EQ(v, 0.0f);
    // A silent channel keeps its time and moves on by all 256 frames; a paused one keeps its
    // position.
    EXPECT_EQ(silent->position, 256 * One);
    EXPECT_EQ(paused->position, 0);
}

TEST_F(MixerTest, ChannelsAddAndRemovedChannelsStopSounding)
{
    auto a = constantSample(4000, 1000);
    auto b = constantSample(4000, 3000);
    start(a.get(), 255, 0);
    MixerChannel *second = start(b.get(), 255, 255);
    // Uses up the fade-in, so the values below are at full gain.
    mix(128);
    Mix out = mix(4);
    // 1000 + 3000 on the left. The right side has only the second channel's 3000, as the first
    // one's right volume is 0.
    EXPECT_FLOAT_EQ(out.left(0), 4000.0f);
    EXPECT_FLOAT_EQ(out.right(0), 3000.0f);
    EXPECT_TRUE(AudioMixer::instance()->removeChannel(second));
    // Removing the same channel again reports false, as it is no longer in the mixer.
    EXPECT_FALSE(AudioMixer::instance()->removeChannel(second));
    out = mix(4);
    EXPECT_FLOAT_EQ(out.left(0), 1000.0f);
    EXPECT_FLOAT_EQ(out.right(0), 0.0f);
}

TEST_F(MixerTest, PingPongReflectsAtTheEndAndReadsBackwards)
{
    AudioSample sample(8, 44100);
    // The guard, 80, is the turning point. Output frame 8 reads it, frame 9 reads 70 again, and
    // frame 16 is back at 0, so one round trip takes 16 frames.
    for (int i = 0; i <= 8; ++i)
        sample.data[i] = int16_t(i * 10);
    sample.loopMode = AudioSample::PingPong;
    MixerChannel *channel = start(&sample, 255, 255);
    channel->currentLeft = channel->currentRight = 255 * 256;
    channel->seenLeftVolume = channel->seenRightVolume = 255;
    const Mix out = mix(20);
    // A reflection mirrors the position about the boundary: 8.0 comes back as just under 8.
    const float expected[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 70, 60, 50, 40, 30, 20, 10, 0, 10, 20, 30};
    for (int f = 0; f < 20; ++f)
        EXPECT_NEAR(out.left(f), expected[f], 0.01f) << "frame " << f;
}

TEST(MixerConvert, TruncatesTowardZeroAndClamps)
{
    struct Case { float in; int16_t out; };
    // -1.9 becomes -1 and not -2. 32767.9 and 40000.7 both end at 32767: a float outside the range
    // must be clamped before the conversion, which is undefined otherwise.
    const Case cases[] = {
        {40000.7f, 32767}, {-40000.0f, -32768}, {-1.9f, -1}, {1.9f, 1}, {32767.9f, 32767},
        {-32768.5f, -32768}, {0.0f, 0}, {-0.4f, 0},
    };
    for (const Case &c : cases) {
        const float in[2] = {c.in, c.in};
        // 123 is the result of none of the cases, so a value left unwritten is noticed.
        int16_t out[2] = {123, 123};
        AudioMixer::toInt16(out, in, 1);
        EXPECT_EQ(out[0], c.out) << c.in;
        EXPECT_EQ(out[1], c.out) << c.in;
    }
    int16_t untouched[2] = {5, 5};
    const float in[2] = {100.0f, 100.0f};
    // Zero frames, a missing input and a missing output must each return without writing.
    AudioMixer::toInt16(untouched, in, 0);
    AudioMixer::toInt16(untouched, nullptr, 1);
    AudioMixer::toInt16(nullptr, in, 1);
    EXPECT_EQ(untouched[0], 5);
}

TEST_F(MixerTest, LongSampleEndsOnItsLastFrameAtAnyRate)
{
    // Frames to the end are distance x 2^32 / step: far past 64 bits for a long sample.
    struct Case { int length; int rate; };
    // The last case steps 10 sample frames per output frame. From about 4997.3 its first step
    // lands beyond the end at 5000, and it must still stop on frame 4999.
    const Case cases[] = {{3000000, 44100}, {3000000, 22050}, {1000000, 48000}, {5000, 441000}};
    for (const Case &c : cases) {
        AudioSample sample(c.length, c.rate);
        // All frames before the last eight stay 0, so a read from anywhere but the end of the
        // sample falls below the 1000 demanded later.
        for (int i = c.length - 8; i < c.length; ++i)
            sample.data[i] = 1000;
        sample.data[c.length - 1] = sample.data[c.length] = 9000;
        MixerChannel *channel = start(&sample, 255, 255);
        channel->currentLeft = channel->currentRight = 255 * 256;
        channel->seenLeftVolume = channel->seenRightVolume = 255;
        // Starts two and two thirds frames before the last frame's end, off the frame grid, so the
        // end is not met exactly.
        channel->position = int64_t(c.length - 3) * One + One / 3;
        const Mix out = mix(2048);
        for (int f = 0; f < 2048; ++f)
            ASSERT_GE(out.left(f), 1000.0f) << "frame " << f << " of " << c.length << " at " << c.rate;
        EXPECT_FLOAT_EQ(out.left(2047), 9000.0f);
        EXPECT_EQ(channel->position >> 32, c.length - 1) << c.length << " at " << c.rate;
        EXPECT_EQ(channel->step, 0);
        // The sample is destroyed at the end of each pass, so its channel has to be gone before
        // the next mix.
        AudioMixer::instance()->removeChannel(channel);
    }
}
