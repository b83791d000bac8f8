/*
 * Plays one side of the protocol over a TCP socket. Bytes pass through the frame reader in
 * readAvailable(), which stores each kept packet together with a taken flag; the waits scan both
 * lists and mark what they hand out. The request methods send a packet, wait for the matching
 * response and return -1 without one. A packet pointer stays valid until forget() or the end of
 * the client.
 */
#include "tests/common/ScriptedClient.h"

#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"

#include <QHostAddress>

ScriptedClient::ScriptedClient() : ScriptedClient(new QTcpSocket)
{
}

ScriptedClient::ScriptedClient(quint16 port) : ScriptedClient()
{
    connectTo(port);
}

ScriptedClient::ScriptedClient(QTcpSocket *accepted) : socket(accepted), reader(new FrameReader)
{
    // The unique_ptr is the owner; a parent, such as the server that accepted the connection,
    // would delete the socket a second time.
    socket->setParent(nullptr);
    QObject::connect(socket.get(), &QTcpSocket::readyRead, [this] { readAvailable(); });
    // Bytes that arrived before the signal was connected would otherwise wait for the next
    // readyRead.
    readAvailable();
}

ScriptedClient::~ScriptedClient()
{
    // The reader and the packets are destroyed before the socket, so a signal from the dying
    // socket must not reach the lambda.
    QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
}

bool ScriptedClient::connectTo(quint16 port)
{
    socket->connectToHost(QHostAddress::LocalHost, port);
    return QTest::qWaitFor([this] { return isConnected(); }, DefaultTimeout);
}

bool ScriptedClient::isConnected() const
{
    return socket->state() == QAbstractSocket::ConnectedState;
}

void ScriptedClient::send(Packet &packet)
{
    packet.serialize();
    sendRaw(packet);
}

void ScriptedClient::send(Packet &&packet)
{
    // The named parameter is an lvalue, so this calls the other overload and not itself.
    send(packet);
}

void ScriptedClient::sendRaw(const QByteArray &bytes)
{
    socket->write(bytes);
    // Hands the bytes to the system now, without waiting for the event loop to run.
    socket->flush();
}

void ScriptedClient::close()
{
    socket->disconnectFromHost();
}

int ScriptedClient::login(const QString &nick, bool bot)
{
    send(LoginRequestPacket(nick, bot));
    auto *response = waitFor<LoginResponsePacket>(Packet::LOGINRESPONSE);
    // Without a response the nick and id of an earlier login stay as they were.
    if (!response)
        return -1;
    assignedNick = response->getNick();
    assignedId = response->getPlayerId();
    return assignedId;
}

QString ScriptedClient::nick() const
{
    return assignedNick;
}

int ScriptedClient::id() const
{
    return assignedId;
}

int ScriptedClient::createGame(const QString &name, int dimension, int rounds, int duration, const QString &level,
                               int extras, int maxPlayers)
{
    send(CreateGameRequestPacket(name, level, rounds, duration, maxPlayers, extras, dimension));
    auto *response = waitFor<CreateGameResponsePacket>(Packet::CREATEGAMERESPONSE);
    return response ? response->getGameInformation().getId() : -1;
}

int ScriptedClient::joinGame(int gameId)
{
    send(JoinGameRequestPacket(qint8(gameId)));
    // Needs a login first, because the match uses assignedId. Responses about other players are
    // passed over and stay untaken for later waits.
    auto *response = static_cast<JoinGameResponsePacket *>(waitForMatch([this](Packet *packet) {
        return packet->getType() == Packet::JOINGAMERESPONSE
               && static_cast<JoinGameResponsePacket *>(packet)->getPlayerId() == assignedId;
    }));
    return response && response->isAccepted() ? int(response->getColor()) : -1;
}

int ScriptedClient::loginAndCreate(const QString &nick, int dimension, int rounds, int duration)
{
    if (login(nick) < 0)
        return -1;
    const int gameId = createGame(QStringLiteral("bots"), dimension, rounds, duration, QStringLiteral("level-dummy"),
                                  15, 10);
    if (gameId < 0)
        return -1;
    send(JoinGameRequestPacket(qint8(gameId)));
    send(PlayerSynchronizePacket(0));
    // Only an accepted join matches. After a refusal the wait goes on to its timeout and the
    // result is -1.
    auto *joined = waitFor<JoinGameResponsePacket>(Packet::JOINGAMERESPONSE, [this](JoinGameResponsePacket *p) {
        return p->getPlayerId() == assignedId && p->isAccepted();
    });
    return joined ? gameId : -1;
}

Packet *ScriptedClient::waitFor(int type, int timeout)
{
    return waitForMatch([type](Packet *packet) { return packet->getType() == type; }, timeout);
}

Packet *ScriptedClient::waitForMatch(const std::function<bool(Packet *)> &match, int timeout)
{
    Packet *found = nullptr;
    const bool arrived = QTest::qWaitFor(
        [&] {
            readAvailable();
            // Scans from the start on each poll, so a packet that came before the wait began is
            // found too, and the oldest match wins.
            for (size_t i = 0; i < packets.size() && !found; ++i) {
                if (!taken[i] && match(packets[i].get())) {
                    taken[i] = true;
                    found = packets[i].get();
                }
            }
            return found != nullptr;
        },
        timeout);
    return arrived ? found : nullptr;
}

void ScriptedClient::forget()
{
    // Takes in what the socket already holds, so that it is dropped with the rest and does not
    // turn up later as new.
    readAvailable();
    packets.clear();
    taken.clear();
}

bool ScriptedClient::waitForDisconnect(int timeout)
{
    return QTest::qWaitFor([this] { return socket->state() == QAbstractSocket::UnconnectedState; }, timeout);
}

const std::vector<std::unique_ptr<Packet>> &ScriptedClient::received()
{
    readAvailable();
    return packets;
}

std::vector<int> ScriptedClient::receivedTypes()
{
    std::vector<int> types;
    for (const auto &packet : received())
        types.push_back(packet->getType());
    return types;
}

int ScriptedClient::count(int type)
{
    int result = 0;
    for (const auto &packet : received())
        result += packet->getType() == type ? 1 : 0;
    return result;
}

void ScriptedClient::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
    readAvailable();
}

void ScriptedClient::readAvailable()
{
    reader->append(socket->readAll());
    while (reader->hasFrame()) {
        Packet *packet = reader->takePacket();
        // A frame may yield no packet; the loop then goes on to the next one.
        if (!packet)
            continue;
        if (keep && !keep(packet)) {
            // The packet was taken from the reader and no list owns it yet, so a refused one is
            // deleted here.
            delete packet;
            continue;
        }
        packets.emplace_back(packet);
        // Both lists grow together: taken[i] belongs to packets[i].
        taken.push_back(false);
    }
}
