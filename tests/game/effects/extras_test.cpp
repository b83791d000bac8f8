/*
 * Checks extras and their effects against formulas and worked values: the sway of an extra on its
 * cell, the beam of a reveal, the sparks of an explosion and the tint table. Extras and sparks
 * draw random values, so their fixtures seed Random before each test. The sway tests read the
 * drawn phase back and solve for the time at which a sine peaks, which keeps them independent of
 * the seed. Explosions take their time from the FakeClock of the fixture, which counts in seconds,
 * while sparks and extras are handed their time step or time directly.
 */
#include "FakeClock.h"

#include "engine/core/Matrix.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "game/effects/Extra.h"
#include "game/effects/ExtraExplosion.h"
#include "game/effects/ExtraReveal.h"
#include "game/effects/StarTalerTints.h"
#include "server/common/Constants.h"
#include "server/common/Random.h"

#include "tests/common/ExtraTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float Pi = 3.14159265f;

Matrix scaled(float x, float y, float z) { Matrix m; m.makeScale(x, y, z); return m; }
Matrix turned(float a) { Matrix m; m.makeRotationZ(a); return m; }
Matrix moved(float x, float y, float z) { Matrix m; m.makeTranslation(x, y, z); return m; }

void expectMatrix(const Matrix &actual, const Matrix &expected)
{
    // The tolerance allows for float rounding in products of several matrices.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4f) << "element " << i;
}

class Extras : public ::testing::Test
{
protected:
    void SetUp() override { Random::seed(2811); }
    Mesh owner{nullptr};
    // The fixture owns this geometry and deletes it in TearDown, while its owner still exists. An
    // extra must therefore hold a geometry of its own, recognised as a copy by the same serial.
    Geometry *item = new Geometry(&owner);
    void TearDown() override { delete item; }
};

TEST_F(Extras, ExtraSitsOnItsCellCentreWithItsOwnGeometryAndFrozenNode)
{
    Extra extra(Constants::ExtraFlame, item, 3, 4);
    EXPECT_EQ(extra.kind(), Constants::ExtraFlame);
    expectMatrix(extra.transformation(), moved(3.5f, -4.5f, 0));
    ASSERT_EQ(extra.geometryCount(), 1);
    EXPECT_NE(extra.geometry(0), item);
    EXPECT_EQ(extra.geometry(0)->owner(), &extra);
    EXPECT_EQ(extra.geometry(0)->serial(), item->serial());
    EXPECT_TRUE(extra.isFrozen());
    EXPECT_GE(extra.phase(), 0.0f);
    EXPECT_LT(extra.phase(), 2 * Pi);
}

TEST_F(Extras, TwoExtrasMadeTogetherSwayOutOfStep)
{
    Extra a(Constants::ExtraBomb, item, 1, 1), b(Constants::ExtraBomb, item, 1, 1);
    // Same kind, cell and moment: only the random phase can tell the two apart.
    EXPECT_NE(a.phase(), b.phase());
    a.update(100);
    b.update(100);
    EXPECT_NE(a.transformation().m[0], b.transformation().m[0]);
}

struct SwayCase
{
    const char *name;
    float turnSine; // sin(t x 0.04 + phase) aimed at
    float angle;
};

