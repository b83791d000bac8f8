// What framing costs per game tick: the server makes every packet it
// queues, frames it and writes it to every connection of the game, and each
// receiver takes the frames apart again.
#include "server/Server.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/GameInformation.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/PositionPacket.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <memory>
#include <vector>

namespace {

constexpr int Connections = 10;
// Packets between two flushes of every connection to the kernel: about a
// busy tick's worth.
constexpr int PacketsPerFlush = 50;

// The server's ends of ten loopback connections; the peers read everything
// on a thread of their own.
class Connected
{
public:
    Connected()
    {
        listener.listen(QHostAddress::LocalHost);
        readers.start();
        for (int i = 0; i < Connections; ++i) {
            auto *peer = new QTcpSocket;
            peer->connectToHost(QHostAddress::LocalHost, listener.serverPort());
            peer->waitForConnected();
            listener.waitForNewConnection(1000);
            ends.push_back(listener.nextPendingConnection());
            peer->moveToThread(&readers);
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->readAll(); });
            QObject::connect(&readers, &QThread::finished, peer, &QObject::deleteLater);
        }
    }

    ~Connected()
    {
        readers.quit();
        readers.wait();
    }

    void flush()
    {
        for (QTcpSocket *end : ends)
            end->flush();
    }

    QTcpServer listener;
    QThread readers;
    std::vector<QTcpSocket *> ends;
};

PositionPacket *newPosition()
{
    return new PositionPacket(3, 9, 1.5f, 2.25f, 90.0f, 0.125f, -0.0625f, 4.5f, 0.375f);
}

// As the game pays for each packet it queues: made on the heap (with its
// time stamp), framed, deleted.
void makeSerializeDelete(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<PositionPacket> position(newPosition());
        position->serialize();
        benchmark::DoNotOptimize(position->constData());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(makeSerializeDelete);

// The whole way of one packet of a tick: made, framed, written to every
// connection of a ten-player game, deleted; the connections are flushed
// once per tick's worth of packets.
void writeToEveryConnection(benchmark::State &state)
{
    Connected connected;
    int sinceFlush = 0;
    for (auto _ : state) {
        std::unique_ptr<PositionPacket> position(newPosition());
        position->serialize();
        for (QTcpSocket *end : connected.ends)
            end->write(*position);
        if (++sinceFlush == PacketsPerFlush) {
            connected.flush();
            sinceFlush = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writeToEveryConnection);

// As a tick pays for each packet it queues: made on the heap under the
// tick's one reading of the clock, framed into the tick's reused buffer,
// deleted.
void makeAppendDelete(benchmark::State &state)
{
    const Packet::TimeHold tick;
    QByteArray frames;
    QBuffer buffer(&frames);
    buffer.open(QIODevice::WriteOnly);
    int sinceFlush = 0;
    for (auto _ : state) {
        std::unique_ptr<PositionPacket> position(newPosition());
        position->appendTo(buffer);
        if (++sinceFlush == PacketsPerFlush) {
            frames.resize(0);
            sinceFlush = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(makeAppendDelete);

// The whole way of one packet as a tick sends it: made and framed as above,
// the tick's frames written once to every connection of a ten-player game
// and flushed there once per tick's worth of packets.
void writeTicksToEveryConnection(benchmark::State &state)
{
    Connected connected;
    const Packet::TimeHold tick;
    QByteArray frames;
    QBuffer buffer(&frames);
    buffer.open(QIODevice::WriteOnly);
    int sinceFlush = 0;
    for (auto _ : state) {
        std::unique_ptr<PositionPacket> position(newPosition());
        position->appendTo(buffer);
        if (++sinceFlush == PacketsPerFlush) {
            for (QTcpSocket *end : connected.ends)
                Server::writeTo(end, frames);
            connected.flush();
            frames.resize(0);
            sinceFlush = 0;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(writeTicksToEveryConnection);

// Beside it, one packet framed again and again in its own reused buffer.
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
