// The sound device's ring and audio thread on a hand-played output, and SDL's
// drivers for opening.
#include "ManualDevice.h"

#include "audio/AudioMixer.h"
#include "audio/AudioSample.h"
#include "audio/AudioSourceInterface.h"
#include "audio/MixerChannel.h"
#include "audio/SoundDevice.h"
#include "tests/common/WaitCeiling.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
// A source that starts a constant tone on its first update and counts updates.
class ToneSource : public AudioSourceInterface
{
public:
    // 100000 frames fill about 390 blocks of 256, so the tone outlasts the 20 blocks played below.
    explicit ToneSource(int value)
        : sample(100000, 44100)
    {
        // The loop includes index length, the guard frame behind the last one that interpolation
        // reads.
        for (int i = 0; i <= sample.length; ++i)
            sample.data[i] = int16_t(value);
    }

    // The channel points at the sample inside this object, so it has to leave the mixer before the
    // sample is destroyed.
    ~ToneSource() override
    {
        if (channel)
            AudioMixer::instance()->removeChannel(channel);
    }

    void update(int frames) override
    {
        // Creating the channel here instead of in the constructor ties the start of the tone to
        // the first rendered block. At volume 255 the sample's value comes out unscaled once the
        // fade-in is over.
        if (!channel) {
            channel = AudioMixer::instance()->createChannel();
            channel->init(&sample, 44100);
            channel->leftVolume = channel->rightVolume = 255;
        }
        ++updates;
        lastFrames = frames;
    }
    // Larger than the 256-frame block on purpose of the check on lastFrames: update() is still
    // expected to receive 256, one block.
    int stepSize() const override { return 1024; }

    AudioSample sample;
    MixerChannel *channel = nullptr;
    int updates = 0;
    int lastFrames = 0;
};

// from and to count single interleaved values, not frames, and to is excluded. An empty range
// counts as zero.
bool allZero(const std::vector<int16_t> &values, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) {
        if (values[i] != 0)
            return false;
    }
    return true;
}
}

TEST(SoundDevice, FirstSixteenBlocksHeardAreSilenceThenTheMix)
{
    // Declared before the device so that it is destroyed after it, when the audio thread can no
    // longer call update().
    ToneSource tone(8000);
    ManualDevice manual;
    manual.device().addSource(&tone);
    ASSERT_TRUE(manual.waitRendered());
    // Sixteen blocks empty the initially silent ring, and four more carry the mix.
    manual.playBlocks(20);
    const std::vector<int16_t> &played = manual.output().played();
    ASSERT_EQ(played.size(), size_t(20 * 256 * 2));
    EXPECT_TRUE(allZero(played, 0, 16 * 256 * 2));
    // Block 16 is the first one rendered: it fades in over 128 frames.
    EXPECT_EQ(played[16 * 512], 0);
    // Frame 200 lies behind the ramp, so the left value is already at full level.
    EXPECT_EQ(played[16 * 512 + 2 * 200], 8000);
    // The very last value played: the right side of frame 255 in block 19, index 10239.
    EXPECT_EQ(played[19 * 512 + 511], 8000);
    EXPECT_EQ(tone.lastFrames, 256);
    manual.device().stop();
}

TEST(SoundDevice, WritesRightBehindAJumpingPosition)
{
    ManualDevice manual;
    ASSERT_TRUE(manual.waitRendered());
    EXPECT_EQ(manual.device().writeIndex(), 0);
    // Positions are in frames and may fall inside a block. 17 * 256 + 255 is still block 17, which
    // is ring index 1, and block 40 is ring index 8.
    const uint32_t jumps[] = {5 * 256, 5 * 256 + 100, 13 * 256, 17 * 256 + 255, 40 * 256};
    for (uint32_t position : jumps) {
        manual.output().jump(position);
        ASSERT_TRUE(manual.waitRendered());
        EXPECT_EQ(manual.device().writeIndex(), int(position / 256 % 16)) << position;
        EXPECT_EQ(manual.device().blocksPlayed(), int(position / 256)) << position;
    }
}

