// The position smoothing's frame with ten players and twenty sliding bombs,
// and how fast a recording loads from its file.
#include "client/FuselingClient.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "client/PositionInterpolation.h"
#include "engine/render/GlobalTime.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/TimePacket.h"
#include "server/world/MapItem.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr int Players = 10;
constexpr int Bombs = 20;

// This clock stands still until advance() is called, so every step is as long as the benchmark
// says, however long the frame really took.
class BenchClock : public GlobalTime
{
public:
    float now() const override { return m_now; }
    void advance(float seconds) { m_now += seconds; }

private:
    float m_now = 1.0f;
};

// The packet as the client reads it off the wire.
Packet *wire(Packet *packet)
{
    // The reader takes the packet's bytes, so they have to be built before append().
    packet->serialize();
    FrameReader reader;
    reader.append(*packet);
    delete packet;
    return reader.takePacket();
}

// The packets go in the order of a session: login, the list of games, the joins with a first
// position each, the countdown, then the bombs. The join packets name game 1, the id given in the
// list.
void joinBusyRound(FuselingClient &client)
{
    client.processPacket(wire(new LoginResponsePacket(true, 0, "coder", 3000)));
    client.processPacket(wire(new ListGamesResponsePacket(
        {GameInformation(1, Players, Players, "coding", "level-castle", 0, Constants::DimensionLarge, 31, 300, 0, 0, 1)},
        false)));
    for (int id = 0; id < Players; ++id) {
        client.processPacket(
            wire(new JoinGameResponsePacket(true, 1, id, QString("player%1").arg(id), Constants::Color(id + 1))));
        // Players stand one field apart in a row: player 0 at x 1.5, player 3 at x 4.5.
        client.processPacket(wire(new PositionPacket(qint8(id), 8, 1.5f + id, 1.5f, 0.0f, 0.05f, 0.0f, 0.1f, 1.0f)));
    }
    client.processPacket(wire(new CountdownPacket(CountdownPacket::ShowRound)));
    for (int i = 0; i < Bombs; ++i) {
        // Columns run from 1 to 23 before the next row but one starts. All twenty bombs fit in row
        // 1, at x 1 to 20; a bomb with i = 23 would lie at x 1, y 3.
        MapItem bomb(MapItem::Bomb, 1, true, true, 1 + i % 23, 1 + 2 * (i / 23));
        bomb.setUniqueId(1000 + i);
        client.processPacket(wire(new MapItemCreatedPacket(&bomb, 0)));
        // The move packet finds its bomb by the id set above, so it must follow the creation.
        client.processPacket(wire(new MapItemMovePacket(1000 + i, 0.2f, qint8(i % 4), bomb.getX(), bomb.getY())));
    }
}

void BM_InterpolationFrame(benchmark::State &state)
{
    BenchClock clock;
    FuselingClient client;
    client.initializeSocket();
    joinBusyRound(client);
    PositionInterpolation *interpolation = client.positionInterpolation();
    // If a bomb were not moving, the loop would time a lighter frame than the one meant, so the
    // run is skipped with an error.
    if (interpolation->movingItems().size() != Bombs) {
        state.SkipWithError("the bombs do not slide");
        return;
    }
    for (auto _ : state) {
        clock.advance(0.016f);
        interpolation->update();
    }
    GameStateMachine::instance()->setState(1);
}
BENCHMARK(BM_InterpolationFrame)->Unit(benchmark::kMicrosecond);

// About ten megabytes of a round: mostly positions, a time packet a second.
QByteArray busyRecording()
{
    QByteArray bytes;
    for (int tick = 0; tick < 30000; ++tick) {
        for (int id = 0; id < 10; ++id) {
            PositionPacket packet(qint8(id), 8, 1.5f, 2.5f, 0.5f, 0.05f, 0.0f, 0.0f, 1.0f);
            // Ticks are 20 ms apart, so tick 50 is stamped 12:00:01 and the whole recording spans
            // ten minutes.
            packet.setTime(QTime(12, 0).addMSecs(tick * 20));
            packet.serialize();
            bytes += packet;
        }
        if (tick % 50 == 0) {
            TimePacket time(tick / 50);
            time.serialize();
            bytes += time;
        }
    }
    return bytes;
}

// Returns false if the file cannot be opened or takes fewer bytes than given. It closes on return,
// so a later reader finds the buffered bytes too.
bool writeRecording(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The same file read whole and dropped: what the machine gives before any frame is taken apart.
void BM_RecordingFileRead(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString path = directory.path() + "/busy.tqr";
    const QByteArray bytes = busyRecording();
    if (!writeRecording(path, bytes)) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll().size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_RecordingFileRead)->Unit(benchmark::kMillisecond);

void BM_RecordingLoad(benchmark::State &state)
{
    QTemporaryDir directory;
    const QString path = directory.path() + "/busy.tqr";
    const QByteArray bytes = busyRecording();
    if (!writeRecording(path, bytes)) {
        state.SkipWithError("cannot write the recording");
        return;
    }
    GamePlayback *playback = GamePlayback::instance();
    for (auto _ : state) {
        playback->load(path);
        benchmark::DoNotOptimize(playback->queue().size());
        // Emptying the queue is kept out of the timing, and each load starts without the packets
        // of the one before.
        state.PauseTiming();
        playback->clearPacketQueue();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_RecordingLoad)->Unit(benchmark::kMillisecond);

}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Qt's messages are dropped, so that logging neither mixes with the results nor adds console
    // output to the timings.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
