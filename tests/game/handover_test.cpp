/*
 * Tests how GameDrawable swaps one level for another while loader threads build in the background.
 * The tests start loads, run the Qt event loop until no loader is left, and then check the
 * signals, the adopted level and what remains of items, debris and players. Signal spies are
 * attached before the loads they watch.
 */
#include "ArenaFixture.h"

#include "engine/scene/SceneGraph.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/levels/Level.h"
#include "game/levels/LevelLoadingThread.h"
#include "server/world/StoneMapItem.h"
#include "tests/common/WaitCeiling.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

TEST(LevelHandOver, QuickSecondLoadIsTheOnlyOneAnnounced)
{
    ArenaFixture fixture("");
    ASSERT_TRUE(fixture.loaded());
    GameDrawable &scene = fixture.scene();
    QSignalSpy started(&scene, &GameDrawable::levelLoadingStarted);
    QSignalSpy loaded(&scene, &GameDrawable::levelLoaded);
    // Both loads start without the event loop running in between, so the second overtakes the
    // first before anything can be announced to the scene.
    scene.loadLevel("level-castle");
    scene.loadLevel("level-space");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LevelLoadingThread::loaderCount() == 0; }, WaitCeiling));
    // A further 50 ms of event processing gives a stray second announcement time to arrive;
    // without it the count of 1 could be read too early.
    QTest::qWait(50);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded[0][0].toString(), "data/level-space");
    ASSERT_EQ(started.count(), 2);
    // The started signal carries the bare level name, the loaded signal the path with its data/
    // prefix.
    EXPECT_EQ(started[0][0].toString(), "level-castle");
    ASSERT_NE(scene.level(), nullptr);
    EXPECT_EQ(scene.level()->type(), Level::Space);
}

TEST(LevelHandOver, FinishedLoaderOvertakenByANewerLoadIsNotAdopted)
{
    ArenaFixture fixture("");
    GameDrawable &scene = fixture.scene();
    QSignalSpy loaded(&scene, &GameDrawable::levelLoaded);
    scene.loadLevel("level-castle");
    // The castle is built and its announcement queued before the next load.
    ASSERT_TRUE(scene.pendingLoader()->wait(WaitCeiling));
    // Waiting on the thread blocks without running the event loop, so the castle's queued
    // announcement is still undelivered when this load replaces it.
    scene.loadLevel("level-mansion");
    ASSERT_TRUE(QTest::qWaitFor([&] { return LevelLoadingThread::loaderCount() == 0; }, WaitCeiling));
    QTest::qWait(50);
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded[0][0].toString(), "data/level-mansion");
    ASSERT_NE(scene.level(), nullptr);
    EXPECT_EQ(scene.level()->type(), Level::Mansion);
}

TEST(LevelHandOver, DummyLevelIsAnnouncedWithoutAScene)
{
    // Starting from a real level shows that the dummy takes it away, and does not merely find the
    // scene empty.
    ArenaFixture fixture("level-castle");
    GameDrawable &scene = fixture.scene();
    ASSERT_NE(scene.level(), nullptr);
    ASSERT_TRUE(fixture.loadLevel("level-dummy"));
    EXPECT_EQ(scene.level(), nullptr);
    EXPECT_EQ(scene.levelPath(), "data/level-dummy");
    // Items without a level make no nodes, but are known until removed.
    StoneMapItem stone(0, 1, 1);
    scene.setPlayfieldSize(13, 11);
    scene.createMapItem(&stone);
    EXPECT_EQ(scene.itemNode(&stone), nullptr);
    // With no node to break up, destroying the stone must leave no debris.
    scene.destroyMapItem(&stone, 5);
    EXPECT_TRUE(scene.debris().isEmpty());
    scene.addPlayer(1, "nobody", Constants::ColorWhite);
    // The player is still registered, just without a mesh.
    EXPECT_EQ(scene.players().value(1)->mesh(), nullptr);
}

TEST(LevelHandOver, NewLevelDropsItemsDebrisAndFigures)
{
    ArenaFixture fixture("level-castle");
    GameDrawable &scene = fixture.scene();
    scene.setPlayfieldSize(13, 11);
    StoneMapItem stone(0, 1, 1), kept(0, 2, 2);
    scene.createMapItem(&stone);
    scene.createMapItem(&kept);
    // One stone turns into debris and the other stays in the grid, so the level change below has
    // both kinds to clear.
    scene.destroyMapItem(&stone, 9);
    scene.addPlayer(1, "a", Constants::ColorWhite);
    ASSERT_EQ(scene.debris().size(), 1);
    ASSERT_TRUE(fixture.loadLevel("level-castle"));
    EXPECT_EQ(scene.knownItemCount(), 0);
    EXPECT_TRUE(scene.debris().isEmpty());
    EXPECT_TRUE(scene.players().isEmpty());
    EXPECT_EQ(scene.grid().at(2, 2), nullptr);
    // The contents of the grid go with the old level, but its size of 13 stays.
    EXPECT_EQ(scene.grid().width(), 13);
}

TEST(LevelHandOver, SceneDestroyedMidLoadJoinsItsLoader)
{
    auto fixture = std::make_unique<ArenaFixture>("");
    // Three loads in a row leave two overtaken loaders and one pending when the scene goes.
    fixture->scene().loadLevel("level-castle");
    fixture->scene().loadLevel("level-mansion");
    fixture->scene().loadLevel("level-space");
    // The destructor aborts and joins the pending loader; ASan reports anything left.
    fixture.reset();
    // Overtaken loaders may still be winding down after the reset, so the count is waited for and
    // not read at once.
    ASSERT_TRUE(QTest::qWaitFor([] { return LevelLoadingThread::loaderCount() == 0; }, WaitCeiling));
}
