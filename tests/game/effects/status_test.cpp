/*
 * Steps three timed effects by hand and compares them with tables: the shroom fade, a figure's
 * invisibility, and the invincibility halo with its blur weights and screen quad. The shroom fade
 * reads the fake clock; invisibility starts from that clock but is updated with a time passed in;
 * invincibility is given the length of each step. In the tables called steps the rows run on one
 * object, so a row's values depend on the rows before it.
 */
#include "FakeClock.h"
#include "TestMaterial.h"

#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/PlayerItem.h"
#include "game/effects/InvisibilityEffect.h"
#include "game/effects/ShroomFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct ShroomStep
{
    const char *what;
    float now;
    bool stop;
    float value;
    bool active;
};

TEST(ShroomFades, FadeInOverOneSecondAndOutAfterStop)
{
    FakeClock clock(10.0f);
    ShroomFade fade;
    EXPECT_FALSE(fade.isActive());
    fade.start();
    // The value rises by the time since the last frame while less than a second has passed, and is
    // set to 1 once more than a second has. At exactly one second neither happens, so 0.5 stays.
    // Stopping subtracts the same way: 0.25 less half a second gives -0.25, which ends the fade
    // without being raised to 0.
    const ShroomStep steps[] = {
        {"first frame, no time passed", 10.0f, false, 0.0f, true},
        {"half way in", 10.5f, false, 0.5f, true},
        {"exactly one second: unchanged", 11.0f, false, 0.5f, true},
        {"past one second: full", 11.25f, false, 1.0f, true},
        {"stopping", 11.75f, true, 0.5f, true},
        {"still stopping", 12.0f, true, 0.25f, true},
        {"run out: ends, value kept", 12.5f, true, -0.25f, false},
    };
    for (const ShroomStep &s : steps) {
        SCOPED_TRACE(s.what);
        // stop() is called before the clock moves, and again on each later row; the repeated calls
        // must not disturb the fade that is already falling.
        if (s.stop)
            fade.stop();
        clock.setNow(s.now);
        fade.update();
        EXPECT_NEAR(fade.value(), s.value, 1e-5f);
        EXPECT_EQ(fade.isActive(), s.active);
    }
}

TEST(ShroomFades, StartWhileActiveKeepsTheValueAndFadesInAgainFromThere)
{
    FakeClock clock(0.0f);
    ShroomFade fade;
    fade.start();
    // Two seconds are past the fade in, so the value is 1, and half a second of stopping then
    // leaves 0.5.
    clock.setNow(2.0f);
    fade.update();
    fade.stop();
    clock.setNow(2.5f);
    fade.update();
    ASSERT_NEAR(fade.value(), 0.5f, 1e-5f);
    fade.start();
    EXPECT_TRUE(fade.isActive());
    EXPECT_FALSE(fade.isStopping());
    EXPECT_NEAR(fade.value(), 0.5f, 1e-5f);
    clock.setNow(2.75f);
    fade.update();
    EXPECT_NEAR(fade.value(), 0.75f, 1e-5f);
    clock.setNow(3.0f);
    fade.update();
    // Capped at 1 within the second after the restart.
    EXPECT_NEAR(fade.value(), 1.0f, 1e-5f);
}

TEST(Invisibility, ParameterRampsFromOneToMinusTwoHoldsAndReturns)
{
    // The parameter is 1 - c up to 3, stays at -2 up to 17, and is c - 19 after that: 1.5 gives
    // -0.5 and 19.9 gives 0.9.
    const struct
    {
        float c;
        float parameter;
    } cases[] = {{0, 1}, {1.5f, -0.5f}, {3, -2}, {10, -2}, {17, -2}, {18.5f, -0.5f}, {19.9f, 0.9f}};
    for (const auto &c : cases)
        EXPECT_NEAR(InvisibilityEffect::parameterAt(c.c), c.parameter, 1e-5f) << c.c;
    // The ramps meet the flat part without a gap, as 1 - 3 and 17 - 19 are both -2, so these two
    // are compared exactly.
    EXPECT_EQ(InvisibilityEffect::parameterAt(3), -2.0f);
    EXPECT_EQ(InvisibilityEffect::parameterAt(17), -2.0f);
}

class InvisibilityOnAScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A material joins its graph as it is made.
        for (int i = 0; i < 11; ++i)
            new TestMaterial(&scene, i);
        // One geometry in the mesh makes the pending count of material ten read as 1 while the
        // effect runs and 0 otherwise.
        auto *mesh = new Mesh(nullptr);
        mesh->addGeometry(new Geometry(mesh));
        player.setMesh(mesh, scene.material(0));
        effect.setPlayerScene(&scene);
    }

    Material *invisibility() { return scene.material(10); }

    FakeClock clock{100.0f};
    // The scene is declared before the player and the effect that point into it, so it is
    // destroyed after them.
    SceneGraph scene;
    PlayerItem player{1, "nick", Constants::Color(1)};
    InvisibilityEffect effect;
};

TEST_F(InvisibilityOnAScene, MeshJoinsMaterialTenForTwentySecondsThenLeavesWithParameterZero)
{
    effect.start(&player);
    EXPECT_EQ(invisibility()->pendingGeometryCount(), 1);
    clock.setNow(101.0f);
    // A second start while running adds no second geometry and does not move the start: at 103 the
    // parameter is already -2, where a start at 101 would give -1.
    effect.start(&player);
    EXPECT_EQ(invisibility()->pendingGeometryCount(), 1);
    // The times are 3, 17, 19.9 and 20 seconds after the start. At 20 the parameter is set to 0
    // rather than left near 1, and the geometry goes with it.
    const struct
    {
        float now;
        float parameter;
        bool running;
    } steps[] = {{103.0f, -2, true}, {117.0f, -2, true}, {119.9f, 0.9f, true}, {120.0f, 0, false}};
    for (const auto &s : steps) {
        effect.update(s.now);
        EXPECT_NEAR(player.mesh()->parameter(1), s.parameter, 1e-4f) << s.now;
        EXPECT_EQ(effect.contains(&player), s.running) << s.now;
        EXPECT_EQ(invisibility()->pendingGeometryCount(), s.running ? 1 : 0) << s.now;
    }
}

TEST_F(InvisibilityOnAScene, StopLeavesTheParameterClearDropsEverything)
{
    effect.start(&player);
    effect.update(102.0f);
    effect.stop(&player);
    EXPECT_FALSE(effect.contains(&player));
    EXPECT_EQ(invisibility()->pendingGeometryCount(), 0);
    // Two seconds in, the parameter was 1 - 2 = -1, and stop() leaves it there, unlike running
    // out, which sets 0.
    EXPECT_NEAR(player.mesh()->parameter(1), -1.0f, 1e-5f);
    // Stopping a player that is no longer listed must be harmless.
    effect.stop(&player);
    effect.start(&player);
    effect.clear();
    EXPECT_EQ(effect.count(), 0);
    EXPECT_EQ(invisibility()->pendingGeometryCount(), 0);
}

TEST_F(InvisibilityOnAScene, WithoutSceneMaterialTenOrMeshNothingStarts)
{
    InvisibilityEffect noScene;
    noScene.start(&player);
    EXPECT_EQ(noScene.count(), 0);

    // A graph with one material has no index 10, so there is nothing for the mesh to join.
    SceneGraph small;
    new TestMaterial(&small, 0);
    InvisibilityEffect shortList;
    shortList.setPlayerScene(&small);
    shortList.start(&player);
    EXPECT_EQ(shortList.count(), 0);

    PlayerItem bare(2, "bare", Constants::Color(2));
    effect.start(&bare);
    effect.start(nullptr);
    EXPECT_EQ(effect.count(), 0);
}

} // namespace

