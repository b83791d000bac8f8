// The generated sound assets: every effect the sound manager loads, and the music.
#include "AudioFiles.h"

#include "audio/AudioSample.h"
#include "audio/Mp3Decoder.h"
#include "audio/SoundEffect.h"

#include "engine/core/FileStream.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cstdlib>
#include <set>

namespace {
// The upper bound on the stereo count further down is the literal 25, the number of names in this
// list. A name added here has to raise that bound too, or the check for at least one mono effect
// changes its meaning.
const char *const Effects[] = {"bomb", "extra", "killed", "start", "draw", "win", "countdown_1", "countdown_2",
    "countdown_3", "mouse_over", "mouse_click", "player_joined", "player_left", "error", "info", "kick", "hurry_up",
    "message_sent", "message_received", "bounce", "shake", "extra_revealed", "extra_mushroom", "extra_invisible",
    "extra_invulnerable"};

// Building a std::string from a null pointer is undefined, so a tag without data is turned into an
// empty string first.
std::string text(const String &s)
{
    return s.data() ? s.data() : "";
}
}

TEST(SoundAssets, EveryEffectIsShortQuietAndItsOwn)
{
    std::set<QByteArray> contents;
    int stereo = 0;
    for (const char *name : Effects) {
        const QString path = assetPath("sfx/") + name + ".wav";
        const QByteArray bytes = readWhole(path);
        ASSERT_FALSE(bytes.isEmpty()) << name;
        // Skipping the 44 header bytes compares only the frames. The set refuses a duplicate, so
        // second is false as soon as two effects carry the same sound.
        EXPECT_TRUE(contents.insert(bytes.mid(44)).second) << name << " sounds like another effect";
        FileStream stream;
        ASSERT_TRUE(stream.open(path.toLocal8Bit().constData())) << name;
        SoundEffect effect;
        ASSERT_TRUE(effect.loadWav(&stream)) << name;
        // Nothing but the canonical header stands before the frames.
        EXPECT_EQ(bytes.size(), 44 + effect.sample(0)->length * effect.sampleCount() * 2) << name;
        // The comparison counts as 1 or 0, so this adds one for each two-channel effect.
        stereo += effect.sampleCount() == 2;
        const AudioSample *first = effect.sample(0);
        EXPECT_EQ(first->rate, 44100) << name;
        // Between 2205 frames, which is 50 ms at 44100 Hz, and one full second.
        EXPECT_GE(first->length, 44100 / 20) << name;
        EXPECT_LE(first->length, 44100) << name;
        int peak = 0;
        for (int c = 0; c < effect.sampleCount(); ++c) {
            for (int i = 0; i < first->length; ++i)
                peak = std::max(peak, std::abs(int(effect.sample(c)->data[i])));
        }
        // -6 dBFS at most, and not silent.
        EXPECT_LE(peak, 16384) << name;
        EXPECT_GT(peak, 8000) << name;
    }
    // Together the two bounds demand at least one stereo and at least one mono effect among the
    // 25.
    EXPECT_GT(stereo, 0);
    EXPECT_LT(stereo, 25);
}

TEST(SoundAssets, MusicHasThreeTaggedTracksOfMinutesInTheirOwnRatesAndChannels)
{
    const QStringList files = QDir(assetPath("music")).entryList({"*.mp3"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 3);
    // Pairs of rate and channel count. Tracks in the same format collapse into one entry, and only
    // the two pairs looked up at the end are required.
    std::set<std::pair<int, int>> formats;
    for (const QString &file : files) {
        const QByteArray bytes = readWhole(assetPath("music/") + file);
        Mp3Decoder decoder;
        ASSERT_TRUE(decoder.open(bytes.constData(), bytes.size())) << file.toStdString();
        formats.insert({decoder.sampleRate(), decoder.channels()});
        EXPECT_EQ(text(decoder.trackInfo().artist), "Fuseling");
        EXPECT_EQ(text(decoder.trackInfo().album), "Fuseling Arena");
        EXPECT_FALSE(text(decoder.trackInfo().title).empty());
        long long frames = 0;
        int16_t *frame = nullptr;
        // decodeFrame() counts single values over all channels, and zero or less ends the track.
        // Dividing by the channels gives frames: 2304 stereo values are 1152 frames.
        for (int n; (n = decoder.decodeFrame(frame)) > 0;)
            frames += n / decoder.channels();
        // For example, 5292000 frames at 44100 Hz are exactly the lower limit of 120 seconds.
        const double seconds = double(frames) / decoder.sampleRate();
        EXPECT_GE(seconds, 120.0) << file.toStdString();
        EXPECT_LE(seconds, 240.0) << file.toStdString();
    }
    EXPECT_TRUE(formats.count({44100, 2}));
    EXPECT_TRUE(formats.count({48000, 1}));
}
