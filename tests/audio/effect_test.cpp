// Effects: reading WAV files, and the player that starts and drops their channels.
#include "AudioFiles.h"
#include "ManualDevice.h"

#include "audio/AudioMixer.h"
#include "audio/AudioSample.h"
#include "audio/MixerChannel.h"
#include "audio/SamplePlayer.h"
#include "audio/SoundEffect.h"

#include "engine/core/FileStream.h"
#include "tools/soundwriter/WavWriter.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {
// Returns what run prints to stdout. Google Test allows one stdout capture at a time, so run must
// not start another.
std::string stdoutOf(const std::function<void()> &run)
{
    ::testing::internal::CaptureStdout();
    run();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// The tests rely on indices following the order in which channels were started.
MixerChannel *channel(int index)
{
    return AudioMixer::instance()->channel(index);
}

// Effects are written as WAV files into a temporary directory, loaded into the player and started
// from the test's thread. The player is a source of the hand-played device, so playBlocks()
// decides how far the channels get.
class EffectTest : public ::testing::Test
{
protected:
    QString write(const char *name, const WavWriter &wav)
    {
        const QString path = dir.filePath(name);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(wav.save(path.toStdString()));
        return path;
    }

    int add(const QString &path) { return player.addSample(path.toLocal8Bit().constData()); }

    // Returns the player's index for the new effect, or -1 if it was refused. The file stays in
    // the directory under its name, so a test can overwrite it later.
    int addConstant(const char *name, int frames, int left, int right, bool stereo)
    {
        WavWriter wav(stereo ? 2 : 1, 44100);
        wav.setFrames(constantFrames(frames, left, right, stereo));
        return add(write(name, wav));
    }

    void play(int index) { player.play(index, Vector(0, 0, 0)); }

    // Registered in the constructor's body, when both the player and the device are complete.
    EffectTest() { manual.device().addSource(&player); }

    QTemporaryDir dir;
    // Made before the device and gone after it, so the audio thread never sees it half built.
    SamplePlayer player;
    ManualDevice manual;
};
}

TEST(SoundEffectFile, ReadsCanonicalFilesAndRefusesTheRest)
{
    // frames is the length expected of a file that loads; for refused files it is not compared.
    struct Case { const char *fixture; bool loads; int frames; };
    const Case cases[] = {
        {"truncated_header.wav", false, 0},
        {"truncated_data.wav", true, 120},
        {"list_chunk.wav", false, 0},
        {"bits8.wav", false, 0},
        {"channels3.wav", false, 0},
        {"fmt18.wav", false, 0},
        {"rate0.wav", false, 0},
        {"size4g.wav", true, 200},
    };
    for (const Case &c : cases) {
        // A fresh stream and effect for each case, so nothing read from one file can show up in
        // the next.
        FileStream stream;
        ASSERT_TRUE(stream.open(fixturePath(c.fixture).toLocal8Bit().constData())) << c.fixture;
        SoundEffect effect;
        EXPECT_EQ(effect.loadWav(&stream), c.loads) << c.fixture;
        if (c.loads) {
            ASSERT_EQ(effect.sampleCount(), 1) << c.fixture;
            EXPECT_EQ(effect.sample(0)->length, c.frames) << c.fixture;
            EXPECT_EQ(effect.sample(0)->rate, 44100);
            // The guard repeats the last frame for interpolation.
            EXPECT_EQ(effect.sample(0)->data[c.frames], effect.sample(0)->data[c.frames - 1]);
        } else {
            // A refusal leaves no samples behind, not a partly filled one.
            EXPECT_EQ(effect.sampleCount(), 0) << c.fixture;
        }
    }
}

