#ifndef FUSELING_TESTS_SCRIPTEDSERVER_H
#define FUSELING_TESTS_SCRIPTEDSERVER_H

#include "tests/common/WaitCeiling.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class Packet;
class QTcpSocket;

// The frame of a packet with its time stamp zeroed, so frames compare exactly.
QByteArray stampless(Packet &packet);

// A server that speaks exact frames: it takes one connection, sends what the
// test gives it and keeps every frame the client writes, stamps zeroed.
class ScriptedServer : public QObject
{
    Q_OBJECT

public:
    ScriptedServer();
    ~ScriptedServer() override;

    quint16 port() const;
    // Waits for the client to connect.
    bool accept();
    void send(Packet &packet);
    void sendBytes(const QByteArray &bytes);
    // Sends the packet and waits for the client to have read it all.
    void deliver(Packet &packet);
    void closeConnection();

    // Waits until the client wrote that many frames in all.
    bool waitForFrames(int count, int timeoutMs = WaitCeiling);
    QList<QByteArray> frames;
    // The type codes of the frames in order.
    QList<int> frameTypes() const;

private:
    void readData();

    QTcpServer m_server;
    QTcpSocket *m_connection = nullptr;
    QByteArray m_buffer;
};

#endif
