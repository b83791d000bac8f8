/*
 * Checks how the game scene adds, moves, kills and crowns its players, and how a player item turns
 * speed and state into clock offsets and pose blends. The Players tests work on a scene with a
 * loaded level and step time by hand in frame units, 62.5 to the second. The PlayerItem tests
 * drive a single item through animate without a scene. Tests that wait for a win set the time with
 * a frame first and then let TimerHandler fire what is due.
 */
#include "ArenaFixture.h"

#include "engine/render/TimerHandler.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/levels/Level.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool sameMatrix(const Matrix &a, const Matrix &b, float tolerance = 1e-4f)
{
    // The tolerance is absolute and applies to each element, enough to absorb rounding in the
    // multiplied matrices.
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return false;
    }
    return true;
}

class Players : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the scene and
    // its level unchecked.
    void SetUp() override { ASSERT_TRUE(fixture.loaded()); }

    GameDrawable &scene() { return fixture.scene(); }
    // An unknown id gives null and adds no entry, so the size checks are not disturbed.
    PlayerItem *player(int id) { return scene().players().value(id); }

    ArenaFixture fixture;
};

} // namespace

TEST_F(Players, FigureStandsWhereTheClientPutsIt)
{
    scene().addPlayer(4, "four", Constants::ColorRed);
    PlayerItem *p = player(4);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->mesh(), nullptr);
    EXPECT_NE(p->mesh()->pose(), nullptr);
    EXPECT_EQ(p->mesh()->root(), scene().level()->playerScene());
    scene().setPlayerPosition(4, 2.5f, 3.5f, 1.0f);
    // The figure gets a quarter turn on top of the client's angle and three times its size, and
    // the client's y of 3.5 becomes -3.5 because the scene's y axis points the other way.
    Matrix turn, grow, move;
    turn.makeRotationZ(1.0f + 1.5707964f);
    grow.makeScale(3, 3, 3);
    move.makeTranslation(2.5f, -3.5f, 0);
    EXPECT_TRUE(p->mesh()->isFrozen());
    EXPECT_TRUE(sameMatrix(p->mesh()->transformation(), turn * grow * move));
    // The speed is the length of the vector: the root of 0.0009 + 0.0016 is 0.05.
    scene().setPlayerSpeed(4, 0.03f, 0.04f, 0);
    EXPECT_FLOAT_EQ(p->speed(), 0.05f);
    // Unknown ids are ignored.
    scene().setPlayerPosition(99, 1, 1, 1);
    scene().removePlayer(99);
    EXPECT_EQ(scene().players().size(), 1);
}

TEST_F(Players, ColourOutsideTheTenGetsNoFigure)
{
    // The values lie just below and just above the accepted colours, and one is negative. The
    // player is still entered in the list but has no mesh.
    for (int colour : {0, 11, -1}) {
        scene().addPlayer(10 + colour, "odd", Constants::Color(colour));
        ASSERT_NE(player(10 + colour), nullptr);
        EXPECT_EQ(player(10 + colour)->mesh(), nullptr) << colour;
    }
    scene().setPlayerPosition(11, 1, 1, 1);
    scene().setPlayerSpeed(11, 1, 1, 1);
    fixture.frame(10);
}

TEST_F(Players, AddingAnExistingPlayerRevivesItsFigure)
{
    scene().addPlayer(1, "one", Constants::ColorWhite);
    scene().addPlayer(2, "two", Constants::ColorBlack);
    // Removal marks the player dead but keeps its entry, which is why it can still be looked up
    // here and later revived.
    scene().removePlayer(1);
    EXPECT_TRUE(player(1)->isDead());
    Mesh *mesh = player(1)->mesh();
    scene().addPlayer(1, "one again", Constants::ColorGreen);
    EXPECT_FALSE(player(1)->isDead());
    EXPECT_EQ(player(1)->mesh(), mesh);
    // Reviving keeps the first nick as well as the mesh; the name in the second call is not taken
    // over.
    EXPECT_EQ(player(1)->nick(), "one");
}