TEST(SoundEffectFile, StereoFramesGoToOneSampleEachInFileOrder)
{
    QTemporaryDir dir;
    WavWriter wav(2, 22050);
    // Interleaved left and right: sample 0 gets 1, 2, 3 and sample 1 gets -1, -2, -3. The signs
    // would reveal swapped sides.
    wav.setFrames({1, -1, 2, -2, 3, -3});
    const QString path = dir.filePath("s.wav");
    ASSERT_TRUE(wav.save(path.toStdString()));
    FileStream stream;
    ASSERT_TRUE(stream.open(path.toLocal8Bit().constData()));
    SoundEffect effect;
    ASSERT_TRUE(effect.loadWav(&stream));
    ASSERT_EQ(effect.sampleCount(), 2);
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(effect.sample(0)->data[f], f + 1);
        EXPECT_EQ(effect.sample(1)->data[f], -(f + 1));
    }
    // Index 3 is the guard of a three-frame sample and repeats its last value.
    EXPECT_EQ(effect.sample(1)->data[3], -3);
    EXPECT_EQ(effect.sample(0)->rate, 22050);
    EXPECT_EQ(effect.sample(0)->loopMode, AudioSample::OneShot);
    // The loop length is the full length even though the sample plays only once.
    EXPECT_EQ(effect.sample(0)->loopLength, 3);
    // An index equal to the sample count gives null instead of reading past the end.
    EXPECT_EQ(effect.sample(2), nullptr);
    EXPECT_EQ(QString(effect.fileName().data()), path);
}

TEST_F(EffectTest, RefusedFilesSayWhichAndMissingOnesStaySilent)
{
    const char *refused[] = {"truncated_header.wav", "list_chunk.wav", "bits8.wav", "channels3.wav", "fmt18.wav",
        "rate0.wav"};
    for (const char *name : refused) {
        const QByteArray path = fixturePath(name).toLocal8Bit();
        // Starts at a valid index, so the -1 below can only come from addSample().
        int index = 0;
        const std::string out = stdoutOf([&] { index = player.addSample(path.constData()); });
        EXPECT_EQ(index, -1) << name;
        EXPECT_EQ(out, "SamplePlayer::addSample: unable to open " + path.toStdString() + "\n");
    }
    int missing = 0;
    // A file that does not exist gives the same -1 as a refused one, but prints nothing.
    EXPECT_EQ(stdoutOf([&] { missing = add(dir.filePath("none.wav")); }), "");
    EXPECT_EQ(missing, -1);
    // Failures leave no gap: the next effect takes index 0.
    EXPECT_EQ(addConstant("a.wav", 100, 100, 0, false), 0);
    EXPECT_EQ(player.effectCount(), 1);
}

TEST_F(EffectTest, MonoPlaysOnBothSidesAndStereoOneChannelPerSide)
{
    const int mono = addConstant("m.wav", 1000, 500, 0, false);
    const int stereo = addConstant("s.wav", 1000, 500, 700, true);
    // Half of 255 is 127.5, cut off to the 127 expected below.
    player.setVolume(0.5f);
    play(mono);
    play(stereo);
    // One channel for the mono effect and two for the stereo one, in the order they were started.
    ASSERT_EQ(AudioMixer::instance()->channelCount(), 3);
    struct Case { int left; int right; };
    const Case expected[] = {{127, 127}, {127, 0}, {0, 127}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(channel(i)->leftVolume, expected[i].left) << i;
        EXPECT_EQ(channel(i)->rightVolume, expected[i].right) << i;
        // The step is in 32.32 fixed point. A 44100 Hz sample on a 44100 Hz output moves one whole
        // frame per output frame, which is 2^32.
        EXPECT_EQ(channel(i)->step, int64_t(1) << 32);
    }
    EXPECT_EQ(channel(1)->sample, player.effect(stereo)->sample(0));
    EXPECT_EQ(channel(2)->sample, player.effect(stereo)->sample(1));
}

