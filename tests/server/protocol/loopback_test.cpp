/*
 * Sends one frame of each sample type over a real loopback connection, mixed with junk frames and
 * cut into random chunks, and checks that the packets arrive complete and in order. Both sockets
 * live on the test's thread, so data moves only while waitFor() runs the event loop. Receiver
 * collects what the reader yields and counts the frames it skips; the sent frames are kept for a
 * byte comparison at the end.
 */
#include "server/common/Random.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/Packet.h"
#include "tests/common/MessageCapture.h"
#include "tests/server/protocol/support/SamplePackets.h"
#include "tests/server/protocol/support/WireBytes.h"
#include "tests/common/WaitCeiling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > WaitCeiling)
            return false;
        // Handles socket events for up to 10 ms a turn; sleeping here instead would stop both ends
        // of the connection.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The receiving end of a connection, reading frames as the server does.
struct Receiver
{
    FrameReader reader;
    std::vector<std::unique_ptr<Packet>> packets;
    int dropped = 0;
    qint64 bytes = 0;

    // One arrival may complete several frames or none, hence the loop. A null packet is a skipped
    // frame and must not end it.
    void take(const QByteArray &data)
    {
        bytes += data.size();
        reader.append(data);
        while (reader.hasFrame()) {
            std::unique_ptr<Packet> packet(reader.takePacket());
            if (packet)
                packets.push_back(std::move(packet));
            else
                ++dropped;
        }
    }
};

// Each entry is complete by its own length field, so the reader can step over it; a cut one would
// swallow the start of the next good frame.
QList<QByteArray> junkFrames()
{
    const QTime stamp(9, 0);
    return {WireBytes::frame(0, stamp, "zero"), WireBytes::frame(37, stamp, QByteArray(12, '\x7f')),
            QByteArray::fromHex("00030c0000"), QByteArray::fromHex("0000")};
}

TEST(Loopback, EveryTypeArrivesInOrderThroughJunkAndSplitWrites)
{
    MessageCapture quiet;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(waitFor([&] { return server.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    ASSERT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::ConnectedState; }));

    Receiver receiver;
    QObject::connect(peer.get(), &QTcpSocket::readyRead, [&] { receiver.take(peer->readAll()); });

    const QList<SamplePacket> &samples = samplePackets();
    const QList<QByteArray> junk = junkFrames();
    QByteArray stream;
    QList<QByteArray> sent;
    for (int i = 0; i < samples.size(); ++i) {
        if (i % 3 == 0)
            stream += junk.at((i / 3) % junk.size());
        std::unique_ptr<Packet> packet = samples.at(i).make();
        ASSERT_TRUE(packet->serialize());
        sent.append(*packet);
        stream += *packet;
        if (i == samples.size() / 2) {
            // A refused frame leaves nothing to write.
            ErrorPacket tooLong(1, QString(40000, QChar('x')));
            EXPECT_FALSE(tooLong.serialize());
            stream += tooLong;
        }
    }

    // A fixed seed makes the same chunk sizes come up on each run, so a failure can be repeated.
    Random::seed(20261215);
    qint64 written = 0;
    while (written < stream.size()) {
        // The added 1 keeps the loop moving when the draw is 0.
        const QByteArray chunk = stream.mid(written, 1 + Random::bounded(40));
        client.write(chunk);
        client.flush();
        written += chunk.size();
        // Waiting for each chunk to arrive keeps TCP from joining it with the next, so frames
        // really do reach the reader in pieces.
        ASSERT_TRUE(waitFor([&] { return receiver.bytes >= written; })) << "stalled at byte " << written;
    }

    ASSERT_EQ(receiver.packets.size(), size_t(samples.size()));
    // Junk goes before samples 0, 3, 6 and so on, which is a third of them rounded up: ten samples
    // would give 12 / 3 = 4.
    EXPECT_EQ(receiver.dropped, (samples.size() + 2) / 3);
    for (int i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples.at(i).label);
        Packet &packet = *receiver.packets.at(i);
        EXPECT_EQ(packet.getType(), samples.at(i).type);
        samples.at(i).check(packet);
        // Framing the received packet again must give the sent bytes, which covers the stamp and
        // fields that check() may not look at.
        ASSERT_TRUE(packet.serialize());
        EXPECT_EQ(QByteArray(packet), sent.at(i));
    }
    EXPECT_FALSE(receiver.reader.isWaiting());
}

}
