// Music: tags, decoding on libmpg123, and the stream player feeding its channels.
#include "AudioFiles.h"
#include "ManualDevice.h"

#include "audio/AudioMixer.h"
#include "audio/MixerChannel.h"
#include "audio/Mp3Decoder.h"
#include "audio/StreamPlayer.h"
#include "audio/TrackInfo.h"

#include "tools/soundwriter/Id3Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// Checks music in three layers: the tag reader on tags built in memory, the decoder on fixture
// files, and the stream player feeding mixer channels. The stream tests share a fixture that loads
// a file, hands it to the player and moves a hand-driven device on with playBlocks. They then read
// either the fields of the mixer's channels or the samples the device has collected, which are
// interleaved left and right. Times in those samples are counted in blocks of 256 frames.
std::string text(const String &s)
{
    // A field that was never set may have null data, which std::string must not be built from; it
    // compares as empty instead.
    return s.data() ? s.data() : "";
}

QByteArray tagged(const Id3Writer &tag, const QByteArray &after = QByteArray())
{
    const std::vector<uint8_t> bytes = tag.bytes();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())) + after;
}

// Decodes the whole file; the last result is what ended it.
struct Decoded
{
    bool opened = false;
    int rate = 0;
    int channels = 0;
    long long frames = 0;
    int last = 0;
};

// decodeFrame counts values over all channels, so each result is divided by the channel count:
// 2304 stereo values add 1152 frames. A refused file returns early with every number still zero,
// which is what the random.mp3 row expects.
Decoded decodeAll(const QByteArray &bytes)
{
    Decoded out;
    Mp3Decoder decoder;
    out.opened = decoder.open(bytes.constData(), bytes.size());
    if (!out.opened)
        return out;
    out.rate = decoder.sampleRate();
    out.channels = decoder.channels();
    int16_t *values = nullptr;
    while ((out.last = decoder.decodeFrame(values)) > 0)
        out.frames += out.last / out.channels;
    return out;
}

// Root mean square of one side, 0 for left and 1 for right, over interleaved frames. toFrame is
// exclusive and must be greater than fromFrame, or the division is by zero; values must hold at
// least 2 * toFrame entries.
double rms(const std::vector<int16_t> &values, int side, size_t fromFrame, size_t toFrame)
{
    double sum = 0.0;
    for (size_t f = fromFrame; f < toFrame; ++f)
        sum += double(values[2 * f + side]) * values[2 * f + side];
    return std::sqrt(sum / double(toFrame - fromFrame));
}
}

TEST(TrackInfoTag, ReadsTheTextFramesItKnows)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *artist;
        const char *album;
        const char *title;
    };
    Id3Writer plain;
    plain.addText("TPE1", "Artist");
    plain.addText("TALB", "Album");
    plain.addText("TIT2", "Title");
    Id3Writer both;
    both.addText("TPE1", "First");
    both.addText("TPE2", "Second");
    Id3Writer wide;
    wide.addUtf16("TIT2", "Wide");
    Id3Writer stop;
    stop.addText("TIT2", "Kept");
    stop.addText("APIC", std::string(300, 'x'));
    stop.addText("TPE1", "Lost");
    Id3Writer other;
    other.addText("COMM", "ignored");
    other.addText("TALB", "After");
    QByteArray extended = tagged(plain);
    // Byte 5 of the tag header holds the flags, and 0x40 announces an extended header. The four
    // zero bytes inserted at offset 10 are that header's size field, so the text frames begin four
    // bytes later than usual.
    extended[5] = char(0x40);
    extended.insert(10, QByteArray(4, '\0'));
    // The cut row keeps 42 bytes: the 10-byte tag header, 11 + 7 for the whole artist frame, then
    // 11 + 3, which stops three letters into the album. Only the artist may come back, not a
    // shortened album.
    const Case cases[] = {
        {"plain", tagged(plain), "Artist", "Album", "Title"},
        {"TPE2 after TPE1", tagged(both), "Second", "", ""},
        {"UTF-16 title", tagged(wide), "", "", "Wide"},
        {"frame over 255 ends the tag", tagged(stop), "", "", "Kept"},
        {"other frames passed over", tagged(other), "", "After", ""},
        {"extended header", extended, "Artist", "Album", "Title"},
        {"cut inside a frame", tagged(plain).left(10 + 11 + 7 + 11 + 3), "Artist", "", ""},
        {"no tag", QByteArray("\xff\xfb\x90\x64 not a tag"), "", "", ""},
        {"shorter than a header", QByteArray("ID3"), "", "", ""},
    };
    for (const Case &c : cases) {
        TrackInfo info;
        info.readTag(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(text(info.artist), c.artist) << c.what;
        EXPECT_EQ(text(info.album), c.album) << c.what;
        EXPECT_EQ(text(info.title), c.title) << c.what;
    }
}