TEST_F(EffectTest, SameEffectTwiceGivesTwoIndependentChannels)
{
    // 5000 frames are more than the 17 blocks played, 4352 frames, so the first channel is still
    // there when the second starts.
    const int index = addConstant("m.wav", 5000, 500, 0, false);
    play(index);
    manual.playBlocks(17);
    play(index);
    ASSERT_EQ(AudioMixer::instance()->channelCount(), 2);
    EXPECT_GT(channel(0)->position, channel(1)->position);
    EXPECT_EQ(channel(1)->position, 0);
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(EffectTest, ChannelIsDroppedOnceItsSampleHasPlayed)
{
    // 300 frames need more than one block of 256 and less than two. After the first block 44
    // frames are left, so the channel must stay; two blocks later the player has dropped it.
    const int index = addConstant("m.wav", 300, 500, 0, false);
    play(index);
    manual.playBlocks(1);
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 1);
    manual.playBlocks(2);
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 0);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(EffectTest, MutingPausesPlayingEffectsAndStartsNewOnesSilent)
{
    const int index = addConstant("m.wav", 40000, 500, 0, false);
    play(index);
    // toggleMute() returns the new state: true for muted, false for audible again.
    EXPECT_TRUE(player.toggleMute());
    EXPECT_TRUE(channel(0)->paused);
    // An effect started while muted still gets its channel, with both target volumes at 0.
    play(index);
    EXPECT_EQ(channel(1)->leftVolume, 0);
    EXPECT_EQ(channel(1)->rightVolume, 0);
    // Three blocks would move a running channel by 768 frames; a paused one stays at 0.
    manual.playBlocks(3);
    EXPECT_EQ(channel(0)->position, 0);
    EXPECT_FALSE(player.toggleMute());
    // Both follow the player: the one started muted plays on silently to its end.
    EXPECT_FALSE(channel(0)->paused);
    EXPECT_FALSE(channel(1)->paused);
    manual.playBlocks(2);
    EXPECT_GT(channel(0)->position, 0);
    EXPECT_GT(channel(1)->position, 0);
}

TEST_F(EffectTest, EmptyEffectLoadsAndStartsNothing)
{
    // A WAV without frames is valid and takes an index, but playing it creates no channel. Indices
    // out of range, 7 and -1, are ignored in the same way.
    const int index = addConstant("empty.wav", 0, 0, 0, false);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(player.effect(index)->sample(0)->length, 0);
    play(index);
    play(7);
    play(-1);
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 0);
}

TEST_F(EffectTest, DeviceThatDoesNotRunStartsNoChannels)
{
    const int index = addConstant("m.wav", 1000, 500, 0, false);
    // Without a running audio thread nothing would advance a channel to its end or drop it, so
    // play() must not create one.
    manual.device().stop();
    play(index);
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 0);
}

TEST_F(EffectTest, ChangedFileIsReloadedInPlaceWhilePlayingChannelsKeepTheirSamples)
{
    const QString path = dir.filePath("m.wav");
    // Takes index 0, so the reload has to find the right effect by its path and not merely change
    // the first.
    addConstant("first.wav", 10, 1, 0, false);
    const int index = addConstant("m.wav", 1000, 500, 0, false);
    play(index);
    // Taken before the reload, to compare the channel's sample with it afterwards.
    AudioSample *old = channel(0)->sample;
    WavWriter wav(1, 44100);
    wav.setFrames(constantFrames(50, 900, 0, false));
    ASSERT_TRUE(wav.save(path.toStdString()));
    const QByteArray name = path.toLocal8Bit();
    // The expected text has a blank between the closing quote and the line break.
    EXPECT_EQ(stdoutOf([&] { player.fileChanged(path); }), "reloading sample '" + name.toStdString() + "' \n");
    EXPECT_EQ(player.effectCount(), 2);
    EXPECT_EQ(player.effect(index)->sample(0)->length, 50);
    EXPECT_EQ(player.effect(index)->sample(0)->data[0], 900);
    // The reload replaces the effect's sample, not the one being played. The old sample has to
    // stay alive while a channel points at it, and reading its first value relies on that.
    EXPECT_EQ(channel(0)->sample, old);
    EXPECT_EQ(old->data[0], 500);
}
