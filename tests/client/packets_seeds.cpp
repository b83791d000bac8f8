// Writes the seed corpus of the client's packet fuzz target: a game joined
// and a round played, one frame of every packet type, and what a hostile
// server sends: counts beyond a game, floods of items, bombs and players,
// and a frame that never completes.
#include "ClientFixture.h"

#include "server/protocol/CountdownPacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/MapItem.h"
#include "tests/server/protocol/support/SamplePackets.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <limits>

namespace {

// Takes ownership of the packet. The bytes exist only after serialize(), so that comes first, and
// the copy stays valid after the packet is deleted.
QByteArray frame(Packet *packet)
{
    packet->serialize();
    const QByteArray bytes = *packet;
    delete packet;
    return bytes;
}

// The common start of most seeds: a login, a list with game 1, then players 1 and 2 joining that
// game. Later packets refer to these ids, so they have to follow this prefix to reach a client
// that is in a game.
QByteArray joined(int dimension)
{
    return frame(new LoginResponsePacket(true, 1, "coder", 3000))
           + frame(new ListGamesResponsePacket({listedGame(1, 1, dimension)}, false))
           + frame(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen))
           + frame(new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorRed));
}

QByteArray round()
{
    // These two packets need setters called before frame() serializes and deletes them, so they
    // are built ahead of the chain.
    auto *pickUp = new GameEventPacket(GameEventPacket::ExtraCollected, 1.0f, 3, 3);
    pickUp->setPlayerId(1);
    pickUp->setExtraType(Constants::ExtraFlame);
    auto *infection = new PlayerInfectedPacket(2, Constants::SkullMushroom);
    infection->setExtraPosition(4, 4);
    // The order tells a consistent story. Items 10, 11 and 12 are created before other packets
    // name them, bomb 11 goes from 1,1 to 4,1 where the detonation then is, and the pick-up
    // happens at 3,3, the place of extra 12.
    return frame(new CountdownPacket(CountdownPacket::ShowRound)) + frame(new CountdownPacket(3))
           + frame(new CountdownPacket(0))
           + frame(itemCreated(10, MapItem::Stone, 2, 1)) + frame(itemCreated(11, MapItem::Bomb, 1, 1))
           + frame(extraCreated(12, Constants::ExtraKick, 3, 3)) + frame(new StartGameResponsePacket(1, true))
           + frame(new PositionPacket(1, 8, 1.5f, 1.5f, 90.0f, 0.05f, 0.0f, 0.0f, 1.0f))
           + frame(new MapItemMovePacket(11, 0.2f, 3, 1, 1)) + frame(new MapItemMovePacket(11, 0.0f, -1, 4, 1))
           + frame(new DetonationPacket(4, 1, 1, 2, 3, 1, 1.0f)) + frame(new ExtraShakePacket(10)) + frame(pickUp)
           + frame(infection) + frame(new MessagePacket(2, "gg", true, -1)) + frame(new TimePacket(45))
           + frame(new PlayerKilledPacket(2, 1, 3, 1.0f)) + frame(new StopGameResponsePacket(1, true))
           + frame(new ErrorPacket(ErrorPacket::SyncAborted, "out of sync")) + frame(new LeaveGameResponsePacket(1, 1));
}

QByteArray overflowingList()
{
    // Adding even one to a count of this size overflows an int, so the seed leads the fuzzer to
    // arithmetic on the listed counts. The negative value and the 300 try the same field from both
    // sides.
    constexpr int huge = std::numeric_limits<int>::max();
    return frame(new ListGamesResponsePacket(
        {GameInformation(1, huge, huge, "a", "level-castle", 1, 143, 31, -5, huge, huge, 3),
         GameInformation(2, huge, huge, "b", "level-castle", 1, 143, 31, 300, huge, huge, huge)},
        false));
}

// Calls make with 0 up to count - 1. Each call must return a new packet, as frame() deletes it.
QByteArray flood(const std::function<Packet *(int)> &make, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += frame(make(i));
    return bytes;
}

bool writeSeed(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    // A file of the same name is replaced, so the program can be run again on the same directory.
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return true;
}

bool writeHostileSeeds(const QDir &dir)
{
    // Two items share each cell, first a block and then a stone: 0 and 1 lie at 0,0 and 26 starts
    // the next row at 0,1. The grid of 13 by 11 is full after 286 items, so 600 go round it more
    // than twice.
    const auto items = [](int i) {
        return itemCreated(100 + i, i % 2 ? MapItem::Stone : MapItem::Block, i / 2 % 13, i / 26 % 11);
    };
    // One bomb to a cell, so the 143 cells are used up and 300 bombs begin a third round.
    const auto bombs = [](int i) { return itemCreated(100 + i, MapItem::Bomb, i % 13, i / 13 % 11); };
    // Ids start at 3 because joined() has already used 1 and 2.
    const auto joins = [](int i) { return new JoinGameResponsePacket(true, 1, 3 + i, "guest", Constants::ColorRed); };
    // The chain stops at the first seed that cannot be written.
    return writeSeed(dir, "hostile-overflow", frame(new LoginResponsePacket(true, 1, "coder", 3000)) + overflowingList())
           && writeSeed(dir, "hostile-items", joined(143) + flood(items, 600))
           && writeSeed(dir, "hostile-bombs", joined(143) + flood(bombs, 300))
           && writeSeed(dir, "hostile-players", joined(143) + flood(joins, 200))
           && writeSeed(dir, "hostile-stalled", joined(143) + QByteArray::fromHex("ffff") + QByteArray(10, '\x01'));
}

}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    QDir dir;
    // mkpath also succeeds for a directory that is already there and creates missing parents.
    if (!dir.mkpath(QString::fromLocal8Bit(argv[1])) || !dir.cd(QString::fromLocal8Bit(argv[1])))
        return 1;
    bool ok = writeSeed(dir, "round-small", joined(143) + round()) && writeSeed(dir, "round-large", joined(525) + round())
              && writeHostileSeeds(dir);
    for (const SamplePacket &sample : samplePackets()) {
        std::unique_ptr<Packet> packet = sample.make();
        // A sample that does not serialize is left out without failing the run. The others follow
        // a joined game, so that their packet meets a client with players and a game; after a
        // failed write no more are written and the exit code is 1.
        if (packet->serialize())
            ok = ok && writeSeed(dir, QStringLiteral("joined-%1").arg(QLatin1String(sample.label)), joined(143) + *packet);
    }
    return ok ? 0 : 1;
}