TEST_F(Players, LastSurvivorWinsAfterTwoSeconds)
{
    // Showing the scene empties its player list, so it has to come before the players are added.
    scene().setVisible(true);
    for (int id = 1; id <= 3; ++id)
        scene().addPlayer(id, "p", Constants::Color(id));
    fixture.frame(0);
    // Three players less one leaves two, so nothing is decided yet; the next removal leaves a
    // single survivor and schedules the win.
    scene().removePlayer(1);
    EXPECT_FALSE(scene().isWinScheduled());
    scene().removePlayer(2);
    EXPECT_TRUE(scene().isWinScheduled());
    // This is 118.75 frame units, or 1.9 s, just short of the delay. The later frame at 131.25
    // units is 2.1 s, just past it. The clock must move before update, which fires by the current
    // time.
    fixture.frame(62.5f * 1.9f);
    TimerHandler::instance()->update();
    EXPECT_FALSE(player(3)->isWinning());
    fixture.frame(62.5f * 2.1f);
    TimerHandler::instance()->update();
    EXPECT_TRUE(player(3)->isWinning());
    EXPECT_FALSE(player(1)->isWinning());
    EXPECT_FALSE(player(2)->isWinning());
}

TEST_F(Players, HidingTheSceneCancelsThePendingWin)
{
    scene().setVisible(true);
    scene().addPlayer(1, "a", Constants::ColorWhite);
    scene().addPlayer(2, "b", Constants::ColorBlack);
    fixture.frame(0);
    scene().removePlayer(1);
    ASSERT_TRUE(scene().isWinScheduled());
    scene().setVisible(false);
    EXPECT_FALSE(scene().isWinScheduled());
    // Three seconds is well past the two-second delay, so a win still pending would have fired by
    // now.
    fixture.frame(62.5f * 3);
    TimerHandler::instance()->update();
    EXPECT_FALSE(player(2)->isWinning());
}

TEST_F(Players, SinglePlayerStartsNoWin)
{
    scene().addPlayer(1, "alone", Constants::ColorWhite);
    // Removing the one player leaves no survivor, so there is nobody to crown.
    scene().removePlayer(1);
    EXPECT_FALSE(scene().isWinScheduled());
}

TEST_F(Players, ShowingAndLoadingDropTheFigures)
{
    scene().addPlayer(1, "a", Constants::ColorWhite);
    scene().setVisible(true);
    EXPECT_TRUE(scene().players().isEmpty());
    scene().addPlayer(2, "b", Constants::ColorWhite);
    ASSERT_TRUE(fixture.loadLevel("level-mansion"));
    EXPECT_TRUE(scene().players().isEmpty());
    EXPECT_EQ(scene().level()->type(), Level::Mansion);
}

TEST_F(Players, PickUpFlashFades)
{
    scene().setVisible(true);
    scene().addPlayer(3, "c", Constants::ColorRed);
    fixture.frame(0);
    // The last argument is the id of the player who took the extra; that player's figure flashes.
    scene().extraRemoved(1, 1, false, Constants::ExtraBomb, 3);
    EXPECT_FLOAT_EQ(player(3)->flash(), 1.0f);
    // Ten units take away half the flash. At that rate 30 units would give -0.5, so the 0 expected
    // there shows that the fade stops at zero. The mesh's parameter 0 carries the same value to
    // the drawing.
    fixture.frame(10);
    EXPECT_FLOAT_EQ(player(3)->flash(), 0.5f);
    EXPECT_FLOAT_EQ(player(3)->mesh()->parameter(0), 0.5f);
    fixture.frame(30);
    EXPECT_FLOAT_EQ(player(3)->flash(), 0.0f);
    // With -1 nobody took the extra, so no figure may flash.
    scene().extraRemoved(1, 1, true, Constants::ExtraBomb, -1);
    EXPECT_FLOAT_EQ(player(3)->flash(), 0.0f);
}

TEST_F(Players, DeadFigureHidesOnceItsDeathHasPlayed)
{
    scene().setVisible(true);
    scene().addPlayer(1, "a", Constants::ColorWhite);
    fixture.frame(0);
    scene().removePlayer(1);
    // The mesh is fetched after the removal, while the dead player still has it. At 99 units it
    // must still be visible and at 101 hidden, which pins the end of the death animation between
    // the two.
    Mesh *mesh = player(1)->mesh();
    fixture.frame(99);
    scene().replaceDeadFigures();
    EXPECT_TRUE(mesh->geometry(0)->isVisible());
    fixture.frame(101);
    scene().replaceDeadFigures();
    EXPECT_GT(mesh->timeOffset(), GameDrawable::DeathEnd);
    EXPECT_FALSE(mesh->geometry(0)->isVisible());
}

