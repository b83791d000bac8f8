/*
 * Tests a player's record: its defaults, its two separate statistics and the disease it holds.
 * Replacing or clearing a disease releases the old object through Qt's deferred deletion, so the
 * tests flush those events by hand before they look at what is left.
 */
#include "server/rules/PlayerDisease.h"
#include "server/world/PlayerInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

// No event loop runs in these tests, so pending deleteLater() calls take effect only when
// delivered explicitly.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

PlayerStats statsWithKills(int kills)
{
    PlayerStats stats;
    for (int i = 0; i < kills; ++i)
        stats.incrementKills();
    return stats;
}

}

TEST(PlayerInfo, FreshRecordHasItsDefaults)
{
    const PlayerInfo info;
    EXPECT_EQ(info.getId(), -1);
    EXPECT_EQ(info.getColor(), 1);
    EXPECT_TRUE(info.getName().isNull());
    EXPECT_FALSE(info.isKilled());
    EXPECT_EQ(info.getRoundStats().getKills(), 0);
    EXPECT_EQ(info.getTotalStats().getKills(), 0);
    EXPECT_EQ(info.getDisease(), nullptr);
    EXPECT_EQ(info.parent(), nullptr);
}

TEST(PlayerInfo, EachStatisticsRecordIsSetAlone)
{
    PlayerInfo info;
    info.setRoundStats(statsWithKills(2));
    EXPECT_EQ(info.getRoundStats().getKills(), 2);
    EXPECT_EQ(info.getTotalStats().getKills(), 0);
    info.setTotalStats(statsWithKills(5));
    EXPECT_EQ(info.getRoundStats().getKills(), 2);
    EXPECT_EQ(info.getTotalStats().getKills(), 5);
}

TEST(PlayerInfo, ReplacedDiseaseIsReleasedLater)
{
    PlayerInfo info;
    QPointer<PlayerDisease> first = new PlayerDisease;
    QPointer<PlayerDisease> second = new PlayerDisease;
    info.setDisease(first);
    info.setDisease(second);
    EXPECT_EQ(info.getDisease(), second.data());
    // The replaced disease is still alive at this point, so code that is using it can finish
    // first.
    EXPECT_FALSE(first.isNull());
    runDeferredDeletes();
    EXPECT_TRUE(first.isNull());

    info.setDisease(nullptr);
    EXPECT_EQ(info.getDisease(), nullptr);
    runDeferredDeletes();
    EXPECT_TRUE(second.isNull());
}

TEST(PlayerInfo, DiseaseThatEndsReadsAsNone)
{
    PlayerInfo info;
    auto *disease = new PlayerDisease;
    info.setDisease(disease);
    disease->abort();
    runDeferredDeletes();
    // Nobody called setDisease(nullptr): the record reads as empty once the aborted disease has
    // been deleted.
    EXPECT_EQ(info.getDisease(), nullptr);
}
