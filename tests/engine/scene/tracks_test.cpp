/*
 * Checks the keyframe tracks by building chunks in memory, reading them through a MemoryStream and
 * comparing the evaluated values or keys. The helpers write the key layout by hand, so the tests
 * can also produce chunks that a track would not write itself, such as ones with a wrong key
 * count. Other tests evaluate tracks that were never read, to pin what they give without keys.
 */
#include "ChunkBytes.h"
#include "MemoryStream.h"

#include "engine/scene/PosTrack.h"
#include "engine/scene/RotTrack.h"
#include "engine/scene/ScaleTrack.h"
#include "engine/scene/ValTrack.h"
#include "engine/scene/VisTrack.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

struct FrameValue
{
    int frame;
    float value;
};

// The payload is the key count, then an int frame and a float value for each key, in the order
// given.
QByteArray valueChunk(int id, const std::vector<FrameValue> &keys)
{
    return chunkBytes(id, "", [&](Stream *s) {
        s->writeInt(int(keys.size()));
        for (const FrameValue &k : keys) {
            s->writeInt(k.frame);
            s->writeFloat(k.value);
        }
    });
}

ValTrack readValues(const std::vector<FrameValue> &keys)
{
    ValTrack track;
    MemoryStream in(valueChunk(ValTrack::Type, keys));
    track.read(&in);
    return track;
}

// Keys get the frames 0, 10, 20 and so on from their index, since the rotation test looks only at
// values.
QByteArray quatChunk(const std::vector<Quat> &keys)
{
    return chunkBytes(RotTrack::Type, "Rotation", [&](Stream *s) {
        s->writeInt(int(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) {
            s->writeInt(int(i) * 10);
            keys[i].write(s);
        }
    });
}

// Compares each component, so q and -q count as different although they are the same rotation. The
// hemisphere test relies on that to see a negated key.
void expectQuat(const Quat &q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, 1e-6f);
    EXPECT_NEAR(q.y, y, 1e-6f);
    EXPECT_NEAR(q.z, z, 1e-6f);
    EXPECT_NEAR(q.w, w, 1e-6f);
}

TEST(Tracks, ValuesAreHeldOutsideTheKeysAndInterpolatedBetween)
{
    ValTrack one = readValues({{7, 3.0f}});
    for (float t : {-100.0f, 7.0f, 8.0f, 1e6f})
        EXPECT_EQ(one.evaluate(t), 3.0f) << t;

    // Between the keys the value follows the share of the way: 2.5 of 10 frames gives 0.25.
    ValTrack two = readValues({{0, 0.0f}, {10, 1.0f}});
    const struct
    {
        float t;
        float expected;
    } cases[] = {{-5, 0}, {0, 0}, {2.5f, 0.25f}, {10, 1}, {99, 1}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(two.evaluate(c.t), c.expected) << c.t;
}

TEST(Tracks, TheCursorWalksBackAndForthLikeAFreshTrack)
{
    // The values rise and fall so that a wrong segment shows. At 9 the track lies halfway between
    // 0 and 5 and gives 2.5; going back to 1 it must give 2, halfway from 0 to 4.
    const std::vector<FrameValue> keys = {{0, 0}, {2, 4}, {4, 2}, {6, 10}, {8, 0}, {10, 5}};
    ValTrack walked = readValues(keys);
    for (float t : {9.0f, 1.0f, 9.0f, 5.0f, 3.0f, 7.5f}) {
        ValTrack fresh = readValues(keys);
        EXPECT_FLOAT_EQ(walked.evaluate(t), fresh.evaluate(t)) << t;
    }
}

TEST(Tracks, EmptyTracksGiveTheirStandInValues)
{
    PosTrack position;
    const Vector p = position.evaluate(3);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    RotTrack rotation;
    expectQuat(rotation.evaluate(3), 1, 0, 0, 0);
    ScaleTrack scale;
    const Matrix m = scale.evaluate(3);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.m[i], Matrix().m[i]);
    ValTrack value;
    EXPECT_EQ(value.evaluate(3), 0.0f);
}

TEST(Tracks, NamesComeFromTheTypeUnlessGiven)
{
    EXPECT_STREQ(ValTrack().name().data(), "Value");
    EXPECT_STREQ(PosTrack().name().data(), "Position");
    EXPECT_STREQ(RotTrack().name().data(), "Rotation");
    EXPECT_STREQ(ScaleTrack().name().data(), "Scale");
    EXPECT_STREQ(VisTrack().name().data(), "Visible");
    EXPECT_STREQ(PosTrack("Colour").name().data(), "Colour");
}

