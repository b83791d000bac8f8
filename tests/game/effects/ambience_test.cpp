// The castle's snow, the space level's sky and planet as CPU models.
#include "FakeClock.h"
#include "RecordingDevice.h"

#include "game/effects/EarthPlanet.h"
#include "game/effects/SnowParticles.h"
#include "game/effects/Starfield.h"
#include "server/common/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A flake falls from 1..2 to the ground in well under 1000 frame units.
constexpr float FallStep = 10.0f;

// Adds the visible flags as 0 or 1 over the whole pool, shown and hidden alike.
int visibleFlakes(const SnowParticles &snow)
{
    int n = 0;
    for (int i = 0; i < SnowParticles::Count; ++i)
        n += snow.flake(i).visible;
    return n;
}

// The snow is built with the fixture, before SetUp seeds the generator, so the seed governs only
// the random numbers drawn later, during updates.
class Snow : public ::testing::Test
{
protected:
    void SetUp() override { Random::seed(77); }
    std::unique_ptr<SnowParticles> snow = std::make_unique<SnowParticles>();
};

TEST_F(Snow, NewFlakesWaitHiddenAtTheOrigin)
{
    for (int i : {0, 999, SnowParticles::Count - 1}) {
        const SnowFlake &flake = snow->flake(i);
        EXPECT_FALSE(flake.visible);
        EXPECT_EQ(flake.size, 1.0f);
        EXPECT_EQ(flake.speed, 1.0f);
        EXPECT_EQ(flake.position.z, 0.0f);
    }
}

// A flake that reaches the ground respawns in the box; it shows only when the
// clock has passed 5000 ms at its respawn.
TEST_F(Snow, RespawnsShowOnlyAfterFiveSeconds)
{
    // The limit is exclusive: a respawn at 5000 ms stays hidden and one at 5001 ms shows.
    const struct
    {
        qint64 ms;
        bool visible;
    } cases[] = {{0, false}, {1000, false}, {4999, false}, {5000, false}, {5001, true}, {60000, true}};
    for (const auto &c : cases) {
        snow->reset();
        // Just below the ground, so the next update must respawn this flake.
        snow->flake(7).position = Vector(0.5f, 0.5f, -0.01f);
        snow->update(1.0f, c.ms);
        const SnowFlake &flake = snow->flake(7);
        EXPECT_EQ(flake.visible, c.visible) << c.ms << " ms";
        // Respawns land at a height of 1 to 2. The bounds here and for x leave a little room,
        // since one step moves a flake by up to about 0.003.
        EXPECT_GE(flake.position.z, 0.99f) << c.ms << " ms";
        EXPECT_LE(flake.position.z, 2.0f) << c.ms << " ms";
        EXPECT_GE(flake.position.x, -0.21f);
        EXPECT_LE(flake.position.x, 1.21f);
        EXPECT_GE(flake.size, 30.0f);
        EXPECT_LE(flake.size, 50.0f);
        EXPECT_GE(flake.speed, 0.8f);
        EXPECT_LE(flake.speed, 1.0f);
    }
}

TEST_F(Snow, AResetHidesEveryFlakeWhileAllKeepFalling)
{
    // Each step drops a flake by at least 0.024, so even a fall from 2 takes about 84 of the 400
    // frames. Every flake respawns, and with the clock past 5000 ms it becomes visible.
    for (int frame = 0; frame < 400; ++frame)
        snow->update(FallStep, 6000 + frame);
    ASSERT_GT(visibleFlakes(*snow), 1000);
    snow->reset();
    EXPECT_EQ(visibleFlakes(*snow), 0);
    // Filled with ones so that the zeros afterwards prove that fillRecords clears the buffer even
    // when it packs nothing.
    std::vector<float> records(SnowParticles::Count * SnowParticles::RecordFloats, 1.0f);
    EXPECT_EQ(snow->fillRecords(records.data()), 0);
    for (float value : records)
        ASSERT_EQ(value, 0.0f);
    const float before = snow->flake(3).position.z;
    // Hidden flakes must go on falling. The clock is back at 10 ms, so those that respawn now stay
    // hidden.
    snow->update(FallStep, 10);
    EXPECT_LT(snow->flake(3).position.z, before);
}

