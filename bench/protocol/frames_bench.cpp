// What framing costs per game tick: the server writes every queued packet
// to every connection, and each receiver takes the frames apart again.
#include "server/protocol/FrameReader.h"
#include "server/protocol/GameInformation.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/PositionPacket.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void serializePositions(benchmark::State &state)
{
    PositionPacket position(3, 9, 1.5f, 2.25f, 90.0f, 0.125f, -0.0625f, 4.5f, 0.375f);
    for (auto _ : state) {
        position.serialize();
        benchmark::DoNotOptimize(position.constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(serializePositions);

void readPositions(benchmark::State &state)
{
    PositionPacket position(3, 9, 1.5f, 2.25f, 90.0f, 0.125f, -0.0625f, 4.5f, 0.375f);
    position.serialize();
    const QByteArray tick = position.repeated(int(state.range(0)));
    for (auto _ : state) {
        FrameReader reader;
        reader.append(tick);
        while (reader.hasFrame())
            std::unique_ptr<Packet>(reader.takePacket());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * tick.size());
}
BENCHMARK(readPositions)->Arg(10)->Arg(1000);

void readGamesList(benchmark::State &state)
{
    QList<GameInformation> games;
    for (int i = 0; i < state.range(0); ++i)
        games.append(GameInformation(i + 1, 3, 10, QStringLiteral("game %1").arg(i), QStringLiteral("level-castle"), 1,
                                     323, 31, 180, 2, 1, 5));
    ListGamesResponsePacket list(games, true);
    list.serialize();
    for (auto _ : state) {
        FrameReader reader;
        reader.append(list);
        std::unique_ptr<Packet> packet(reader.takePacket());
        benchmark::DoNotOptimize(packet.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(readGamesList)->Arg(50);

}

BENCHMARK_MAIN();