#include "engine/core/Quat.h"
#include "game/effects/InvincibilityEffect.h"
#include "game/effects/InvincibilityEntry.h"

namespace {

TEST(InvincibilityKernel, WeightsAreGaussianUpToTheRadiusAndSumToOnePointOneBothSided)
{
    // The radius is capped at 30. The weights that are not zero number the radius rounded up, plus
    // one for the centre: 2.5 gives 3 + 1.
    const struct
    {
        float asked;
        float radius;
        int nonZero;
    } cases[] = {{40, 30, 31}, {30, 30, 31}, {10, 10, 11}, {2.5f, 2.5f, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        InvincibilityEffect effect;
        effect.setBlurRadius(c.asked);
        EXPECT_EQ(effect.radius(), c.radius);
        int nonZero = 0;
        float sum = 0;
        for (int i = 0; i < InvincibilityEffect::KernelSize; ++i) {
            nonZero += effect.kernel()[i] != 0.0f;
            // The kernel holds one side; each weight but the centre is used on both sides and so
            // counts twice.
            sum += effect.kernel()[i] * (i == 0 ? 1.0f : 2.0f);
            if (i > 0 && effect.kernel()[i] != 0.0f)
                EXPECT_LT(effect.kernel()[i], effect.kernel()[i - 1]);
        }
        EXPECT_EQ(nonZero, c.nonZero);
        EXPECT_NEAR(sum, 1.1f, 1e-5f);
        // The first step away from the centre falls by exp(-4 / r²), about 0.961 for a radius of
        // 10.
        EXPECT_NEAR(effect.kernel()[1] / effect.kernel()[0], std::exp(-4.0f / (c.radius * c.radius)), 1e-5f);
    }
}

TEST(InvincibilityKernel, NoRadiusLeavesTheImageAsItIs)
{
    for (float asked : {0.0f, -3.0f}) {
        InvincibilityEffect effect;
        effect.setBlurRadius(asked);
        // With no radius the centre weight is exactly 1 instead of a share of 1.1, so the image is
        // not brightened.
        EXPECT_EQ(effect.kernel()[0], 1.0f) << asked;
        for (int i = 1; i < InvincibilityEffect::KernelSize; ++i)
            EXPECT_EQ(effect.kernel()[i], 0.0f) << asked << " at " << i;
    }
}

TEST(InvincibilityFade, InOverFortyUnitsOutAgainAndBackFromWhereItWas)
{
    SceneGraph scene;
    auto *material = new TestMaterial(&scene, 0);
    InvincibilityEffect effect;
    // A null material makes no entry, whether it is started or stopped.
    effect.start(nullptr);
    effect.stop(nullptr);
    EXPECT_TRUE(effect.entries().isEmpty());
    effect.start(material);
    ASSERT_EQ(effect.entries().size(), 1);
    InvincibilityEntry *entry = effect.entries().value(material);
    // The fade moves by dt / 40. Twenty units give 0.5, thirty more are capped at 1, ten of
    // stopping leave 0.75, and four of starting again add 0.1. The last row takes 0.75 from 0.6,
    // falls below zero and removes the entry.
    const struct
    {
        const char *what;
        float dt;
        int action; // 0 none, 1 stop, 2 start
        float fade;
        bool kept;
    } steps[] = {
        {"half way in", 20, 0, 0.5f, true},
        {"in, capped", 30, 0, 1.0f, true},
        {"stopped: falls", 10, 1, 0.75f, true},
        {"started again: rises from there", 4, 2, 0.85f, true},
        {"stopped again", 10, 1, 0.6f, true},
        {"ran out: removed", 30, 0, 0.0f, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        if (s.action == 1)
            effect.stop(material);
        if (s.action == 2)
            effect.start(material);
        // The same entry has to survive a stop and a new start, which is what lets the fade go on
        // from its old value.
        if (s.kept)
            EXPECT_EQ(effect.entries().value(material), entry);
        effect.update(s.dt);
        EXPECT_EQ(effect.entries().contains(material), s.kept);
        // The entry is read only while it is still listed, since the pointer may not outlive its
        // removal.
        if (s.kept)
            EXPECT_NEAR(entry->fade, s.fade, 1e-5f);
    }
}

// An eye south of the field at (6.5, -20, 15), looking north and down.
Matrix perspective()
{
    Matrix frustum, look, move;
    frustum.makeFrustum(-0.5f, 0.5f, -0.4f, 0.4f, 1.0f, 100.0f);
    // This angle has a sine of 0.8 and a cosine of 0.6, so from a height of 15 the line of sight
    // meets the field after 25 units, at y = 0.
    look.makeRotationX(0.9272952f);
    move.makeTranslation(-6.5f, 20.0f, -15.0f);
    // The product applies from left to right: the eye moves to the origin, then the view tilts,
    // then it is projected.
    return move * look * frustum;
}

// The halo's quad lies on the plane in front of the figure and covers the
// rectangle on screen exactly.
TEST(InvincibilityPlane, CornersLieOnThePlaneAndProjectBackOntoTheRectangle)
{
    const Matrix p = perspective();
    const struct
    {
        Vector c;
        Vector lo;
        Vector hi;
    } cases[] = {
        {Vector(6.5f, -5.5f, 0), Vector(-0.1f, -0.45f, 0), Vector(0.1f, -0.2f, 0)},
        {Vector(2.5f, -9.5f, 0), Vector(-0.55f, -0.9f, 0), Vector(-0.4f, -0.7f, 0)},
        {Vector(11.5f, -1.5f, 0.5f), Vector(0.35f, -0.1f, 0), Vector(0.5f, 0.1f, 0)},
    };
    for (const auto &c : cases) {
        Vector corners[4];
        ASSERT_TRUE(InvincibilityEffect::planeCorners(p, c.c, c.lo, c.hi, corners));
        // The corners run round the rectangle from (lo.x, lo.y), first along x, and planeCorners()
        // must keep this order.
        const float expected[4][2] = {{c.lo.x, c.lo.y}, {c.hi.x, c.lo.y}, {c.hi.x, c.hi.y}, {c.lo.x, c.hi.y}};
        for (int i = 0; i < 4; ++i) {
            // The plane stands upright half a cell south of the figure's centre, so a figure at y
            // -5.5 has its quad at y -6.
            EXPECT_NEAR(corners[i].y, c.c.y - 0.5f, 1e-3f) << i;
            // Projecting each corner forward again and dividing by w must give back the rectangle
            // that planeCorners() worked from.
            const Quat clip = p.transform4(Quat(corners[i].x, corners[i].y, corners[i].z, 1));
            EXPECT_NEAR(clip.x / clip.w, expected[i][0], 1e-4f) << i;
            EXPECT_NEAR(clip.y / clip.w, expected[i][1], 1e-4f) << i;
        }
    }
}

TEST(InvincibilityPlane, APlaneBehindTheEyeOrEdgeOnGivesNoQuad)
{
    Vector corners[4];
    // A figure behind the eye.
    EXPECT_FALSE(InvincibilityEffect::planeCorners(perspective(), Vector(6.5f, -30.0f, 20.0f), Vector(-0.1f, -0.1f, 0),
                                                   Vector(0.1f, 0.1f, 0), corners));
    // Straight from above the upright plane is a line on screen.
    Matrix above;
    // Seen along z, points of the plane that differ in height alone fall on the same screen point,
    // so no corner can be worked out from the rectangle.
    above.makeOrtho(0, 13, -11, 0, -10, 10);
    EXPECT_FALSE(InvincibilityEffect::planeCorners(above, Vector(6.5f, -5.5f, 0), Vector(-0.1f, -0.1f, 0),
                                                   Vector(0.1f, 0.1f, 0), corners));
}

} // namespace