TEST_F(Snow, VisibleFlakesArePackedAtTheFrontOfTheBuffer)
{
    std::vector<float> records(SnowParticles::Count * SnowParticles::RecordFloats, -1.0f);
    for (int i = 0; i < SnowParticles::Count; ++i) {
        SnowFlake &flake = snow->flake(i);
        flake.visible = true;
        // The x value carries the flake's index, which lets the checks below tell which flake
        // ended up in which record.
        flake.position = Vector(float(i), 1.0f, 2.0f);
        flake.size = 30.0f + float(i % 20);
    }
    EXPECT_EQ(snow->fillRecords(records.data()), SnowParticles::Count);
    for (int i = 0; i < SnowParticles::Count; ++i) {
        ASSERT_EQ(records[size_t(i) * 4], float(i));
        ASSERT_NE(records[size_t(i) * 4 + 3], 0.0f) << "record " << i;
    }
    snow->flake(0).visible = false;
    snow->flake(5).visible = false;
    EXPECT_EQ(snow->fillRecords(records.data()), SnowParticles::Count - 2);
    // Without flakes 0 and 5 the records hold 1, 2, 3, 4, 6 and so on, so record 0 is flake 1 and
    // record 4 is flake 6.
    EXPECT_EQ(records[0], 1.0f);
    EXPECT_EQ(records[4 * 4], 6.0f);
    // The two records freed at the end still held flakes from the first fill and must be zeroed,
    // not left as they were.
    for (int k = (SnowParticles::Count - 2) * 4; k < SnowParticles::Count * 4; ++k)
        ASSERT_EQ(records[size_t(k)], 0.0f);
}

TEST_F(Snow, TheWindTurnsSlowlyWithTheClock)
{
    // A steady wind of 0.5 in x carries a small circle of radius 0.004 in x and y. At time 0 the
    // circle adds only to y, after a quarter turn only to x, giving 0.504.
    const Vector start = SnowParticles::windAt(0);
    EXPECT_FLOAT_EQ(start.x, 0.5f);
    EXPECT_FLOAT_EQ(start.y, 0.004f);
    EXPECT_FLOAT_EQ(start.z, -1.0f);
    // A quarter turn takes 15708 ms.
    const Vector later = SnowParticles::windAt(15708);
    EXPECT_NEAR(later.x, 0.504f, 1e-5f);
    EXPECT_NEAR(later.y, 0.0f, 1e-5f);
    snow->update(1.0f, 15708);
    EXPECT_NEAR(snow->wind().x, 0.504f, 1e-5f);
}

TEST_F(Snow, AFlakeMovesByTheWindTimesItsSpeedAndTheStep)
{
    SnowFlake &flake = snow->flake(11);
    flake.position = Vector(0.5f, 0.5f, 1.5f);
    flake.speed = 0.9f;
    snow->update(2.0f, 0);
    // One frame unit counts as 0.003, so a step of 2 gives 0.006. With speed 0.9 the flake drifts
    // by 0.5 * 0.9 * 0.006 = 0.0027 in x and falls by 0.0054.
    EXPECT_NEAR(flake.position.x, 0.5f + 0.5f * 0.9f * 0.006f, 1e-6f);
    EXPECT_NEAR(flake.position.y, 0.5f + 0.004f * 0.9f * 0.006f, 1e-6f);
    EXPECT_NEAR(flake.position.z, 1.5f - 0.9f * 0.006f, 1e-6f);
}

// The clock runs from construction, so the first updates read a small time
// rather than whatever an unstarted clock holds.
TEST_F(Snow, TheClockRunsFromConstruction)
{
    snow->update(1.0f);
    // The tolerance allows the clock about 250 ms, since the circle's share of x grows with the
    // elapsed time.
    EXPECT_NEAR(snow->wind().x, 0.5f, 1e-4f);
    EXPECT_EQ(visibleFlakes(*snow), 0);
}

TEST(SnowSize, TheWindowGivesFactorOne)
{
    EXPECT_EQ(SnowParticles::sizeFactor(), 1.0f);
}

