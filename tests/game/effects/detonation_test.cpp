/*
 * Checks how timed detonation records are kept. Time enters only through update(), which sets the
 * clock and drops what has expired. addDetonation() takes no time and stamps its record with the
 * clock of the last update, so each test calls update() before it adds. The list runs oldest first
 * and holds at most one record per cell.
 */
#include "game/effects/Detonation.h"
#include "game/effects/DetonationManager.h"

#include <gtest/gtest.h>

namespace {

struct LifeCase {
    const char *name;
    float added;
    float now;
    bool stays;
};

TEST(Detonations, ARecordLivesTwoSecondsAndGoesAtTheFirstUpdateBeyond)
{
    const LifeCase cases[] = {
        {"just added", 3.0f, 3.0f, true},
        {"half a second", 3.0f, 3.5f, true},
        {"exactly two seconds", 1.0f, 3.0f, true},
        {"just beyond", 1.0f, 3.0002f, false},
        {"2.1 seconds", 3.0f, 5.1f, false},
    };
    for (const LifeCase &c : cases) {
        SCOPED_TRACE(c.name);
        DetonationManager manager;
        manager.update(c.added);
        manager.addDetonation(6, 5, 1, 2, 3, 4);
        // The limit itself still counts as alive: added at 1 and updated at 3, a record is exactly
        // 2 old and stays, while 3.0002 drops it.
        manager.update(c.now);
        ASSERT_EQ(manager.detonations().count(), c.stays ? 1 : 0);
        if (!c.stays)
            continue;
        const Detonation &d = *manager.detonations().first();
        EXPECT_EQ(d.startTime, c.added);
        EXPECT_EQ(d.x, 6);
        EXPECT_EQ(d.y, 5);
        EXPECT_EQ(d.up, 1);
        EXPECT_EQ(d.down, 2);
        EXPECT_EQ(d.left, 3);
        EXPECT_EQ(d.right, 4);
    }
}

TEST(Detonations, OnlyTheExpiredOnesGoOldestFirstOrderKeptAndClearEmptiesTheList)
{
    DetonationManager manager;
    manager.update(0.0f);
    manager.addDetonation(1, 1, 0, 0, 0, 0);
    manager.update(1.0f);
    manager.addDetonation(2, 2, 0, 0, 0, 0);
    manager.addDetonation(3, 3, 0, 0, 0, 0);
    // The first record is now 2.5 old and the other two 1.5, so just one goes.
    manager.update(2.5f);
    ASSERT_EQ(manager.detonations().count(), 2);
    EXPECT_EQ(manager.detonations()[0]->x, 2);
    EXPECT_EQ(manager.detonations()[1]->x, 3);
    EXPECT_EQ(manager.currentTime(), 2.5f);
    manager.clear();
    EXPECT_TRUE(manager.detonations().isEmpty());
}

TEST(Detonations, ANewerDetonationOnACellReplacesTheOlderSoAFloodStaysOnePerCell)
{
    DetonationManager manager;
    manager.update(0.0f);
    manager.addDetonation(1, 1, 0, 0, 0, 0);
    manager.addDetonation(2, 2, 0, 0, 0, 0);
    manager.update(1.0f);
    manager.addDetonation(1, 1, 3, 3, 3, 3);
    ASSERT_EQ(manager.detonations().count(), 2);
    // Replacing moves the cell to the end of the list, so (2, 2) comes first.
    EXPECT_EQ(manager.detonations()[0]->x, 2);
    EXPECT_EQ(manager.detonations()[1]->up, 3);
    EXPECT_EQ(manager.detonations()[1]->startTime, 1.0f);
    // Each run of 143 consecutive values of i visits every one of the 13 x 11 cells once,
    // including (1, 1) and (2, 2), so the earlier records are replaced too.
    for (int i = 0; i < 20000; ++i)
        manager.addDetonation(i % 13, (i / 13) % 11, 1, 1, 1, 1);
    EXPECT_EQ(manager.detonations().count(), 13 * 11);
}

} // namespace
