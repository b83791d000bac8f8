#ifndef FUSELING_TESTS_SCRIPTEDCLIENT_H
#define FUSELING_TESTS_SCRIPTEDCLIENT_H

#include "server/protocol/Packet.h"
#include "tests/common/WaitCeiling.h"

#include <QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

class FrameReader;

// A protocol peer driven by a test script: it writes packets or raw bytes
// and keeps every packet it receives, in order. Waiting runs the calling
// thread's event loop, so a server or client on the same thread keeps
// working. One thread, its creator's, uses it.
class ScriptedClient
{
public:
    static constexpr int DefaultTimeout = WaitCeiling;

    // Not connected yet: see connectTo.
    ScriptedClient();
    // Connects to the server on loopback.
    explicit ScriptedClient(quint16 port);
    // Speaks over a connection the test accepted; takes the socket.
    explicit ScriptedClient(QTcpSocket *accepted);
    ~ScriptedClient();

    ScriptedClient(const ScriptedClient &) = delete;
    ScriptedClient &operator=(const ScriptedClient &) = delete;

    bool connectTo(quint16 port);
    bool isConnected() const;
    void send(Packet &packet);
    void send(Packet &&packet);
    void sendRaw(const QByteArray &bytes);
    void close();

    // Sees every packet first; a packet it returns false for is not kept.
    std::function<bool(Packet *)> keep;

    // Logs in and returns the assigned player id, -1 on failure.
    int login(const QString &nick, bool bot = false);
    QString nick() const;
    int id() const;
    // Creates a game and returns its id, -1 when refused.
    int createGame(const QString &name, int dimension = 143, int rounds = 1, int duration = 180,
                   const QString &level = "level-dummy", int extras = 0, int maxPlayers = 5);
    // Joins a game and returns the colour given, -1 when refused.
    int joinGame(int gameId);
    // Logs in, creates a game for ten players and joins it as its owner;
    // returns the game id or -1.
    int loginAndCreate(const QString &nick, int dimension, int rounds = 1, int duration = 180);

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

private:
    void readAvailable();

    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<FrameReader> reader;
    std::vector<std::unique_ptr<Packet>> packets;
    std::vector<bool> taken;
    QString assignedNick;
    int assignedId = -1;
};

#endif
