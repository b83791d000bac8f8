// The real sound manager on SDL's disk driver: what reaches the output file.
#include "AudioFiles.h"
#include "SoundRoot.h"

#include "audio/Mp3Decoder.h"
#include "audio/SoundDeviceInterface.h"
#include "audio/SoundManager.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
struct Sound
{
    size_t start;
    size_t end;  // one past the last non-zero frame
};

class DiskOutput
{
public:
    explicit DiskOutput(const std::vector<int16_t> &values)
        : v(values)
    {
    }

    size_t frames() const { return v.size() / 2; }
    int left(size_t f) const { return v[2 * f]; }
    int right(size_t f) const { return v[2 * f + 1]; }
    bool silent(size_t f) const { return left(f) == 0 && right(f) == 0; }

    double rms(int side, size_t from, size_t to) const
    {
        to = std::min(to, frames());
        if (from >= to)
            return 0.0;
        double sum = 0.0;
        for (size_t f = from; f < to; ++f)
            sum += double(v[2 * f + side]) * v[2 * f + side];
        return std::sqrt(sum / double(to - from));
    }

    int peak(int side, const Sound &run) const
    {
        int best = 0;
        for (size_t f = run.start; f < run.end; ++f)
            best = std::max(best, std::abs(v[2 * f + side]));
        return best;
    }

    // Stretches of sound, joining those apart by less than gap silent frames.
    std::vector<Sound> runs(size_t gap) const
    {
        std::vector<Sound> out;
        for (size_t f = 0; f < frames(); ++f) {
            if (silent(f))
                continue;
            if (!out.empty() && f - out.back().end < gap)
                out.back().end = f + 1;
            else
                out.push_back({f, f + 1});
        }
        return out;
    }

    // A block (of the ring's 256 frames) with sound, equal to the block the ring held before.
    int repeatedBlock() const
    {
        for (size_t b = 16; (b + 1) * 256 <= frames(); ++b) {
            bool same = true;
            bool sound = false;
            for (size_t f = b * 256; f < (b + 1) * 256 && same; ++f) {
                same = v[2 * f] == v[2 * (f - 4096)] && v[2 * f + 1] == v[2 * (f - 4096) + 1];
                sound = sound || !silent(f);
            }
            if (same && sound)
                return int(b);
        }
        return -1;
    }

private:
    const std::vector<int16_t> &v;
};

class DiskTest : public ::testing::Test
{
protected:
    DiskTest()
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", root.path("out.raw").toLocal8Bit());
    }

    void startManager()
    {
        manager = SoundManager::instance();
        SoundOptions options;
        options.volumeMusic = 0.8f;
        options.shuffleMusic = false;
        manager->setOptions(options);
        manager->start();
        ASSERT_TRUE(manager->device()->isRunning());
    }

    bool waitBlocks(int blocks)
    {
        const int until = manager->device()->blocksPlayed() + blocks;
        return waitFor([&] { return manager->device()->blocksPlayed() >= until; });
    }

    // Stops the output, which closes its file, and reads what was played.
    std::vector<int16_t> finish()
    {
        delete manager;
        manager = nullptr;
        return readRaw(root.path("out.raw"));
    }

    ~DiskTest() override { delete manager; }

    SoundRoot root;
    SoundManager *manager = nullptr;
};
}

TEST_F(DiskTest, EffectsRampInAtTheirVolumeSideBySideAndAdd)
{
    root.writeEffect("bomb", 2000, 20000, 0, false);
    root.writeEffect("extra", 2000, 20000, 0, true);
    startManager();
    ASSERT_TRUE(waitBlocks(20));
    manager->playSoundBomb();
    ASSERT_TRUE(waitBlocks(30));
    manager->playSoundExtra();
    ASSERT_TRUE(waitBlocks(30));
    manager->playSoundBomb();
    manager->playSoundBomb();
    ASSERT_TRUE(waitBlocks(30));
    manager->toggleMuteSfx();
    manager->playSoundBomb();
    ASSERT_TRUE(waitBlocks(30));
    manager->toggleMuteSfx();
    manager->setVolumeSfx(1.0f);
    manager->playSoundBomb();
    ASSERT_TRUE(waitBlocks(30 + 16));
    const std::vector<int16_t> values = finish();
    const DiskOutput out(values);

    for (size_t f = 0; f < 4096; ++f)
        ASSERT_TRUE(out.silent(f)) << "frame " << f;
    const std::vector<Sound> runs = out.runs(64);
    ASSERT_EQ(runs.size(), 4u);

    // Volume 0.5 is a target of 127 of 255, reached by a straight ramp of 128 frames.
    const double half = 20000.0 * 127.0 / 255.0;
    const Sound &mono = runs[0];
    EXPECT_NEAR(out.peak(0, mono), half, 2.0);
    EXPECT_NEAR(out.peak(1, mono), half, 2.0);
    const size_t onset = mono.start - 1;
    for (size_t k = 0; k < 128; ++k) {
        EXPECT_NEAR(out.left(onset + k), half * double(k) / 128.0, 2.0) << "ramp frame " << k;
        EXPECT_EQ(out.right(onset + k), out.left(onset + k));
    }
    // It rests on its last frame until the block in which its player drops it.
    EXPECT_GE(mono.end - onset, 2000u);
    EXPECT_LE(mono.end - onset, 2000u + 256u);

    const Sound &stereo = runs[1];
    EXPECT_NEAR(out.peak(0, stereo), half, 2.0);
    EXPECT_LT(out.rms(1, stereo.start, stereo.end), 0.01 * out.rms(0, stereo.start, stereo.end));

    const Sound &both = runs[2];
    EXPECT_NEAR(out.peak(0, both), 2.0 * half, 4.0);
    EXPECT_NEAR(out.peak(1, both), 2.0 * half, 4.0);

    const Sound &full = runs[3];
    EXPECT_NEAR(out.peak(0, full), 20000.0, 2.0);
    EXPECT_NEAR(out.peak(1, full), 20000.0, 2.0);
}

