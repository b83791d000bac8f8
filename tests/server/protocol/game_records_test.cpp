/*
 * Checks the value objects that packets carry and the defaults they start with: game records, game
 * creation data, event and infection packets, and player statistics. Most tests build an object
 * and read it back through its getters; the default game record also goes through serialize() and
 * a FrameReader, to show that its unset fields survive the wire. The last test covers the type
 * names registered for queued signals.
 */
#include "server/common/Constants.h"
#include "server/common/PlayerStats.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/GameInformation.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "tests/server/protocol/support/WireBytes.h"

#include <QMetaType>

#include <gtest/gtest.h>

#include <memory>

namespace {

GameInformation withDimension(int dimension)
{
    return GameInformation(1, 0, 4, "g", "level-castle", 0, dimension, 0, 60, 0, 0, 1);
}

// Expected scales for one dimension, given as a number of cells.
struct ScaleCase
{
    int dimension;
    float width;
    float height;
};

class FieldScale : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(FieldScale, IsRelativeToTheSmallField)
{
    const GameInformation info = withDimension(GetParam().dimension);
    EXPECT_FLOAT_EQ(info.getWidthScale(), GetParam().width);
    EXPECT_FLOAT_EQ(info.getHeightScale(), GetParam().height);
}

// The dimension is width times height: 143 = 13 * 11, 323 = 19 * 17 and 525 = 25 * 21. Scales
// divide by the small field, so 323 gives 19 / 13 = 1.4615 and 17 / 11 = 1.5455. 0 and 324 match
// no field size and fall back to 1.
INSTANTIATE_TEST_SUITE_P(Dimensions, FieldScale,
                         ::testing::Values(ScaleCase{143, 1.0f, 1.0f}, ScaleCase{323, 1.4615384f, 1.5454545f},
                                           ScaleCase{525, 1.9230769f, 1.9090909f}, ScaleCase{0, 1.0f, 1.0f},
                                           ScaleCase{324, 1.0f, 1.0f}));

TEST(GameInformation, DefaultRecordTravelsWithNullStringsAndNoIds)
{
    CreateGameResponsePacket response{GameInformation()};
    response.setTime(QTime(8, 0));
    ASSERT_TRUE(response.serialize());
    // The two 0xffffffff values are the byte counts of null strings, so name and level must come
    // back null and not just empty.
    const QByteArray body = WireBytes().i32(-1).i32(0).i32(0).i32(0xffffffff).i32(0xffffffff).i32(-1)
                                .i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).bytes();
    EXPECT_EQ(QByteArray(response).toHex(), WireBytes::frame(Packet::CREATEGAMERESPONSE, QTime(8, 0), body).toHex());

    FrameReader reader;
    reader.append(response);
    std::unique_ptr<Packet> packet(reader.takePacket());
    ASSERT_NE(packet, nullptr);
    const GameInformation info = static_cast<CreateGameResponsePacket *>(packet.get())->getGameInformation();
    EXPECT_EQ(info.getId(), -1);
    EXPECT_EQ(info.getOwner(), -1);
    EXPECT_TRUE(info.getName().isNull());
    EXPECT_TRUE(info.getLevel().isNull());
}

TEST(CreateGameRequest, DefaultsAreAOneRoundSmallGameForFive)
{
    const CreateGameData data = CreateGameRequestPacket().getData();
    EXPECT_TRUE(data.getName().isNull());
    EXPECT_TRUE(data.getLevel().isNull());
    EXPECT_EQ(data.getRounds(), 1);
    EXPECT_EQ(data.getDuration(), 180);
    EXPECT_EQ(data.getMaxPlayers(), 5);
    EXPECT_FALSE(data.isExtraBombEnabled() || data.isExtraFlameEnabled() || data.isExtraSpeedupEnabled()
                 || data.isExtraKickEnabled() || data.isExtraSkullsEnabled());
    EXPECT_EQ(data.getDimension(), Constants::DimensionSmall);
}

TEST(ValueConstructors, FillTheFieldsTheyDoNotTake)
{
    const GameEventPacket detonation(1, 0.125f, -1, -1);
    EXPECT_EQ(detonation.getPlayerId(), -1);
    // The constructor takes no extra type and fills in ExtraBomb, so this field alone does not
    // tell that an extra is involved.
    EXPECT_EQ(detonation.getExtraType(), Constants::ExtraBomb);

    const PlayerInfectedPacket cured(2, Constants::SkullCured);
    EXPECT_EQ(cured.getInfectedBy(), -1);
    EXPECT_EQ(cured.getX(), 0);
    EXPECT_EQ(cured.getY(), 0);
}

TEST(PlayerStats, CountsAndClears)
{
    PlayerStats stats;
    stats.incrementWins();
    stats.incrementKills();
    stats.incrementKills();
    stats.incrementDeaths();
    stats.addSurvivalSeconds(41);
    // Seconds accumulate over calls, 41 + 2 = 43, where storing the last value would give 2.
    stats.addSurvivalSeconds(2);
    stats.incrementExtras();
    EXPECT_EQ(stats.getWins(), 1);
    EXPECT_EQ(stats.getKills(), 2);
    EXPECT_EQ(stats.getDeaths(), 1);
    EXPECT_EQ(stats.getSurvivalSeconds(), 43);
    EXPECT_EQ(stats.getExtras(), 1);
    stats.clear();
    // The sum can stand for five separate checks because none of the counters has gone below zero.
    EXPECT_EQ(stats.getWins() + stats.getKills() + stats.getDeaths() + stats.getSurvivalSeconds() + stats.getExtras(), 0);
}

TEST(MetaTypes, QueuedValuesAreKnownByTheirNames)
{
    Packet::registerMetaTypes();
    // Registering again must do no harm, since more than one place may call it. Looking up a name
    // that was not registered would give an invalid type.
    Packet::registerMetaTypes();
    EXPECT_EQ(QMetaType::fromName("QList<GameInformation>"), QMetaType::fromType<QList<GameInformation>>());
    EXPECT_EQ(QMetaType::fromName("Constants::Color"), QMetaType::fromType<Constants::Color>());
    EXPECT_EQ(QMetaType::fromName("Constants::ExtraType"), QMetaType::fromType<Constants::ExtraType>());
}

}