// Scale first, then the turn, then the cell: the extra turns and breathes in place.
TEST_F(Extras, ExtraTurnsByUpToPointNineAndBreathesInXAgainstZ)
{
    const SwayCase cases[] = {{"turned left", 1.0f, 0.9f}, {"turned right", -1.0f, -0.9f}};
    for (const SwayCase &c : cases) {
        SCOPED_TRACE(c.name);
        Extra extra(Constants::ExtraKick, item, 6, 5);
        // Solves sin(t x 0.04 + phase) = turnSine for t. With a phase of 2 and a sine of 1 that is
        // (1.571 - 2) / 0.04, about -10.7, so update() has to accept negative times.
        const float t = (std::asin(c.turnSine) - extra.phase()) / 0.04f;
        extra.update(t);
        const float s = std::sin(t * 0.2f + extra.phase()) * 0.2f;
        // Products apply from left to right. With the translation anywhere but last, the turn
        // would swing the extra around the origin instead of around its cell centre.
        expectMatrix(extra.transformation(), scaled(0.9f - s, 1, 0.9f + s) * turned(c.angle) * moved(6.5f, -5.5f, 0));
        EXPECT_NEAR(extra.transformation().getTranslation().x, 6.5f, 1e-4f);
        // The x axis of the extra points along the turn.
        const Vector tip = extra.transformation().transform(Vector(1, 0, 0));
        EXPECT_NEAR(std::atan2(tip.y + 5.5f, tip.x - 6.5f), c.angle, 1e-3f);
    }
    const float breath[] = {1.0f, -1.0f};
    for (float sine : breath) {
        Extra extra(Constants::ExtraKick, item, 0, 0);
        const float t = (std::asin(sine) - extra.phase()) / 0.2f;
        extra.update(t);
        // Taking away the centre of cell (0, 0) leaves the scaled and turned axis alone, so its
        // length is the scale on that axis.
        const Vector x = extra.transformation().transform(Vector(1, 0, 0)) - Vector(0.5f, -0.5f, 0);
        const Vector z = extra.transformation().transform(Vector(0, 0, 1)) - Vector(0.5f, -0.5f, 0);
        // At a sine of 1 the x axis shrinks to 0.7 while z grows to 1.1; at -1 they swap. The
        // length is taken over x and y because the turn spreads the x axis over both.
        EXPECT_NEAR(std::sqrt(x.x * x.x + x.y * x.y), 0.9f - 0.2f * sine, 1e-4f);
        EXPECT_NEAR(z.z, 0.9f + 0.2f * sine, 1e-4f);
    }
}

struct RevealCase
{
    float age;
    float lo;
    float hi;
    float height;
    float alpha;
};

TEST(ExtraReveals, BeamGrowsForFiftyUnitsThenFadesByCosineToNothingAtSeventyFive)
{
    // The beam spreads from the middle: at age 25 half the growth is done, so lo is 0.5 - 0.75 / 2
    // = 0.125 and the height 3 / 2 = 1.5. The fade is a raised cosine: halfway, at 62.5, (1 +
    // cos(pi / 2)) / 2 gives 0.5. Beyond 75 the alpha stays at zero instead of rising again.
    const RevealCase cases[] = {
        {0, 0.5f, 0.5f, 0, 1},
        {25, 0.125f, 0.875f, 1.5f, 1},
        {50, -0.25f, 1.25f, 3, 1},
        {62.5f, -0.25f, 1.25f, 3, 0.5f},
        {75, -0.25f, 1.25f, 3, 0},
        {76, -0.25f, 1.25f, 3, 0},
    };
    for (const RevealCase &c : cases) {
        SCOPED_TRACE(c.age);
        const ExtraReveal::Shape s = ExtraReveal::shapeAt(c.age);
        EXPECT_NEAR(s.lo, c.lo, 1e-5f);
        EXPECT_NEAR(s.hi, c.hi, 1e-5f);
        EXPECT_NEAR(s.height, c.height, 1e-5f);
        EXPECT_NEAR(s.alpha, c.alpha, 1e-5f);
    }
    // Exact on purpose: the fade must not have begun at the moment growth ends.
    EXPECT_EQ(ExtraReveal::shapeAt(50).alpha, 1.0f);
}

class ExtraExplosions : public ::testing::Test
{
protected:
    void SetUp() override { Random::seed(2812); }
    FakeClock clock{20.0f};
};

