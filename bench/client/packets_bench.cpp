// Frames per second through the client's frame reader and packet handling,
// for one minute of a ten-player round on the large field.
#include "client/FuselingClient.h"
#include "client/GameStateMachine.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"

#include <benchmark/benchmark.h>


#include <cmath>

namespace {

// Measures how fast a new FuselingClient works through a fixed stream of server packets.
// recordedRound builds the stream once: lobby, field, start, 3000 ticks of positions, bombs and
// clock, then stop. The helpers return heap packets, and Recording::add turns each into bytes and
// frees it. Items are tied together by id alone, so field items, bombs and extras count from 1000,
// 100000 and 200000 to stay apart.
constexpr int Width = 25;
constexpr int Height = 21;
constexpr int Players = 10;
constexpr int Ticks = 3000;

// A recording of frames and how many there are.
struct Recording
{
    QByteArray bytes;
    int frames = 0;

    // Takes ownership: the packet must come from new and is gone afterwards. serialize() has to
    // run before the append, which takes the packet's bytes.
    void add(Packet *packet)
    {
        packet->serialize();
        bytes += *packet;
        ++frames;
        delete packet;
    }
};

// The item ends with this function, but the packet is serialized later in Recording::add, so its
// constructor has to take over all it needs. An owner of -1 stands for no player, as with field
// items.
Packet *created(int id, int type, int x, int y, int owner = -1)
{
    MapItem item(type, 1, type != MapItem::Bomb, type == MapItem::Stone, x, y);
    item.setUniqueId(id);
    return new MapItemCreatedPacket(&item, qint8(owner));
}

// Used for extras as well as bombs: the id varies, while type and cell are the same for both.
Packet *removed(int id)
{
    MapItem item(MapItem::Bomb, 1, false, false, 0, 0);
    item.setUniqueId(id);
    return new MapItemRemovedPacket(&item);
}

Packet *destroyed(int id, int x, int y)
{
    MapItem item(MapItem::Stone, 1, true, true, x, y);
    item.setUniqueId(id);
    return new MapItemDestroyedPacket(&item, 1, 1, 2.0f);
}

void addLobby(Recording &round)
{
    round.add(new LoginResponsePacket(true, 0, "coder", 3000));
    round.add(new ListGamesResponsePacket(
        {GameInformation(1, Players, Players, "coding", "level-castle", 0, Constants::DimensionLarge, 31, 300, 0, 0, 1)},
        false));
    for (int id = 0; id < Players; ++id)
        round.add(new JoinGameResponsePacket(true, 1, id, QString("player%1").arg(id), Constants::Color(id + 1)));
    for (int left = 5; left >= 0; --left)
        round.add(new CountdownPacket(qint8(left)));
}

// Blocks on every other cell, stones on most of the rest; ids from 1000.
void addField(Recording &round)
{
    int id = 1000;
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y) {
            // Both coordinates odd makes a block, 12 columns by 10 rows = 120. Of the other cells,
            // those whose sum divides by 3 stay empty: (0, 0) is empty, (0, 1) a stone, (1, 1) a
            // block. That leaves 270 stones.
            const bool block = x % 2 == 1 && y % 2 == 1;
            if (!block && (x + y) % 3 == 0)
                continue;
            round.add(created(id++, block ? MapItem::Block : MapItem::Stone, x, y));
        }
}

void addPositions(Recording &round, int tick)
{
    for (int id = 0; id < Players; ++id) {
        // One cell further every 4 ticks, wrapping after 23 columns: player 3 at tick 40 is at (10
        // + 6) % 23 + 1.5 = 17.5. The rows are even ones, which hold no blocks.
        const float x = 1.5f + float((tick / 4 + id * 2) % (Width - 2));
        const float y = 0.5f + float(id * 2);
        round.add(new PositionPacket(qint8(id), 8, x, y, 90.0f, 0.05f, 0.0f, 0.0f, 1.0f));
    }
}

// A bomb every 10 ticks that goes off 150 ticks later, destroying a stone
// and uncovering an extra that is picked up.
void addBombs(Recording &round, int tick)
{
    if (tick % 10 == 0)
        round.add(created(100000 + tick, MapItem::Bomb, (tick / 10) % Width, 0, (tick / 10) % Players));
    // From tick 150 on, every tenth tick both lays a bomb and sets one off: tick 160 lays 100160
    // and detonates 100010. Bombs laid after tick 2840 are still there when the recording stops.
    const int laid = tick - 150;
    if (laid < 0 || laid % 10 != 0)
        return;
    // Must match the column used when the bomb was laid: for laid = 260 that is 26 % 25 = 1.
    const int x = (laid / 10) % Width;
    round.add(removed(100000 + laid));
    round.add(new DetonationPacket(x, 0, 0, 2, 1, 1, 1.0f));
    round.add(destroyed(1000 + x * Height + 2, x, 2));
    ExtraMapItem extra(2, Constants::ExtraFlame, x, 2);
    extra.setUniqueId(200000 + laid);
    round.add(new ExtraMapItemCreatedPacket(&extra));
    auto *pickUp = new GameEventPacket(GameEventPacket::ExtraCollected, 1.0f, x, 2);
    pickUp->setPlayerId(laid % Players);
    pickUp->setExtraType(Constants::ExtraFlame);
    round.add(pickUp);
    round.add(removed(200000 + laid));
}

const Recording &recordedRound()
{
    // A function-local static is built on the first call only, so the recording is made once,
    // before the timed loop.
    static const Recording round = [] {
        Recording recording;
        addLobby(recording);
        addField(recording);
        recording.add(new StartGameResponsePacket(1, true));
        for (int tick = 0; tick < Ticks; ++tick) {
            addPositions(recording, tick);
            addBombs(recording, tick);
            // 50 ticks make one second, so the 3000 ticks count down from 300 to 241.
            if (tick % 50 == 0)
                recording.add(new TimePacket(300 - tick / 50));
        }
        recording.add(new StopGameResponsePacket(1, true));
        return recording;
    }();
    return round;
}

void silent(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void RecordedRound(benchmark::State &state)
{
    const Recording &round = recordedRound();
    // Drops Qt's log output during the loop, so that printing messages is not part of the
    // measurement.
    qInstallMessageHandler(silent);
    for (auto _ : state) {
        state.PauseTiming();
        // The state machine is a singleton that outlives each client, so it is set back before
        // every pass to give all passes the same start.
        GameStateMachine::instance()->setState(1);
        auto *client = new FuselingClient;
        client->initializeSocket();
        state.ResumeTiming();
        client->readFrames(round.bytes);
        state.PauseTiming();
        // Deleted while the clock is paused, like the set-up above: only readFrames is timed.
        delete client;
        state.ResumeTiming();
    }
    // A null handler brings back Qt's default one.
    qInstallMessageHandler(nullptr);
    state.SetItemsProcessed(state.iterations() * round.frames);
    state.counters["frames"] = round.frames;
}

BENCHMARK(RecordedRound)->Unit(benchmark::kMillisecond);

}