TEST_F(DiskTest, MusicKeepsItsSidesAndRunsFromOneTrackIntoTheNext)
{
    root.copyMusic("left_only.mp3", "a.mp3");
    root.copyMusic("mono_44k.mp3", "b.mp3");
    // The disk output's clock at a seventeenth of real time: the next track is opened
    // through the main thread and a worker, which a busy machine may run late.
    const QByteArray delay = qgetenv("SDL_DISKAUDIODELAY");
    qputenv("SDL_DISKAUDIODELAY", "100");
    startManager();
    if (delay.isNull())
        qunsetenv("SDL_DISKAUDIODELAY");
    else
        qputenv("SDL_DISKAUDIODELAY", delay);
    QSignalSpy playing(manager, &SoundManager::musicPlaying);
    manager->playMusic();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 3; }));
    ASSERT_TRUE(waitBlocks(40));
    const std::vector<int16_t> values = finish();
    const DiskOutput out(values);

    size_t a = 0;
    while (a < out.frames() && out.silent(a))
        ++a;
    size_t b = a;
    while (b < out.frames() && std::abs(out.right(b)) < 50)
        ++b;
    ASSERT_LT(b, out.frames());
    // Left only: the right side carries nothing of it.
    EXPECT_GT(out.rms(0, a + 4410, a + 39690), 3000.0);
    EXPECT_LT(out.rms(1, a + 4410, a + 39690), 0.01 * out.rms(0, a + 4410, a + 39690));

    size_t gap = 0;
    size_t longest = 0;
    for (size_t f = a + 22050; f < b; ++f) {
        gap = out.silent(f) ? gap + 1 : 0;
        longest = std::max(longest, gap);
    }
    std::printf("silent frames between the tracks: %zu\n", longest);
    EXPECT_LE(longest, 1024u);

    // A mono track is weighted 127 to the left and 128 to the right, also after a stereo one.
    const double ratio = out.rms(0, b + 4410, b + 39690) / out.rms(1, b + 4410, b + 39690);
    EXPECT_NEAR(ratio, 127.0 / 128.0, 0.005 * 127.0 / 128.0);
    EXPECT_EQ(out.repeatedBlock(), -1);
}

TEST_F(DiskTest, RestartedMusicComesBackAtTheStoredVolumeAfterTheRings)
{
    root.copyMusic("left_only.mp3", "a.mp3");
    root.copyMusic("mono_44k.mp3", "b.mp3");
    startManager();
    QSignalSpy playing(manager, &SoundManager::musicPlaying);
    int playedAtPlay = -1;
    QObject::connect(manager, &SoundManager::musicPlaying, [&] {
        if (playing.count() == 2)
            playedAtPlay = manager->device()->blocksPlayed();
    });
    manager->playMusic();
    ASSERT_TRUE(waitFor([&] { return playing.count() == 1; }));
    ASSERT_TRUE(waitBlocks(60));
    manager->setVolumeMusic(0.2f);
    manager->restartMusic(50);
    ASSERT_TRUE(waitFor([&] { return playing.count() == 2; }));
    ASSERT_TRUE(waitBlocks(100));
    const std::vector<int16_t> values = finish();
    const DiskOutput out(values);

    // The second announcement came right after its play.
    ASSERT_GT(playedAtPlay, 0);
    size_t onset = size_t(playedAtPlay) * 256;
    while (onset < out.frames() && out.right(onset) == 0)
        ++onset;
    const double blocks = double(onset) / 256.0 - playedAtPlay;
    std::printf("restarted track heard %.1f blocks after its play\n", blocks);
    // Never before the device's 16 blocks and about 16 of the stream's own have gone
    // round; how much later depends on the machine's load, so it is only reported.
    EXPECT_GE(blocks, 16 + 13);

    const QByteArray file = readWhole(fixturePath("mono_44k.mp3"));
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(file.constData(), file.size()));
    std::vector<int16_t> decoded;
    int16_t *frame = nullptr;
    for (int n; (n = decoder.decodeFrame(frame)) > 0;)
        decoded.insert(decoded.end(), frame, frame + n);
    double sum = 0.0;
    for (size_t f = 8820; f < 26460; ++f)
        sum += double(decoded[f]) * decoded[f];
    const double source = std::sqrt(sum / (26460 - 8820));
    EXPECT_NEAR(out.rms(1, onset + 8820, onset + 26460), source * 102.0 / 255.0, source * 0.02);
}
