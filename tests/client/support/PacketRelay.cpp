/*
 * Forwards bytes between a client and a server and decodes a copy on the way. A connection to the
 * listener makes accept() open the matching one to the server, and from then on pass() serves both
 * directions, each with its own reader and packet list.
 */
#include "PacketRelay.h"

#include "server/protocol/Packet.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

PacketRelay::PacketRelay(quint16 serverPort)
    : serverPort(serverPort)
{
    // No port is given, so the system picks a free one; port() tells the client which.
    EXPECT_TRUE(listener.listen(QHostAddress::LocalHost));
    connect(&listener, &QTcpServer::newConnection, this, &PacketRelay::accept);
}

PacketRelay::~PacketRelay()
{
    // The relay owns the kept packets, so pointers from the getters end with it.
    qDeleteAll(clientPackets);
    qDeleteAll(serverPackets);
}

quint16 PacketRelay::port() const
{
    return listener.serverPort();
}

void PacketRelay::accept()
{
    QTcpSocket *accepted = listener.nextPendingConnection();
    // One client per relay.
    if (client) {
        accepted->close();
        return;
    }
    client = accepted;
    client->setParent(this);
    server = new QTcpSocket(this);
    connect(client, &QTcpSocket::readyRead, this,
        [this] { pass(client, server, clientFrames, clientPackets); });
    connect(server, &QTcpSocket::readyRead, this,
        [this] { pass(server, client, serverFrames, serverPackets); });
    // Bytes the client sent before the server connection stood are still unread; this passes them
    // on without waiting for more.
    connect(server, &QTcpSocket::connected, this,
        [this] { pass(client, server, clientFrames, clientPackets); });
    // When one side closes, the other is closed too, after its pending writes.
    connect(client, &QTcpSocket::disconnected, server, &QTcpSocket::disconnectFromHost);
    connect(server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    server->connectToHost(QHostAddress::LocalHost, serverPort);
}

void PacketRelay::pass(QTcpSocket *from, QTcpSocket *to, FrameReader &reader, QList<Packet *> &kept)
{
    // Reading now would lose the bytes, so they stay in the source socket's buffer until the
    // target is connected.
    if (to->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray bytes = from->readAll();
    to->write(bytes);
    reader.append(bytes);
    // One read may hold several frames or part of one; a partial frame waits in the reader for the
    // next call. A frame that yields no packet is still forwarded but not kept.
    while (reader.hasFrame()) {
        if (Packet *packet = reader.takePacket())
            kept.append(packet);
    }
}

QList<Packet *> PacketRelay::ofType(const QList<Packet *> &packets, int type)
{
    QList<Packet *> found;
    for (Packet *packet : packets) {
        if (packet->getType() == type)
            found.append(packet);
    }
    return found;
}

QList<Packet *> PacketRelay::fromClient(int type) const
{
    return ofType(clientPackets, type);
}

QList<Packet *> PacketRelay::fromServer(int type) const
{
    return ofType(serverPackets, type);
}

const QList<Packet *> &PacketRelay::fromServer() const
{
    return serverPackets;
}