TEST(SoundDevice, BlockSequenceStaysContinuousWhereThePositionCounterWraps)
{
    ManualDevice manual;
    ASSERT_TRUE(manual.waitRendered());
    // Three blocks before the 32-bit counter overflows. 2^32 frames are 16777216 blocks, a
    // multiple of 16, so this is block 16777213 and ring index 13.
    manual.output().jump(0u - 3u * 256u);
    ASSERT_TRUE(manual.waitRendered());
    EXPECT_EQ(manual.device().currentBlock(), 13);
    // The counter itself returns to 0 on the third step, exactly where the ring index goes from 15
    // to 0, so no block is skipped or repeated.
    const int expected[] = {14, 15, 0, 1, 2, 3};
    for (int block : expected) {
        manual.playBlocks(1);
        EXPECT_EQ(manual.device().currentBlock(), block);
        EXPECT_EQ(manual.device().writeIndex(), block);
    }
}

TEST(SoundDevice, SecondDeviceSaysSoAndTheFirstStaysTheInstance)
{
    ManualDevice manual;
    ::testing::internal::CaptureStdout();
    {
        SoundDevice second(new ManualWaveOutput);
        std::fflush(stdout);
        EXPECT_EQ(SoundDeviceInterface::instance(), &manual.device());
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "sound device instance already exists!\n");
    // Checked again after the second device is destroyed: its destructor must not clear an
    // instance that is not its own.
    EXPECT_EQ(SoundDeviceInterface::instance(), &manual.device());
}

TEST(SoundDevice, StopWithoutThreadClosesOnce)
{
    ManualWaveOutput *output = new ManualWaveOutput;
    SoundDevice device(output);
    // Opened but never started, so stop() has an output to close and no thread to end. The second
    // call must find it closed already.
    ASSERT_TRUE(device.open(44100, 256, 16));
    device.stop();
    device.stop();
    EXPECT_EQ(output->closeCount(), 1);
    EXPECT_FALSE(device.isRunning());
}

TEST(SoundDevice, StoppedDeviceStopsAgainWithoutClosingTwice)
{
    ManualWaveOutput *output = new ManualWaveOutput;
    SoundDevice device(output);
    ASSERT_TRUE(device.open(44100, 256, 16));
    ASSERT_TRUE(device.start());
    EXPECT_TRUE(device.isRunning());
    EXPECT_TRUE(output->isStarted());
    device.stop();
    EXPECT_FALSE(device.isRunning());
    device.stop();
    EXPECT_EQ(output->closeCount(), 1);
}

TEST(SoundDevice, OutputThatDoesNotOpenStartsNoThread)
{
    // The argument makes the output refuse to open. What never opened must not be started, and
    // must not be closed either.
    ManualWaveOutput *output = new ManualWaveOutput(false);
    SoundDevice device(output);
    EXPECT_FALSE(device.open(44100, 256, 16));
    EXPECT_FALSE(device.start());
    EXPECT_FALSE(device.isRunning());
    EXPECT_FALSE(output->isStarted());
    device.stop();
    EXPECT_EQ(output->closeCount(), 0);
}

TEST(SoundDevice, RefusesBlocksLargerThanItsRenderBuffers)
{
    SoundDevice device(new ManualWaveOutput);
    // Tries both sides of the limit and zero. A refused open leaves the device usable, since the
    // last call on the same object succeeds.
    EXPECT_FALSE(device.open(44100, SoundDeviceInterface::MaxFramesPerBlock + 1, 16));
    EXPECT_FALSE(device.open(44100, 0, 16));
    EXPECT_TRUE(device.open(44100, SoundDeviceInterface::MaxFramesPerBlock, 2));
}

TEST(SdlSoundDevice, OpensOnTheDiskDriverAndPlaysThereInBlocks)
{
    QTemporaryDir dir;
    const QByteArray file = dir.filePath("out.raw").toLocal8Bit();
    // SDL looks at these variables when audio is opened, so they are set before open().
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", file);
    SoundDevice device;
    ASSERT_TRUE(device.open(44100, 256, 16));
    ASSERT_TRUE(device.start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitCeiling);
    // The deadline only keeps a stalled output from hanging the test; too few blocks then show up
    // in the file size.
    while (device.blocksPlayed() < 20 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopping closes the file, so its size is read only afterwards. Each frame takes 4 bytes, two
    // 16-bit values, which makes 20480 bytes for 20 blocks.
    device.stop();
    EXPECT_GE(QFileInfo(dir.filePath("out.raw")).size(), 20 * 256 * 4);
}

TEST(SdlSoundDevice, WithoutAnyOutputOpenFails)
{
    // The variable stays set for the rest of the process, so a test that needs SDL output has to
    // choose its own driver first.
    qputenv("SDL_AUDIODRIVER", "no-such-output");
    SoundDevice device;
    EXPECT_FALSE(device.open(44100, 256, 16));
    EXPECT_FALSE(device.start());
    device.stop();
}
