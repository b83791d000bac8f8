#ifndef FUSELING_TESTS_SCRIPTEDSERVER_H
#define FUSELING_TESTS_SCRIPTEDSERVER_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class Packet;
class QTcpSocket;

// A ceiling for what must arrive; only a fault reaches it, not a busy machine.
constexpr int DefaultWaitMs = 60000;

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = DefaultWaitMs);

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
    bool waitForFrames(int count, int timeoutMs = DefaultWaitMs);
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
