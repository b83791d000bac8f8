/*
 * Runs tables of cases through real rounds to check what extras and diseases do to a player. Each
 * row names the disease to begin with and the outcome to expect. A test starts a round, gives the
 * disease through a skull, then sets up the situation and checks the packets seen by the second
 * player's client as well as the server's own state. The disease has to be in place first, since
 * it can change how the extra, the bomb or the flame that follows acts.
 */
#include "RoundFixture.h"

#include "server/protocol/GameEventPacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"

#include <algorithm>
#include <ostream>

namespace {

// Not a skull type: it tells infectWith() to leave the player healthy.
constexpr int NoDisease = -1;
constexpr int AllExtras = Constants::ExtraBomb | Constants::ExtraFlame | Constants::ExtraSpeedup
                          | Constants::ExtraKick | Constants::ExtraSkull;

// The first player stands on the top-left cell, the second far away.
class ExtrasFixture : public RoundFixture
{
protected:
    void startRound(const QVariantMap &values = {})
    {
        start(2, values, AllExtras);
        clearField();
        teleport(1, 12.5f, 10.5f);
    }

    // Lets the player pick up a skull carrying only this disease where it stands.
    void infectWith(int index, int skullType)
    {
        if (skullType == NoDisease)
            return;
        placeExtra(cellX(index), cellY(index), Constants::ExtraSkull)->setSkullTypes({skullType});
        ASSERT_TRUE(QTest::qWaitFor([&] { return serverPlayer(index).hasDisease(); }, WaitCeiling));
    }

    int cellX(int index) { return int(serverPlayer(index).getX()); }
    int cellY(int index) { return int(serverPlayer(index).getY()); }
};

// The first four fields set up the case; the rest is what the player must have afterwards.
struct Pickup
{
    const char *name;
    int extraType;
    int disease;
    float speedBefore;
    int bombs;
    int flameRange;
    float speed;
    bool canKick;
};

// GoogleTest finds this operator through the type's namespace and prints the row's name instead of
// its raw bytes.
std::ostream &operator<<(std::ostream &out, const Pickup &row)
{
    return out << row.name;
}

class PickupTest : public ExtrasFixture, public ::testing::WithParamInterface<Pickup>
{
};

TEST_P(PickupTest, TheExtraChangesWhatThePlayerMayDoAndLeavesTheField)
{
    const Pickup &row = GetParam();
    startRound();
    infectWith(0, row.disease);
    Player &player = serverPlayer(0);
    player.setSpeed(row.speedBefore);
    ExtraMapItem *extra = placeExtra(0, 0, row.extraType);
    // Read before the pickup takes the item off the field, since the removal packet is matched by
    // it later.
    const int uniqueId = extra->getUniqueId();

    // A row with a disease has already seen a skull collected, so the event must also match the
    // extra's type.
    auto *event = client(1).waitFor<GameEventPacket>(Packet::GAMEEVENT, [&](GameEventPacket *packet) {
        return packet->getEvent() == GameEventPacket::ExtraCollected && packet->getExtraType() == row.extraType;
    });
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getPlayerId(), player.getId());
    EXPECT_EQ(QPoint(event->getX(), event->getY()), QPoint(0, 0));
    auto *removed = client(1).waitFor<MapItemRemovedPacket>(
        Packet::MAPITEMREMOVED, [&](MapItemRemovedPacket *packet) { return packet->getUniqueId() == uniqueId; });
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(game->getMap()->getItem(0, 0), nullptr);

    EXPECT_EQ(player.getBombs(), row.bombs);
    EXPECT_EQ(player.getFlameRange(), row.flameRange);
    EXPECT_FLOAT_EQ(player.getSpeed(), row.speed);
    EXPECT_EQ(player.canKick(), row.canKick);
    // The skull that brought the disease counts as a collected extra too, so a row with a disease
    // expects 2.
    const int skulls = row.disease == NoDisease ? 0 : 1;
    EXPECT_EQ(player.getRoundStats().getExtras(), 1 + skulls);
    EXPECT_EQ(player.getTotalStats().getExtras(), 1 + skulls);
}

