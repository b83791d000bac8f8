#ifndef FUSELING_TEST_SCRIPTEDCLIENT_H
#define FUSELING_TEST_SCRIPTEDCLIENT_H

#include "server/protocol/Packet.h"

#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

class FrameReader;

// A protocol client driven by a test script: it writes packets or raw bytes
// and keeps every packet it receives, in order. Waiting runs the calling
// thread's event loop, so a server on the same thread keeps working.
class ScriptedClient
{
public:
    // A ceiling for what must arrive; only a fault reaches it, not a busy machine.
    static constexpr int DefaultTimeout = 60000;

    explicit ScriptedClient(quint16 port);
    ~ScriptedClient();

    bool isConnected() const;
    void send(Packet &&packet);
    void sendRaw(const QByteArray &bytes);
    void close();

    // Logs in and returns the assigned player id, -1 on failure.
    int login(const QString &nick, bool bot = false);
    QString nick() const;
    int id() const;
    // Creates a game and returns its id, -1 when refused.
    int createGame(const QString &name, int dimension = 143, int rounds = 1, int duration = 180,
                   const QString &level = "level-dummy", int extras = 0);
    // Joins a game and returns the colour given, -1 when refused.
    int joinGame(int gameId);

    // The first packet of the type not yet taken by an earlier wait; it
    // stays owned by the client. Null when none arrives in time.
    Packet *waitFor(int type, int timeout = DefaultTimeout);
    template <typename T> T *waitFor(int type, int timeout = DefaultTimeout)
    {
        return static_cast<T *>(waitFor(type, timeout));
    }
    Packet *waitForMatch(const std::function<bool(Packet *)> &match, int timeout = DefaultTimeout);
    // The first untaken packet of the type that the check accepts.
    template <typename T>
    T *waitFor(int type, const std::function<bool(T *)> &check, int timeout = DefaultTimeout)
    {
        return static_cast<T *>(waitForMatch(
            [&](Packet *packet) { return packet->getType() == type && check(static_cast<T *>(packet)); }, timeout));
    }
    // Everything received from now on is kept; what came before is dropped.
    void forget();
    bool waitForDisconnect(int timeout = DefaultTimeout);

    const std::vector<std::unique_ptr<Packet>> &received();
    std::vector<int> receivedTypes();
    // Every packet of the type received so far, taken or not, in order.
    template <typename T> std::vector<T *> receivedOf(int type)
    {
        std::vector<T *> result;
        for (const auto &packet : received()) {
            if (packet->getType() == type)
                result.push_back(static_cast<T *>(packet.get()));
        }
        return result;
    }
    int count(int type);
    // Lets the event loop run for a while and collects what arrives.
    void settle(int milliseconds);

    static bool waitUntil(const std::function<bool()> &condition, int timeout = DefaultTimeout);

private:
    void readAvailable();

    QTcpSocket socket;
    std::unique_ptr<FrameReader> reader;
    std::vector<std::unique_ptr<Packet>> packets;
    std::vector<bool> taken;
    QString assignedNick;
    int assignedId = -1;
};

#endif