TEST(PlayerItem, StandingFigureAlternatesItsIdleStart)
{
    PlayerItem item(1, "x", Constants::ColorWhite);
    Mesh mesh(nullptr);
    item.setMesh(&mesh, nullptr);
    const float starts[] = {PlayerItem::IdleStartA, PlayerItem::IdleStartB, PlayerItem::IdleStartA};
    // The third round expects the first start again, which tells alternation from a single switch.
    // Walking between the stops is part of each round, as it brings the idle weight back to 0
    // before the next stop.
    for (float start : starts) {
        item.setSpeed(0);
        for (int i = 0; i < 11; ++i)
            item.animate(0, 1.0f);
        EXPECT_FLOAT_EQ(item.idleWeight(), 1.0f);
        EXPECT_FLOAT_EQ(mesh.timeOffset(), start);
        // Walking away from the stop lowers the idle weight again.
        item.setSpeed(0.1f);
        for (int i = 0; i < 6; ++i)
            item.animate(0, 1.0f);
        EXPECT_FLOAT_EQ(item.idleWeight(), 0.0f);
    }
    // The mesh was declared after the item and is destroyed before it, so the item has to let go
    // of it first.
    item.setMesh(nullptr, nullptr);
}

TEST(PlayerItem, SpeedSetsTheWalkRunBlendAndTheCycle)
{
    struct Case
    {
        float speed;
        float walkWeight;
    };
    // The values fit (0.1 - speed) / 0.05: 0.075 gives 0.5, and 0.2 gives -2, so the weight is not
    // clamped.
    const Case cases[] = {{0.05f, 1.0f}, {0.1f, 0.0f}, {0.075f, 0.5f}, {0.2f, -2.0f}};
    for (const Case &c : cases) {
        PlayerItem item(1, "x", Constants::ColorWhite);
        item.setSpeed(c.speed);
        EXPECT_NEAR(item.walkWeight(), c.walkWeight, 1e-5f) << c.speed;
        // By the same formula a speed of 0 would give 2; a stop must leave the last weight alone,
        // so that the figure fades to idle from the gait it had.
        item.setSpeed(0);
        EXPECT_NEAR(item.walkWeight(), c.walkWeight, 1e-5f) << "kept when stopping";
    }
    PlayerItem runner(2, "y", Constants::ColorWhite);
    Mesh mesh(nullptr);
    runner.setMesh(&mesh, nullptr);
    runner.setSpeed(1.0f);
    // The step adds 200, which makes 4100, and the expected 100 shows a living figure's cycle
    // wrapping at 4000.
    mesh.setTimeOffset(3900);
    runner.animate(0, 1.0f); // + (1 + 1) x 100
    EXPECT_FLOAT_EQ(mesh.timeOffset(), 100.0f);
    // Death restarts the clock at 0. Thirty steps of 200 then reach 6000, past the point where a
    // living figure would have wrapped.
    runner.die();
    EXPECT_FLOAT_EQ(mesh.timeOffset(), 0.0f);
    for (int i = 0; i < 30; ++i)
        runner.animate(0, 1.0f);
    EXPECT_FLOAT_EQ(mesh.timeOffset(), 6000.0f); // the dead figure's clock is not wrapped
    runner.setMesh(nullptr, nullptr);
}

TEST(PlayerItem, PoseBlendsFollowTheFigureState)
{
    Pose *pose = new Pose(&AnimationSet::instance(), 0);
    Mesh *mesh = new Mesh(nullptr);
    mesh->setPose(pose);
    PlayerItem item(1, "x", Constants::ColorWhite);
    item.setMesh(mesh, nullptr);
    struct Expect
    {
        int a, b;
        float blend;
        int c;
    };
    // animate is what writes the pose, so each check has to follow a fresh call after the change
    // of state.
    auto check = [&](const Expect &e) {
        EXPECT_EQ(pose->animationA, e.a);
        EXPECT_EQ(pose->animationB, e.b);
        EXPECT_FLOAT_EQ(pose->blend, e.blend);
        EXPECT_EQ(pose->animationC, e.c);
    };
    item.setSpeed(0.1f);
    item.animate(0, 1);
    // The blend is the complement of the walk weight: 0.1 has weight 0 and blends fully to Run,
    // 0.05 has weight 1 and stays on Walk.
    check({PlayerItem::Walk, PlayerItem::Run, 1.0f, PlayerItem::Idle});
    item.setSpeed(0.05f);
    item.animate(0, 1);
    check({PlayerItem::Walk, PlayerItem::Run, 0.0f, PlayerItem::Idle});
    item.win();
    item.animate(0, 1);
    check({PlayerItem::Win, PlayerItem::Win, 1.0f, PlayerItem::Win});
    // Dying after a win replaces it. With the same animation in all three slots, nothing of the
    // earlier state remains in the mix.
    item.die();
    item.animate(0, 1);
    check({PlayerItem::Die, PlayerItem::Die, 1.0f, PlayerItem::Die});
}