TEST_F(ExtraExplosions, FinishedOnlyPastFiveHundredMilliseconds)
{
    ExtraExplosion explosion;
    // An explosion that was never started does not count as finished.
    EXPECT_FALSE(explosion.isFinished());
    explosion.start();
    const struct
    {
        float ms;
        bool finished;
    } cases[] = {{0, false}, {250, false}, {500, false}, {501, true}};
    for (const auto &c : cases) {
        // The limit is hit exactly, since 20 + 500 / 1000 = 20.5 has no rounding error in a float.
        clock.setNow(20.0f + c.ms / 1000.0f);
        EXPECT_EQ(explosion.isFinished(), c.finished) << c.ms;
    }
}

TEST_F(ExtraExplosions, SparksWaitInAGridAboveTheCellAndTakeOffRowByRow)
{
    ExtraExplosion explosion;
    explosion.setPosition(Vector(3.5f, -2.5f, 0));
    explosion.start();
    ASSERT_EQ(explosion.sparks().count(), 50);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 10; ++c) {
            // Sparks are stored row by row, ten to a row. For this position x runs from 3.0 to
            // 3.9, and z falls from 1.0 in row 0 to 0.2 in row 4.
            const ExtraExplosion::Spark &s = *explosion.sparks()[r * 10 + c];
            EXPECT_NEAR(s.drawPosition.x, 3.5f + c / 10.0f - 0.5f, 1e-5f);
            EXPECT_NEAR(s.drawPosition.y, -2.5f, 1e-5f);
            EXPECT_NEAR(s.drawPosition.z, 1.0f - r / 5.0f, 1e-5f);
            EXPECT_EQ(s.life, 1.0f);
            EXPECT_EQ(s.scale, 1.0f);
            for (float v : {s.velocity.x, s.velocity.y, s.velocity.z}) {
                EXPECT_GE(v, -2.25f);
                EXPECT_LE(v, 2.25f);
            }
        }
    }
    // A row takes off every 20 ms, so 80 ms gives 4 rows. The number stops at the five rows there
    // are, however late it gets.
    const struct
    {
        float ms;
        int rows;
    } rows[] = {{0, 0}, {19.9f, 0}, {20, 1}, {39.9f, 1}, {80, 4}, {100, 5}, {400, 5}};
    for (const auto &c : rows)
        EXPECT_EQ(ExtraExplosion::flyingRows(c.ms), c.rows) << c.ms;
}

TEST(ExtraExplosionSpark, FliesFromTheCentreRisesAndShrinksToNothing)
{
    // The draw position starts at (9, 9, 9) to show that update() works it out afresh from the
    // centre (1, 2, 0) and does not add to the old one.
    ExtraExplosion::Spark s{1.0f, 0.0f, 1.0f, Vector(9, 9, 9), Vector(1, 2, 0), Vector(1, -1, 0.5f)};
    s.update(10);
    EXPECT_NEAR(s.flightTime, 0.25f, 1e-6f);
    EXPECT_NEAR(s.life, 0.6f, 1e-6f);
    EXPECT_NEAR(s.velocity.z, 0.8f, 1e-6f);
    EXPECT_NEAR(s.drawPosition.x, 1.25f, 1e-6f);
    EXPECT_NEAR(s.drawPosition.y, 1.75f, 1e-6f);
    // The upward speed rises from 0.5 to 0.8 before the position is taken: 0.8 x 0.25 = 0.2, where
    // the old speed would give 0.125.
    EXPECT_NEAR(s.drawPosition.z, 0.2f, 1e-6f);
    // This step would take the life well below zero at the rate of the first, 0.4 in 10 units; it
    // has to stop at exactly 0.
    s.update(30);
    EXPECT_EQ(s.life, 0.0f);
}

TEST(StarTalerTints, EveryKindHasOneOfRedGreenAndBlueFromZeroToOne)
{
    expectOneEntryPerKind<StarTalerTints>();
    for (const StarTalerTints::Tint &tint : StarTalerTints::all()) {
        for (float channel : {tint.colour.x, tint.colour.y, tint.colour.z}) {
            EXPECT_GE(channel, 0.0f) << tint.type;
            EXPECT_LE(channel, 1.0f) << tint.type;
        }
    }
}

} // namespace