TEST(Tracks, RotationsBecomeAbsoluteInOneHemisphere)
{
    const float h = std::sqrt(0.5f);
    const Quat first(0, 0, h, h);
    // The stored second key is relative: a half turn about z keeps the product
    // (its dot with the first key is 0), a larger turn has a negative dot and is
    // negated.
    const struct
    {
        const char *what;
        Quat relative;
        bool negated;
    } cases[] = {
        {"half turn", Quat(0, 0, 1, 0), false},
        {"beyond a half turn", Quat(0, 0, std::sin(1.75f), std::cos(1.75f)), true},
    };
    for (const auto &c : cases) {
        RotTrack track;
        MemoryStream in(quatChunk({first, c.relative}));
        track.read(&in);
        ASSERT_EQ(track.keyCount(), 2) << c.what;
        // With a unit first key, its dot with the product equals w of the relative key. That is 0
        // for the half turn and cos(1.75), about -0.18, for the larger one, so only the second
        // changes sign.
        const Quat product = first * c.relative;
        const Quat expected = c.negated ? -product : product;
        expectQuat(track[0].value, first.x, first.y, first.z, first.w);
        expectQuat(track[1].value, expected.x, expected.y, expected.z, expected.w);
        EXPECT_GE(first.dot(track[1].value), 0) << c.what;
    }
}

TEST(Tracks, AScaleKeyWithAnUnturnedAxisIsThePlainScale)
{
    ScaleTrack track;
    MemoryStream in(chunkBytes(ScaleTrack::Type, "", [](Stream *s) {
        s->writeInt(1);
        s->writeInt(0);
        Quat(0, 0, 0, 1).write(s);
        Vector(2, 1, 1).write(s);
    }));
    track.read(&in);
    Matrix expected;
    expected.makeScale(2, 1, 1);
    // The only key is at frame 0, so frame 5 reads its held value.
    const Matrix m = track.evaluate(5);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(m.m[i], expected.m[i]) << i;
}

TEST(Tracks, AChunkOfAnotherTrackLeavesTheTrackAsItWasAndIsSkipped)
{
    RotTrack track;
    const QByteArray bytes = chunkBytes(PosTrack::Type, "", [](Stream *s) {
        s->writeInt(1);
        s->writeInt(0);
        Vector(1, 2, 3).write(s);
    }) + QByteArray("\x07\x00\x00\x00", 4);
    // The int 7 sits right behind the chunk. Reading it at the end proves that the track skipped
    // exactly the whole chunk, neither stopping inside it nor running past it.
    MemoryStream in(bytes);
    testing::internal::CaptureStdout();
    track.read(&in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "wrong track!\n");
    EXPECT_EQ(track.keyCount(), 0);
    EXPECT_EQ(in.readInt(), 7);
}

TEST(Tracks, KeyCountsTheChunkCannotHoldLeaveTheTrackEmpty)
{
    const struct
    {
        const char *what;
        int count;
        // With a count of 3 and two keys written, the chunk is one key short, while the 64 bytes
        // behind it could easily supply the missing one.
        int keysWritten;
    } cases[] = {
        {"negative", -1, 1},
        {"one more than written", 3, 2},
        {"huge", INT_MAX, 1},
    };
    for (const auto &c : cases) {
        // Data behind the chunk must not count: the check is against the chunk.
        const QByteArray bytes = chunkBytes(ValTrack::Type, "", [&](Stream *s) {
            s->writeInt(c.count);
            for (int i = 0; i < c.keysWritten; ++i) {
                s->writeInt(i);
                s->writeFloat(1);
            }
        }) + QByteArray(64, '\x01');
        // The track starts with one key, so a count of 0 afterwards shows that a bad count also
        // drops the old keys. A chunk of the wrong type, by contrast, is skipped.
        ValTrack track = readValues({{0, 5}});
        MemoryStream in(bytes);
        track.read(&in);
        EXPECT_EQ(track.keyCount(), 0) << c.what;
        EXPECT_EQ(in.remaining(), 64) << c.what;
    }
}

TEST(Tracks, FramesFarApartInterpolateWithoutOverflow)
{
    // The distance between these frames is 4294967295, which does not fit in an int. Frame 0 lies
    // almost exactly halfway, hence 0.5.
    ValTrack track = readValues({{INT_MIN, 0.0f}, {INT_MAX, 1.0f}});
    EXPECT_NEAR(track.evaluate(0), 0.5f, 1e-6f);
}

TEST(Tracks, WriteAndReadGiveTheSameKeys)
{
    ValTrack written = readValues({{0, 1}, {5, 2}, {9, -3}});
    MemoryStream stream{QByteArray()};
    written.write(&stream);
    ValTrack again;
    again.read(&stream);
    // No bytes remain, yet atEnd is still false, so the two calls do not answer the same question.
    EXPECT_FALSE(stream.atEnd());
    EXPECT_EQ(stream.remaining(), 0);
    ASSERT_EQ(again.keyCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again[i].frame, written[i].frame);
        EXPECT_EQ(again[i].value, written[i].value);
    }
}

} // namespace
