#ifndef FUSELING_TESTS_PACKETRELAY_H
#define FUSELING_TESTS_PACKETRELAY_H

#include "server/protocol/FrameReader.h"

#include <QList>
#include <QObject>
#include <QTcpServer>

#include <memory>

class Packet;
class QTcpSocket;

// Stands between one client and a server on loopback: passes every byte on
// unchanged and keeps a copy of every packet each way.
class PacketRelay : public QObject
{
    Q_OBJECT

public:
    explicit PacketRelay(quint16 serverPort);
    ~PacketRelay() override;

    quint16 port() const;

    // Packets of that type, in order, from the client or from the server.
    QList<Packet *> fromClient(int type) const;
    QList<Packet *> fromServer(int type) const;
    // Every packet from the server, in order.
    const QList<Packet *> &fromServer() const;

private:
    void accept();
    static void pass(QTcpSocket *from, QTcpSocket *to, FrameReader &reader, QList<Packet *> &kept);
    static QList<Packet *> ofType(const QList<Packet *> &packets, int type);

    quint16 serverPort;
    QTcpServer listener;
    QTcpSocket *client = nullptr;
    QTcpSocket *server = nullptr;
    FrameReader clientFrames;
    FrameReader serverFrames;
    QList<Packet *> clientPackets;
    QList<Packet *> serverPackets;
};

#endif