// The speeds fit a step of 0.15 on the speed the disease leaves, cut off at 1.75: 1.0 gives 1.15,
// 1.7 gives 1.75, a slow player's 0.5 gives 0.65, and a fast player's 2.5 is over the cap already
// and comes down to 1.75.
INSTANTIATE_TEST_SUITE_P(
    EachExtra, PickupTest,
    ::testing::Values(Pickup{"bomb", Constants::ExtraBomb, NoDisease, 1.0f, 2, 2, 1.0f, false},
                      Pickup{"flame", Constants::ExtraFlame, NoDisease, 1.0f, 1, 3, 1.0f, false},
                      Pickup{"speed", Constants::ExtraSpeedup, NoDisease, 1.0f, 1, 2, 1.15f, false},
                      Pickup{"speed at the cap", Constants::ExtraSpeedup, NoDisease, 1.7f, 1, 2, 1.75f, false},
                      Pickup{"speed while slow", Constants::ExtraSpeedup, Constants::SkullSlow, 1.0f, 1, 2, 0.65f, false},
                      Pickup{"speed while fast", Constants::ExtraSpeedup, Constants::SkullFast, 1.0f, 1, 2, 1.75f, false},
                      Pickup{"kick", Constants::ExtraKick, NoDisease, 1.0f, 1, 2, 1.0f, true}),
    [](const auto &info) {
        // Test names may hold letters, digits and underscores, so "speed at the cap" becomes
        // speed_at_the_cap.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

struct Effect
{
    const char *name;
    int disease;
    int bombsLaid; // of three tries on three cells
    int flameRange;
    float speed;
};

std::ostream &operator<<(std::ostream &out, const Effect &row)
{
    return out << row.name;
}

class DiseaseEffectTest : public ExtrasFixture, public ::testing::WithParamInterface<Effect>
{
protected:
    BombMapItem *bombAt(int x, int y)
    {
        MapItem *item = game->getMap()->getItem(x, y);
        return item && item->getType() == MapItem::Bomb ? static_cast<BombMapItem *>(item) : nullptr;
    }

    // A refused request leaves no trace: it gets a few ticks, and the count
    // at the end catches a bomb that was only late.
    void tryBomb(int x, int y)
    {
        teleport(0, x + 0.5f, y + 0.5f);
        client(0).send(KeyPacket(0, Constants::KeyBomb));
        waitTicks(3);
    }
};

TEST_P(DiseaseEffectTest, BombsFlamesAndSpeedFollowTheDisease)
{
    const Effect &row = GetParam();
    startRound();
    infectWith(0, row.disease);

    // Each try gets a cell of its own while the earlier bombs still lie: a player allowed one bomb
    // is refused at the second and third cell, one allowed three is not.
    const int cells[3] = {4, 6, 8};
    for (int x : cells)
        tryBomb(x, 0);
    waitTicks(4);
    int laid = 0;
    for (int x : cells) {
        if (BombMapItem *bomb = bombAt(x, 0)) {
            ++laid;
            EXPECT_EQ(bomb->getFlameRange(), row.flameRange) << "bomb at " << x;
        }
    }
    EXPECT_EQ(laid, row.bombsLaid);

    teleport(0, 0.5f, 4.5f);
    // Drops what was received before, so that the step found below comes from this key press.
    client(1).forget();
    pressKeys(0, Constants::KeyRight);
    auto *step = client(1).waitFor<PositionPacket>(Packet::POSITION, [&](PositionPacket *position) {
        return position->getPlayerId() == serverPlayer(0).getId() && position->getDirectionX() > 0.0f;
    });
    ASSERT_NE(step, nullptr);
    EXPECT_FLOAT_EQ(step->getSpeed(), row.speed);
    // One step is a twentieth of a cell times the speed: 0.05 for a healthy player, 0.025 for a
    // slow one and 0.125 for a fast one.
    EXPECT_NEAR(step->getDirectionX(), row.speed * 0.05f, 1e-5f);
}

// The range 0 in the no_bombs row is not compared with anything when the row passes, because no
// bomb is found to ask.
INSTANTIATE_TEST_SUITE_P(ServerSideDiseases, DiseaseEffectTest,
                         ::testing::Values(Effect{"healthy", NoDisease, 1, 2, 1.0f},
                                           Effect{"maximum", Constants::SkullMaximum, 3, 10, 1.0f},
                                           Effect{"minimum", Constants::SkullMinimum, 1, 1, 1.0f},
                                           Effect{"no_bombs", Constants::SkullNoBombs, 0, 0, 1.0f},
                                           Effect{"slow", Constants::SkullSlow, 1, 2, 0.5f},
                                           Effect{"fast", Constants::SkullFast, 1, 2, 2.5f}),
                         [](const auto &info) { return std::string(info.param.name); });

struct Flame
{
    const char *name;
    int disease;
    bool killed;
};

std::ostream &operator<<(std::ostream &out, const Flame &row)
{
    return out << row.name;
}

class InvulnerabilityTest : public ExtrasFixture, public ::testing::WithParamInterface<Flame>
{
};

TEST_P(InvulnerabilityTest, TheFlamePassesThePlayerAndKillsOnlyTheVulnerable)
{
    const Flame &row = GetParam();
    startRound({{"tick_count", 200}});
    // With the bomb at (3, 0), this player at (4, 0) and the stone at (5, 0), a range of 2 just
    // reaches the stone, so it breaks only if the flame goes on past the player.
    teleport(0, 4.5f, 0.5f);
    infectWith(0, row.disease);
    placeStone(5, 0);
    // The second player's bomb one cell left of the first player; the stone behind it.
    teleport(1, 3.5f, 0.5f);
    layBomb(1);
    teleport(1, 12.5f, 10.5f);

    auto *destroyed = client(1).waitFor<MapItemDestroyedPacket>(
        Packet::MAPITEMDESTROYED, [](MapItemDestroyedPacket *packet) { return packet->getX() == 5 && packet->getY() == 0; });
    ASSERT_NE(destroyed, nullptr) << "the flame stopped at the player";
    waitTicks(2);
    EXPECT_EQ(serverPlayer(0).isDead(), row.killed);
    int kills = 0;
    // Packets are counted, not just looked for, so that a second death notice for the same player
    // would fail too.
    for (PlayerKilledPacket *killed : client(1).receivedOf<PlayerKilledPacket>(Packet::PLAYERKILLED))
        kills += killed->getPlayerId() == serverPlayer(0).getId() ? 1 : 0;
    EXPECT_EQ(kills, row.killed ? 1 : 0);
}

// The invisible row shows that being ill does not protect by itself; the player has to be
// invulnerable.
INSTANTIATE_TEST_SUITE_P(Flames, InvulnerabilityTest,
                         ::testing::Values(Flame{"healthy", NoDisease, true},
                                           Flame{"invulnerable", Constants::SkullInvulnerable, false},
                                           Flame{"invisible", Constants::SkullInvisible, true}),
                         [](const auto &info) { return std::string(info.param.name); });

}
