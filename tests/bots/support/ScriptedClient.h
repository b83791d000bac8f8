#ifndef FUSELING_TESTS_SCRIPTEDCLIENT_H
#define FUSELING_TESTS_SCRIPTEDCLIENT_H

#include "server/protocol/FrameReader.h"
#include "server/protocol/Packet.h"

#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// A ceiling for what must arrive; only a fault reaches it, not a busy machine.
constexpr int DefaultWaitMs = 60000;

// Runs the event loop (deferred deletes included) until the condition holds
// or the time is up; returns the condition.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = DefaultWaitMs);

// A protocol client driven by a test: it sends what it is told and keeps
// every packet it receives.
class ScriptedClient : public QObject
{
    Q_OBJECT

public:
    ScriptedClient();
    // Speaks over a connection the test accepted; takes the socket.
    explicit ScriptedClient(QTcpSocket *accepted);
    ~ScriptedClient() override;

    bool connectTo(quint16 port);
    void send(Packet &packet);
    void close();

    const QList<Packet *> &received() const;

    // Sees every packet first; a packet it returns false for is not kept.
    std::function<bool(Packet *)> keep;

    template <class T>
    QList<T *> all(int type) const
    {
        QList<T *> result;
        for (Packet *packet : packets)
            if (packet->getType() == type)
                result.append(static_cast<T *>(packet));
        return result;
    }

    // Waits for a packet of the type that satisfies the test, returns it or null.
    template <class T>
    T *waitFor(int type, const std::function<bool(T *)> &test = nullptr, int timeoutMs = DefaultWaitMs)
    {
        T *found = nullptr;
        waitUntil([&] {
            for (T *packet : all<T>(type))
                if (!test || test(packet)) {
                    found = packet;
                    return true;
                }
            return false;
        }, timeoutMs);
        return found;
    }

    // Logs in, creates a game and joins it as its owner; returns the game id or -1.
    int loginAndCreate(const QString &nick, int dimension, int rounds = 1, int duration = 180);
    int getPlayerId() const;
    // Drops what was received so far.
    void clear();

private:
    void readData();

    QTcpSocket *socket;
    FrameReader reader;
    QList<Packet *> packets;
    int playerId = -1;
};

// A listening socket on loopback whose connections the test speaks for.
class FakeServer
{
public:
    FakeServer();
    quint16 port() const;
    // The next connection, or null when none came in time.
    std::unique_ptr<ScriptedClient> accept(int timeoutMs = DefaultWaitMs);

private:
    QTcpServer server;
};

#endif