TEST(TrackInfoTag, WideTextOfAnEvenFrameEndsInsideTheFrame)
{
    // Encoding, mark, "AB" in two units: 7 bytes; the frame size is even (8) with one pad byte.
    QByteArray bytes("ID3\x03\x00\x00\x00\x00\x00\x12", 10);
    bytes += QByteArray("TIT2\x00\x00\x00\x08\x00\x00", 10);
    // The eight bytes are the encoding, two for the mark, A and B with their zero high bytes, and
    // a lone C. The last unit has no high byte inside the array, yet C is expected in the title.
    // The literal is split because a hex escape would otherwise swallow the letters A, B and C as
    // further digits, and the length is given because of the zeros inside.
    bytes += QByteArray("\x01\xff\xfe" "A\x00" "B\x00" "C", 8);
    TrackInfo info;
    info.readTag(bytes.constData(), bytes.size());
    EXPECT_EQ(text(info.title), "ABC");
}

TEST(Mp3Decoding, FixturesDecodeAtTheirRatesAndLengths)
{
    struct Case { const char *fixture; bool opens; int rate; int channels; long long minFrames; long long maxFrames; };
    const Case cases[] = {
        // Gapless trimming gives back the encoder's input exactly.
        {"left_only.mp3", true, 44100, 2, 44100, 44100},
        {"mono_44k.mp3", true, 44100, 1, 44100, 44100},
        {"mono_48k.mp3", true, 48000, 1, 48000, 48000},
        {"truncated.mp3", true, 44100, 2, 1000, 20000},
        // The second half at 48 kHz ends the track where the rate changes.
        {"rate_change.mp3", true, 44100, 1, 40000, 46000},
        {"random.mp3", false, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const Decoded d = decodeAll(readWhole(fixturePath(c.fixture)));
        EXPECT_EQ(d.opened, c.opens) << c.fixture;
        EXPECT_EQ(d.rate, c.rate) << c.fixture;
        EXPECT_EQ(d.channels, c.channels) << c.fixture;
        EXPECT_GE(d.frames, c.minFrames) << c.fixture;
        EXPECT_LE(d.frames, c.maxFrames) << c.fixture;
        EXPECT_LE(d.last, 0) << c.fixture;
    }
    // FormatChanged must not be positive, or the loop in decodeAll would take it for a number of
    // values and go on.
    EXPECT_EQ(decodeAll(readWhole(fixturePath("rate_change.mp3"))).last, Mp3Decoder::FormatChanged);
}

// One decoder opens both files in turn, so the second group of checks also shows that a new tag
// replaces the old one: the artist goes from "Second" to "Someone". Closing empties the title
// again.
TEST(Mp3Decoding, TagsOfTheFixturesFillTheTrackInfo)
{
    Mp3Decoder decoder;
    const QByteArray artists = readWhole(fixturePath("artists.mp3"));
    ASSERT_TRUE(decoder.open(artists.constData(), artists.size()));
    EXPECT_EQ(text(decoder.trackInfo().artist), "Second");
    EXPECT_EQ(text(decoder.trackInfo().album), "Album");
    const QByteArray wide = readWhole(fixturePath("utf16_title.mp3"));
    ASSERT_TRUE(decoder.open(wide.constData(), wide.size()));
    EXPECT_EQ(text(decoder.trackInfo().title), "Wide Title");
    EXPECT_EQ(text(decoder.trackInfo().artist), "Someone");
    decoder.close();
    EXPECT_EQ(text(decoder.trackInfo().title), "");
}

// A frame is decoded before the refused open, so the stream is already under way when it happens.
// The rate and the next frame must still come from the first file, whose bytes stay alive in a
// local to the end.
TEST(Mp3Decoding, FailedOpenKeepsTheStreamBefore)
{
    const QByteArray good = readWhole(fixturePath("mono_44k.mp3"));
    const QByteArray bad = readWhole(fixturePath("random.mp3"));
    Mp3Decoder decoder;
    ASSERT_TRUE(decoder.open(good.constData(), good.size()));
    int16_t *values = nullptr;
    ASSERT_GT(decoder.decodeFrame(values), 0);
    EXPECT_FALSE(decoder.open(bad.constData(), bad.size()));
    EXPECT_EQ(decoder.sampleRate(), 44100);
    EXPECT_GT(decoder.decodeFrame(values), 0);
}

// Members are destroyed in reverse order: the device first, then the player it draws from, then
// the bytes the player was given. Moving bytes below player would free the music data while the
// player still exists.
class StreamTest : public ::testing::Test
{
protected:
    StreamTest() { manual.device().addSource(&player); }

    bool play(const char *fixture)
    {
        // Each file's bytes are kept until the test ends, as an earlier track may still be playing
        // when the next is loaded. Growth of the vector moves only the QByteArray handles; the
        // character data behind them stays where it is.
        bytes.push_back(readWhole(fixturePath(fixture)));
        return player.play(bytes.back().constData(), bytes.back().size());
    }

    MixerChannel *channel(int index) { return AudioMixer::instance()->channel(index); }

    std::vector<QByteArray> bytes;
    StreamPlayer player;
    ManualDevice manual;
};

// Stereo uses one channel for each side at 0.8 * 255 = 204. The mono values fit a full volume
// split into 127 and 128, scaled and cut to whole numbers: 0.8 gives 101.6 and 102.4, so 101 and
// 102; 0.5 gives 63 and 64. Channel 1 stays in the mixer after the mono track starts, but at
// volume 0, and a later volume change must not wake it.
TEST_F(StreamTest, StereoSidesGoOneWayEachAndMonoSplitsAfterStereoToo)
{
    player.setVolume(0.8f);
    ASSERT_TRUE(play("left_only.mp3"));
    ASSERT_EQ(AudioMixer::instance()->channelCount(), 2);
    EXPECT_EQ(channel(0)->leftVolume, 204);
    EXPECT_EQ(channel(0)->rightVolume, 0);
    EXPECT_EQ(channel(1)->leftVolume, 0);
    EXPECT_EQ(channel(1)->rightVolume, 204);
    ASSERT_TRUE(play("mono_44k.mp3"));
    EXPECT_EQ(player.channelCount(), 1);
    EXPECT_EQ(channel(0)->leftVolume, 101);
    EXPECT_EQ(channel(0)->rightVolume, 102);
    EXPECT_EQ(channel(1)->leftVolume, 0);
    EXPECT_EQ(channel(1)->rightVolume, 0);
    player.setVolume(0.5f);
    EXPECT_EQ(channel(0)->leftVolume, 63);
    EXPECT_EQ(channel(0)->rightVolume, 64);
    EXPECT_EQ(channel(1)->rightVolume, 0);
}

TEST_F(StreamTest, AVolumeBeyondZeroToOneReachesTheChannelsWithinIt)
{
    ASSERT_TRUE(play("left_only.mp3"));
    // Finite values are held within 0 to 1, so 1.5 gives 255 and -3 gives 0. Infinity and NaN both
    // expect silence, so positive infinity is not treated like 1e38. Converting a float outside an
    // integer's range is undefined in C++, so the limit has to come before the conversion.
    const struct {
        float volume;
        int full;
    } cases[] = {{1e38f, 255}, {1.5f, 255}, {-3.0f, 0}, {-1e38f, 0},
                 {std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto &c : cases) {
        player.setVolume(c.volume);
        EXPECT_EQ(channel(0)->leftVolume, c.full) << c.volume;
        EXPECT_EQ(channel(1)->rightVolume, c.full) << c.volume;
    }
}

TEST_F(StreamTest, LeftOnlyTrackIsHeardOnTheLeftOnly)
{
    ASSERT_TRUE(play("left_only.mp3"));
    // Heard after the device's ring and the stream's own blocks have gone round once.
    manual.playBlocks(16 + 16 + 64);
    const std::vector<int16_t> &out = manual.output().played();
    // Sound is expected after 16 + 16 = 32 blocks. The loudness window starts two blocks later, at
    // 34, and the silence check stops two blocks earlier, at 30, so neither depends on the exact
    // block of the start.
    const double left = rms(out, 0, 34 * 256, 96 * 256);
    const double right = rms(out, 1, 34 * 256, 96 * 256);
    EXPECT_GT(left, 3000.0);
    EXPECT_LT(right, left * 0.01);
    EXPECT_EQ(rms(out, 0, 0, 30 * 256), 0.0);
}

TEST_F(StreamTest, FortyEightKilohertzAfterFortyFourPlaysAtItsOwnSpeed)
{
    ASSERT_TRUE(play("mono_44k.mp3"));
    manual.playBlocks(20);
    ASSERT_TRUE(play("mono_48k.mp3"));
    EXPECT_EQ(channel(0)->rate, 48000);
    // The step is a 32.32 fixed-point number of source frames per output frame, here about 1.088.
    // The 64-bit cast comes before the shift because 48000 << 32 does not fit in 32 bits.
    EXPECT_EQ(channel(0)->step, int64_t((uint64_t(48000) << 32) / 44100));
    manual.playBlocks(130);
    // A 330 Hz tone at 48 kHz, read at its own speed, crosses zero 660 times a second.
    const std::vector<int16_t> &out = manual.output().played();
    // The second track starts after 20 blocks and is heard about 32 later, so block 60 lies well
    // inside it. Half a second of output should hold 330 crossings; with a step of exactly one
    // there would be about 303, outside the tolerance of 6.
    const size_t from = 60 * 256;
    const size_t to = from + 44100 / 2;
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f)
        crossings += (out[2 * f - 2] < 0) != (out[2 * f] < 0);
    EXPECT_NEAR(crossings, 330, 6);
}

TEST_F(StreamTest, MutedBeforeTheFirstTrackStaysSilentUntilUnmuted)
{
    EXPECT_TRUE(player.toggleMute());
    ASSERT_TRUE(play("left_only.mp3"));
    EXPECT_TRUE(channel(0)->paused);
    EXPECT_TRUE(channel(1)->paused);
    manual.playBlocks(20);
    // A paused channel does not advance, so the track starts from its beginning when unmuted.
    // Equal positions at the end show that both sides started together.
    EXPECT_EQ(channel(0)->position, 0);
    EXPECT_FALSE(player.toggleMute());
    EXPECT_FALSE(channel(0)->paused);
    EXPECT_FALSE(channel(1)->paused);
    manual.playBlocks(4);
    EXPECT_GT(channel(0)->position, 0);
    EXPECT_EQ(channel(0)->position, channel(1)->position);
}

// The mono track sounds on channel 0 alone, but channel 1 must be paused and resumed with it;
// otherwise the positions of the two would drift apart.
TEST_F(StreamTest, MuteReachesTheSideAMonoTrackLeftUnused)
{
    ASSERT_TRUE(play("left_only.mp3"));
    ASSERT_TRUE(play("mono_44k.mp3"));
    EXPECT_TRUE(player.toggleMute());
    EXPECT_TRUE(channel(1)->paused);
    EXPECT_FALSE(player.toggleMute());
    EXPECT_FALSE(channel(1)->paused);
}

TEST_F(StreamTest, StopSilencesAndTheNextTrackIsHeardSixteenBlocksAfterItsPlay)
{
    ASSERT_TRUE(play("left_only.mp3"));
    manual.playBlocks(40);
    player.stop();
    EXPECT_EQ(channel(0)->leftVolume, 0);
    manual.playBlocks(20);
    ASSERT_TRUE(play("left_only.mp3"));
    const size_t played = manual.output().played().size() / 2;
    manual.playBlocks(40);
    const std::vector<int16_t> &out = manual.output().played();
    size_t first = played;
    // If nothing is heard, the scan stops at the end of the output, 40 blocks after the play, and
    // the upper limit of 33 blocks fails. Leftover sound from the stopped track would end it too
    // early and fail the lower one.
    while (first < out.size() / 2 && out[2 * first] == 0)
        ++first;
    // The device's 16 blocks, then about 16 of the stream's own.
    EXPECT_GE(first, played + (16 + 14) * 256);
    EXPECT_LE(first, played + (16 + 17) * 256);
}

TEST_F(StreamTest, UpdateBeforeAnyTrackAndFailedPlaysChangeNothing)
{
    manual.playBlocks(3);
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 0);
    EXPECT_FALSE(play("random.mp3"));
    EXPECT_EQ(AudioMixer::instance()->channelCount(), 0);
    ASSERT_TRUE(play("left_only.mp3"));
    manual.playBlocks(30);
    EXPECT_FALSE(play("random.mp3"));
    // The track before plays on.
    manual.playBlocks(20);
    const std::vector<int16_t> &out = manual.output().played();
    // The last 2560 frames are ten blocks, all of them played after the refused file, so sound
    // here must come from the track that was already running.
    EXPECT_GT(rms(out, 0, out.size() / 2 - 2560, out.size() / 2), 3000.0);
}

TEST_F(StreamTest, TrackEndsOnceWithFinishedAndThenFeedsSilence)
{
    int finished = 0;
    QObject::connect(&player, &StreamPlayer::finished, [&] { ++finished; });
    ASSERT_TRUE(play("truncated.mp3"));
    // 140 blocks are 35840 frames. The truncated file holds at most 20000, and about 32 blocks or
    // 8192 frames pass before it is heard, so the track is over well before the last eight blocks,
    // which must be silent.
    manual.playBlocks(140);
    EXPECT_EQ(finished, 1);
    const std::vector<int16_t> &out = manual.output().played();
    const size_t frames = out.size() / 2;
    EXPECT_EQ(rms(out, 0, frames - 8 * 256, frames), 0.0);
    EXPECT_GT(rms(out, 0, 40 * 256, 44 * 256), 3000.0);
}