TEST(StarfieldDrift, OneTextureWidthEvery500Seconds)
{
    EXPECT_FLOAT_EQ(Starfield::offsetAt(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Starfield::offsetAt(250.0f), 0.5f);
    // The offset reaches 1 and is not wrapped back to 0.
    EXPECT_FLOAT_EQ(Starfield::offsetAt(500.0f), 1.0f);
}

TEST(Earth, BuffersHoldTheWholeSphereOnce)
{
    // Declared before the planet, so it is there to record the buffers and outlives the planet
    // that created them.
    RecordingDevice device;
    EarthPlanet planet;
    const auto &vertices = device.buffers.at(planet.vertexBuffer());
    const auto &indices = device.buffers.at(planet.indexBuffer());
    // 129 rings of 257 vertices with 8 floats each make 33153 * 32 = 1060896 bytes. The 128 by 256
    // cells need 6 indices each, which is 196608 indices of 2 bytes.
    EXPECT_EQ(vertices.bytes.size(), 1060896u);
    EXPECT_FALSE(vertices.dynamic);
    EXPECT_EQ(indices.bytes.size(), 393216u);
    EXPECT_TRUE(indices.index);
    EXPECT_EQ(planet.indexCount(), 196608);
    std::vector<float> expected = EarthPlanet::sphereVertices();
    ASSERT_EQ(expected.size() * 4, vertices.bytes.size());
    EXPECT_EQ(std::memcmp(expected.data(), vertices.bytes.data(), vertices.bytes.size()), 0);
    // The normal map is the planet's own texture, not the pool's.
    EXPECT_NE(planet.normalMapTexture(), 0u);
}

TEST(Earth, PolesKeepATinyRingAndEveryVertexItsTangent)
{
    const std::vector<float> v = EarthPlanet::sphereVertices();
    // A ring has 257 vertices for 256 cells, because the seam is stored twice, with u at 0 and at
    // 1. The 8 floats are position, tangent and texture coordinates.
    const auto vertex = [&](int i, int j) { return &v[(size_t(i) * 257 + j) * 8]; };
    const struct
    {
        int ring;
        float y;
        float radius;
    } cases[] = {{0, 1.0f, 0.0001f}, {64, 0.0f, 1.0f}, {128, -1.0f, 0.0001f}};
    for (const auto &c : cases) {
        for (int j : {0, 64, 200, 256}) {
            const float *p = vertex(c.ring, j);
            EXPECT_NEAR(p[1], c.y, 1e-6f) << "ring " << c.ring;
            EXPECT_NEAR(std::hypot(p[0], p[2]), c.radius, 1e-6f) << "ring " << c.ring << " column " << j;
            EXPECT_NEAR(std::sqrt(p[3] * p[3] + p[4] * p[4] + p[5] * p[5]), 1.0f, 1e-5f);
            // The tangent is level with the ring and at right angles to the radius. At the poles
            // this can still be checked because the ring keeps a radius of 0.0001.
            EXPECT_NEAR(p[3] * p[0] + p[5] * p[2], 0.0f, 1e-5f) << "tangent across the meridian";
            EXPECT_FLOAT_EQ(p[6], float(j) / 256);
            EXPECT_FLOAT_EQ(p[7], float(c.ring) / 128);
        }
    }
}

TEST(Earth, TwoTrianglesPerCellOfTheGrid)
{
    const std::vector<unsigned short> indices = EarthPlanet::sphereIndices();
    ASSERT_EQ(indices.size(), 196608u);
    const struct
    {
        int ring;
        int column;
    } cells[] = {{0, 0}, {5, 17}, {127, 255}};
    for (const auto &cell : cells) {
        // Vertices advance by 257 per ring but cells by 256, so the two offsets differ. Cell 5, 17
        // starts at vertex 1302, and its indices start at 1297 * 6 = 7782.
        const int a = cell.ring * 257 + cell.column;
        const size_t at = (size_t(cell.ring) * 256 + cell.column) * 6;
        // The cell is split along the diagonal from a + 1 to a + 257, and both triangles run round
        // in the same direction.
        const unsigned short expected[6] = {(unsigned short)a, (unsigned short)(a + 1), (unsigned short)(a + 257),
                                            (unsigned short)(a + 1), (unsigned short)(a + 258),
                                            (unsigned short)(a + 257)};
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(indices[at + k], expected[k]) << "cell " << cell.ring << "/" << cell.column;
    }
    // The last vertex is 33152, which still fits in a 16-bit index; a finer grid must stay below
    // 65536 vertices.
    EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), 129 * 257 - 1);
}

} // namespace
