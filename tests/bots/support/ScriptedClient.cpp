/*
 * Plays a protocol client over TCP, and offers a loopback listener whose connections are driven
 * the same way. readData, run by readyRead, cuts the bytes into packets, offers each to keep and
 * stores those it accepts, which is where waitFor looks. Packets arrive only while the event loop
 * runs, so the waits go through waitUntil, which turns it.
 */
#include "ScriptedClient.h"

#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QThread>

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents leaves deferred deletes alone when no event loop is executing, so they are
    // sent by hand. The condition is tested before the clock, so even a timeout of 0 gets one full
    // try.
    forever {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (condition())
            return true;
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(1);
    }
}

ScriptedClient::ScriptedClient()
    : ScriptedClient(new QTcpSocket)
{
}

ScriptedClient::ScriptedClient(QTcpSocket *accepted)
    : socket(accepted)
{
    // An accepted socket starts as a child of its QTcpServer; the new parent keeps it alive when
    // the server goes first.
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &ScriptedClient::readData);
    // Bytes that came in before the connect have already had their signal, so they are read now.
    // keep cannot be set yet, so these packets are all stored.
    readData();
}

ScriptedClient::~ScriptedClient()
{
    // The socket is a child and is deleted only after the members are gone, so a late signal must
    // no longer reach readData.
    socket->disconnect(this);
    qDeleteAll(packets);
}

void ScriptedClient::clear()
{
    // Pointers obtained from received, all or waitFor are dangling after this.
    qDeleteAll(packets);
    packets.clear();
}

bool ScriptedClient::connectTo(quint16 port)
{
    socket->connectToHost(QHostAddress::LocalHost, port);
    return waitUntil([this] { return socket->state() == QAbstractSocket::ConnectedState; });
}

void ScriptedClient::send(Packet &packet)
{
    packet.serialize();
    socket->write(packet);
    socket->flush();
}

void ScriptedClient::close()
{
    socket->disconnectFromHost();
}

const QList<Packet *> &ScriptedClient::received() const
{
    return packets;
}

void ScriptedClient::readData()
{
    reader.append(socket->readAll());
    // One read may bring several frames or only part of one; an incomplete frame waits in the
    // reader for the next call.
    while (reader.hasFrame()) {
        Packet *packet = reader.takePacket();
        if (!packet)
            continue;
        if (!keep || keep(packet))
            packets.append(packet);
        else
            delete packet;
    }
}

// waitFor also matches packets stored earlier, so a second call without clear() in between would
// take the first call's responses for its own.
int ScriptedClient::loginAndCreate(const QString &nick, int dimension, int rounds, int duration)
{
    LoginRequestPacket login(nick, false);
    send(login);
    auto *loggedIn = waitFor<LoginResponsePacket>(Packet::LOGINRESPONSE);
    if (!loggedIn)
        return -1;
    playerId = loggedIn->getPlayerId();

    CreateGameRequestPacket create(QStringLiteral("bots"), QStringLiteral("level-dummy"), rounds, duration, 10,
                                   true, true, true, true, false, dimension);
    send(create);
    auto *created = waitFor<CreateGameResponsePacket>(Packet::CREATEGAMERESPONSE);
    if (!created || created->getGameInformation().getId() < 0)
        return -1;
    const int gameId = created->getGameInformation().getId();

    JoinGameRequestPacket join(static_cast<qint8>(gameId));
    send(join);
    PlayerSynchronizePacket ready(0);
    send(ready);
    // Checks the player id too, so another player's join response does not end the wait.
    auto *joined = waitFor<JoinGameResponsePacket>(Packet::JOINGAMERESPONSE, [this](JoinGameResponsePacket *p) {
        return p->getPlayerId() == playerId && p->isAccepted();
    });
    return joined ? gameId : -1;
}

int ScriptedClient::getPlayerId() const
{
    return playerId;
}

FakeServer::FakeServer()
{
    server.listen(QHostAddress::LocalHost, 0);
}

quint16 FakeServer::port() const
{
    return server.serverPort();
}

std::unique_ptr<ScriptedClient> FakeServer::accept(int timeoutMs)
{
    if (!waitUntil([this] { return server.hasPendingConnections(); }, timeoutMs))
        return nullptr;
    return std::make_unique<ScriptedClient>(server.nextPendingConnection());
}
