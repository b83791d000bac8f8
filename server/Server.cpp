/*
 * Runs the lobby on the event loop: each admitted socket gets a Player and a FrameReader, held in
 * maps keyed by the socket. Bytes go from data() through the reader to dispatch(), which handles
 * lobby requests here and passes other types to the game the connection has joined. Answers leave
 * through sendPacket() and writeTo(). A closed socket ends in disconnect(), which takes the player
 * out of its game, releases the games it owns and only then deletes it. A game is removed when a
 * departure leaves nobody or only bots in it.
 */
#include "server/Server.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/RequestLimits.h"
#include "server/protocol/CreateGameRequestPacket.h"
#include "server/protocol/CreateGameResponsePacket.h"
#include "server/protocol/FrameReader.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/StartGameRequestPacket.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace {

// While nothing waits in the socket's own buffer, the bytes go to the kernel
// at once: a buffered write arms the socket's write notifier and the flush
// disarms it again, per connection and tick, which costs more than the copy.
// Whatever the kernel does not take now, and every failure, is left to the
// socket as before, so its errors and its waiting bytes stay what they were.
qint64 sendAtOnce(QTcpSocket *connection, const QByteArray &bytes)
{
    // Bytes already waiting in the socket must go out first; sending past them would put the
    // stream out of order.
    const qintptr descriptor = connection->socketDescriptor();
    if (descriptor < 0 || connection->state() != QAbstractSocket::ConnectedState || connection->bytesToWrite() > 0)
        return 0;
    // MSG_DONTWAIT keeps a full kernel buffer from blocking the whole server, and MSG_NOSIGNAL
    // keeps a closed peer from raising SIGPIPE, which would end the process by default.
    const ssize_t sent = ::send(int(descriptor), bytes.constData(), size_t(bytes.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
    // May be less than the full size. An error (-1) counts as 0 bytes, so the caller hands
    // everything to the socket.
    return sent > 0 ? qint64(sent) : 0;
}

}

// fuseTime is read through the parameter because settingsPath is declared after it and is not yet
// set at that point. A failed bind only logs a warning, so the caller has to ask isListening().
Server::Server(quint16 port, const QString &settings, const GameTimings &gameTimings, QObject *parent)
    : QObject(parent), tcpServer(new QTcpServer(this)),
      fuseTime(ServerSettings::read(settings).tickCount), settingsPath(settings), timings(gameTimings)
{
    qDebug("Server::Server: Tessalander Outcast Server - v%s, rev. %s", "1.0", "1214");
    qDebug("Server::Server: binding to port %d..", port);
    if (tcpServer->listen(QHostAddress::AnyIPv4, port))
        qDebug("Server::Server: Tessalander Outcast Server: server initialized");
    else
        qWarning("Server::Server: Tessalander Outcast Server: Unable to start the server: %s.",
                 qPrintable(tcpServer->errorString()));
    connect(tcpServer, &QTcpServer::newConnection, this, &Server::newConnection);
}

Server::~Server()
{
    qDebug("Server::~Server");
    // Sockets closing with the listener must not reach the lobby being torn down.
    for (QTcpSocket *connection : players.keys())
        connection->disconnect(this);
    // Games go first, while the players they point to still exist.
    qDeleteAll(games);
    qDeleteAll(players);
    qDeleteAll(readers);
    // Sockets from nextPendingConnection() are children of the listener, so this deletes them too.
    delete tcpServer;
}

bool Server::isListening() const
{
    return tcpServer->isListening();
}

quint16 Server::port() const
{
    return tcpServer->serverPort();
}

Game *Server::findGame(int id) const
{
    return games.value(id);
}

void Server::newConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket *connection = tcpServer->nextPendingConnection()) {
        // A refused socket is closed before any signal is connected or map entry made, so
        // disconnect() never runs for it.
        if (!admit(connection)) {
            connection->close();
            connection->deleteLater();
            continue;
        }
        connection->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        qDebug("Server::newConnection: %p", static_cast<void *>(connection));
        connect(connection, &QTcpSocket::readyRead, this, &Server::data);
        connect(connection, &QTcpSocket::disconnected, this, &Server::disconnect);
        connect(connection, &QTcpSocket::errorOccurred, this, &Server::displayError);
        // The cast to qint8 holds because admit() has just found a free id in 0..127.
        players.insert(connection, new Player(qint8(lowestFreePlayerId())));
        readers.insert(connection, new FrameReader);
        // The socket is the timer's context object: if it is destroyed earlier, the call is
        // dropped and the captured pointer is not used.
        QTimer::singleShot(timings.loginTimeout, connection, [this, connection] { loginTimedOut(connection); });
    }
}

// Only connections still waiting for their login count against their
// address: computer players and extra local players log in at once.
bool Server::admit(QTcpSocket *connection)
{
    // The new socket is not in players yet, so it is not counted: with 15 waiting it is let in as
    // the 16th, with 16 waiting it is refused.
    const int pending = pendingLogins(connection->peerAddress());
    if (pending >= RequestLimits::PendingLoginsPerAddress) {
        qWarning("Server::newConnection: %d connections of %s wait for their login, closing %p", pending,
                 qPrintable(connection->peerAddress().toString()), static_cast<void *>(connection));
        return false;
    }
    if (lowestFreePlayerId() < 0) {
        qWarning("Server::newConnection: no player id left, closing %p", static_cast<void *>(connection));
        return false;
    }
    return true;
}

int Server::pendingLogins(const QHostAddress &address) const
{
    int pending = 0;
    for (auto it = players.cbegin(); it != players.cend(); ++it) {
        if (!it.value()->isLoggedIn() && it.key()->peerAddress() == address)
            ++pending;
    }
    return pending;
}

void Server::loginTimedOut(QTcpSocket *connection)
{
    // The timer is not stopped by a login, so it also fires for players long logged in. The player
    // is null when the connection has left the map but its socket is not yet deleted.
    Player *player = players.value(connection);
    if (!player || player->isLoggedIn())
        return;
    qWarning("Server::loginTimedOut: closing a connection that did not log in");
    // Its disconnected() signal takes the player out as for any closed connection.
    connection->abort();
}

// Ids travel as one signed byte and -1 means none, so they stay in 0..127.
int Server::lowestFreePlayerId() const
{
    // Ids are freed by a disconnect and used again: with 0, 1 and 3 taken the result is 2. With
    // all 128 taken it is -1.
    QSet<int> taken;
    for (Player *player : players)
        taken.insert(player->getId());
    for (int id = 0; id <= MaxPlayerId; ++id) {
        if (!taken.contains(id))
            return id;
    }
    return -1;
}

// Join requests carry the game id as one signed byte.
int Server::lowestFreeGameId() const
{
    // Counts from 1 to 127 and reuses the ids of removed games: with games 1 and 3 the next is 2.
    for (int id = 1; id <= MaxGameId; ++id) {
        if (!games.contains(id))
            return id;
    }
    return -1;
}

void Server::data()
{
    // sender() is only set while a signal is being delivered, so a direct call of this slot finds
    // no connection and ends here.
    auto *connection = qobject_cast<QTcpSocket *>(sender());
    if (!players.contains(connection)) {
        qWarning("Server::data: data from an unknown player %p", static_cast<void *>(connection));
        return;
    }
    const Packet::TimeHold batchTime;
    FrameReader *reader = readers.value(connection);
    // A read may hold part of a frame or several frames. The reader keeps an incomplete rest until
    // the next call.
    reader->append(connection->readAll());
    while (reader->hasFrame()) {
        Packet *packet = reader->takePacket();
        if (packet)
            dispatch(connection, packet);
        delete packet;
        // A handler may have dropped the connection.
        if (!players.contains(connection))
            return;
    }
    // Reached only with the connection still in the map; after a disconnect the reader is already
    // deleted.
    if (reader->isWaiting())
        qDebug("Server::data: waiting for packet to complete [2] (actually: %d < expected: %d)",
               int(reader->bytesAvailable()), int(reader->pendingLength()));
}

void Server::dispatch(QTcpSocket *connection, Packet *packet)
{
    // Login is the one request accepted from a connection that has not logged in. data() has
    // checked that the connection has a player, so the lookup is not null.
    if (packet->getType() != Packet::LOGINREQUEST && !players.value(connection)->isLoggedIn()) {
        qWarning("Server::data: request of type %d before login dropped", packet->getType());
        return;
    }
    // The handlers cast the packet by static_cast and rely on the type tested here; a wrong
    // pairing would read a foreign object.
    switch (packet->getType()) {
    case Packet::CREATEGAMEREQUEST:
        processCreateGameRequest(connection, packet);
        break;
    case Packet::JOINGAMEREQUEST:
        processJoinGameRequest(connection, packet);
        break;
    case Packet::LEAVEGAMEREQUEST:
        processPlayerLeavesGame(connection);
        break;
    case Packet::LISTGAMESREQUEST:
        processListGamesRequest(connection);
        break;
    case Packet::LOGINREQUEST:
        processLoginRequest(connection, packet);
        break;
    case Packet::PLAYERMODIFIED:
        break;
    case Packet::STARTGAMEREQUEST:
        processStartGameRequest(connection, packet);
        break;
    case Packet::PLAYERSYNCHRONIZE:
        processPlayerSynchronize(connection, packet);
        break;
    default:
        processGamePacket(connection, packet);
        break;
    }
}

void Server::disconnect()
{
    auto *connection = qobject_cast<QTcpSocket *>(sender());
    qDebug("Server::disconnect");
    // A socket already taken out of the map has nothing left to release.
    if (!players.contains(connection))
        return;
    // Must come before the take below, since leaving looks the player up by its connection.
    processPlayerLeavesGame(connection);
    Player *player = players.take(connection);
    // Covers games the player owns without having joined them; the joined one was dealt with
    // above.
    releaseOwnedGames(player);
    // Entries are matched by pointer. One left behind could count against a later player allocated
    // at the same address.
    for (auto it = creators.begin(); it != creators.end();)
        it = it.value() == player ? creators.erase(it) : std::next(it);
    delete player;
    delete readers.take(connection);
    // This slot runs inside a signal of the socket, so the socket must outlive the call.
    connection->deleteLater();
}

void Server::displayError(QAbstractSocket::SocketError)
{
    auto *connection = qobject_cast<QTcpSocket *>(sender());
    qDebug("Server::displayError: %s", qPrintable(connection ? connection->errorString() : tcpServer->errorString()));
}

void Server::processLoginRequest(QTcpSocket *connection, Packet *packet)
{
    qDebug("Server::processLoginRequest: login request packet received");
    const auto *request = static_cast<LoginRequestPacket *>(packet);
    Player *player = players.value(connection);
    // Runs on a repeated login too, and then the connection's own name does not count as taken.
    player->setNick(uniqueNick(connection, RequestLimits::nick(request->getNick())));
    player->setLoggedIn(true);
    player->setBot(request->isBot());
    sendPacket(connection, new LoginResponsePacket(false, player->getId(), player->getNick(), fuseTime));
}

// Unique against every other connection, on every login, so that no
// connection can take over another player's name.
QString Server::uniqueNick(QTcpSocket *connection, const QString &nick) const
{
    // Players who have not logged in are passed over.
    auto taken = [&](const QString &candidate) {
        for (auto it = players.cbegin(); it != players.cend(); ++it) {
            if (it.key() != connection && it.value()->isLoggedIn() && it.value()->getNick() == candidate)
                return true;
        }
        return false;
    };
    // Tries the plain name first, then numbers: with "fox" and "fox1" taken the result is "fox2".
    // The two-argument arg() fills both places in one pass, so a "%2" inside the nick stays as
    // typed.
    QString candidate = nick;
    for (int n = 1; taken(candidate); ++n)
        candidate = QString("%1%2").arg(nick, QString::number(n));
    return candidate;
}

void Server::processListGamesRequest(QTcpSocket *connection)
{
    QList<GameInformation> list;
    for (Game *game : std::as_const(games))
        list.append(game->getGameInformation());
    sendPacket(connection, new ListGamesResponsePacket(list, false));
}

void Server::processCreateGameRequest(QTcpSocket *connection, Packet *packet)
{
    CreateGameData data = static_cast<CreateGameRequestPacket *>(packet)->getData();
    Player *creator = players.value(connection);
    const int id = lowestFreeGameId();
    const int created = gamesCreatedBy(creator);
    // A refusal is answered with a default GameInformation, so the peer gets a reply either way.
    if (id < 0 || created >= RequestLimits::GamesPerCreator || !RequestLimits::isKnownLevel(data.getLevel())
        || !RequestLimits::isKnownDimension(data.getDimension())) {
        qWarning("Server::processCreateGameRequest: refused (level '%s', dimension %d, free id %d, games of the "
                 "creator %d)",
                 qPrintable(data.getLevel().left(RequestLimits::GameNameLength)), data.getDimension(), id, created);
        sendPacket(connection, new CreateGameResponsePacket(GameInformation()));
        return;
    }
    data.setName(RequestLimits::gameName(data.getName()));
    // Settings are read again for each game, so an edited file applies to the next game, while the
    // fuseTime sent at login stays as read at startup.
    auto *game = new Game(id, ServerSettings::read(settingsPath), timings);
    game->setOwner(creator);
    creators.insert(game, creator);
    // The data must be set before the duplicate check, which reads the name back from the game and
    // may replace it. The creator is not joined to the game here.
    game->setCreateGameData(data);
    connect(game, &Game::forceLeaveGame, this, &Server::processPlayerLeavesGame);
    correctDuplicateGameName(game);
    games.insert(id, game);
    game->initialize();
    sendPacket(connection, new CreateGameResponsePacket(game->getGameInformation()));
}

// Counts by creator, not by present owner: handing a game to somebody else does not free a place
// under GamesPerCreator, but its removal does.
int Server::gamesCreatedBy(Player *player) const
{
    int created = 0;
    for (Player *creator : creators)
        created += creator == player ? 1 : 0;
    return created;
}

// Adds the first free number: if "Arena" and "Arena #1" exist, a second "Arena" becomes "Arena
// #2". The game itself is left out of the comparison, so the method also works once it is in the
// list.
void Server::correctDuplicateGameName(Game *game)
{
    CreateGameData data = game->getCreateGameData();
    const QString requested = data.getName();
    auto taken = [&](const QString &candidate) {
        for (Game *other : std::as_const(games)) {
            if (other != game && other->getCreateGameData().getName() == candidate)
                return true;
        }
        return false;
    };
    QString candidate = requested;
    for (int n = 1; taken(candidate); ++n)
        candidate = QString("%1 #%2").arg(requested, QString::number(n));
    if (candidate == requested)
        return;
    data.setName(candidate);
    game->setCreateGameData(data);
}

void Server::processJoinGameRequest(QTcpSocket *connection, Packet *packet)
{
    const int id = static_cast<JoinGameRequestPacket *>(packet)->getGameId();
    Game *game = games.value(id);
    // An unknown id leaves the player where it is, and a repeated join does not take it out of its
    // own game.
    if (!game || gamesByConnection.value(connection) == game)
        return;
    // Leaving first keeps no player in two games; the leave may remove the
    // old game, never the one asked for.
    processPlayerLeavesGame(connection);
    Player *player = players.value(connection);
    // If the game refuses, the player is in no game at all, since it has already left the old one.
    if (!game->addPlayer(player, connection))
        return;
    game->sendServerMessage(tr("%1 joined the game").arg(player->getNick()));
    // Entered only after addPlayer() has agreed, as this map decides which game gets the
    // connection's packets.
    gamesByConnection.insert(connection, game);
}

void Server::processStartGameRequest(QTcpSocket *connection, Packet *packet)
{
    // Only the present owner can start a game; a request from anyone else is dropped without an
    // answer.
    Game *game = games.value(static_cast<StartGameRequestPacket *>(packet)->getGameId());
    if (game && game->getOwner() == players.value(connection))
        game->startSynchronization();
}

void Server::processPlayerSynchronize(QTcpSocket *connection, Packet *packet)
{
    // Only a report with process 0 from a connection inside a game marks its player as
    // synchronized.
    Game *game = gamesByConnection.value(connection);
    if (static_cast<PlayerSynchronizePacket *>(packet)->getProcess() != 0 || !game)
        return;
    Player *player = players.value(connection);
    player->setSynchronized(true);
    qDebug("Server::processPlayerSynchronize: game: %d player: '%s'", game->getId(), qPrintable(player->getNick()));
}

void Server::processGamePacket(QTcpSocket *connection, Packet *packet)
{
    // Packets from a connection that is in no game are dropped.
    if (Game *game = gamesByConnection.value(connection))
        game->data(connection, packet);
}

void Server::processPlayerLeavesGame(QTcpSocket *connection)
{
    Game *game = gamesByConnection.value(connection);
    if (!game)
        return;
    Player *player = players.value(connection);
    // Sent before the removal, while the game still lists the leaver's connection along with the
    // others.
    processBroadcastLeaveGameResponse(player, game);
    game->removePlayer(player, connection);
    gamesByConnection.remove(connection);
    // Bots count as players, so equal numbers mean no human is left: one human and two bots become
    // 2 == 2 after the human leaves. An empty game gives 0 == 0.
    if (game->playerCount() == game->botCount()) {
        removeGame(game);
        return;
    }
    game->sendServerMessage(tr("%1 left the game").arg(player->getNick()));
    if (game->getOwner() == player)
        handOverOwnership(game);
    // A single remaining player may decide a match under way, so the game is asked to check at
    // once.
    if (game->playerCount() == 1 && game->getState() != Constants::GameStopped)
        game->checkRoundOver();
}

void Server::handOverOwnership(Game *game)
{
    // The first player that is not a bot takes over, and each connection in the game gets a fresh
    // game list. With bots only, the owner stays unchanged.
    for (Player *candidate : game->getPlayers()) {
        if (candidate->isBot())
            continue;
        game->setOwner(candidate);
        game->sendServerMessage(tr("%1 is the new game owner").arg(candidate->getNick()));
        for (QTcpSocket *connection : game->getConnections())
            processListGamesRequest(connection);
        return;
    }
}

// A creator need not join its game; when it goes, its games must not keep
// a pointer to it.
void Server::releaseOwnedGames(Player *player)
{
    // values() returns a separate list, so removeGame() can take entries out of the map during the
    // walk.
    for (Game *game : games.values()) {
        if (game->getOwner() != player)
            continue;
        // Cleared first because disconnect() deletes the player soon after this call.
        game->setOwner(nullptr);
        if (game->playerCount() == game->botCount())
            removeGame(game);
        else
            handOverOwnership(game);
    }
}

void Server::removeGame(Game *game)
{
    // Looks the game up by id, so it has to run before the game leaves the map.
    processRemoveAllBots(game->getId());
    games.remove(game->getId());
    creators.remove(game);
    // A forceLeaveGame signal can lead here from within the game's own code, so its deletion waits
    // for the event loop.
    game->deleteLater();
}

void Server::processBroadcastLeaveGameResponse(Player *player, Game *game)
{
    for (QTcpSocket *connection : game->getConnections()) {
        qDebug("Server::processBroadcastLeaveGameResponse: informing '%s' that '%s' left",
               qPrintable(players.value(connection)->getNick()), qPrintable(player->getNick()));
        sendPacket(connection, new LeaveGameResponsePacket(game->getId(), player->getId()));
    }
}

// Takes out whoever is still in the game, without testing for bots; removeGame() is called when no
// humans remain. Each player with a connection is told that it has left, and its map entry goes,
// so no later packet is routed to the removed game.
void Server::processRemoveAllBots(int gameId)
{
    Game *game = games.value(gameId);
    if (!game)
        return;
    for (Player *player : game->getPlayers()) {
        QTcpSocket *connection = connectionOf(player);
        game->removePlayer(player, connection);
        if (!connection)
            continue;
        sendPacket(connection, new LeaveGameResponsePacket(gameId, player->getId()));
        gamesByConnection.remove(connection);
    }
}

// Searches the map by value, so the cost grows with the number of players. Gives null for a player
// that is no longer in the map.
QTcpSocket *Server::connectionOf(Player *player) const
{
    return players.key(player);
}

// Takes ownership of the packet: callers pass a new one and must not use it afterwards.
// serialize() comes first because writeTo() sends the packet's bytes.
void Server::sendPacket(QTcpSocket *connection, Packet *packet)
{
    packet->serialize();
    writeTo(connection, *packet);
    delete packet;
}

// The close waits for the event loop: the caller may be walking the very
// game or connection list that the leaving player is taken out of.
void Server::writeTo(QTcpSocket *connection, const QByteArray &bytes)
{
    // Past the limit further bytes are dropped, since the close is already queued and would
    // discard them anyway.
    if (!connection->isOpen() || connection->bytesToWrite() > RequestLimits::WaitingBytes)
        return;
    // If the kernel takes 60 of 100 bytes, the remaining 40 go to the socket's buffer, starting at
    // offset 60.
    const qint64 sent = sendAtOnce(connection, bytes);
    if (sent < bytes.size())
        connection->write(bytes.constData() + sent, bytes.size() - sent);
    // Measured after the write, so it includes the bytes just added; exactly WaitingBytes is still
    // allowed.
    const qint64 waiting = connection->bytesToWrite();
    if (waiting <= RequestLimits::WaitingBytes)
        return;
    qWarning("Server::writeTo: closing a connection that does not read (%lld bytes waiting)",
             static_cast<long long>(waiting));
    QMetaObject::invokeMethod(connection, &QAbstractSocket::abort, Qt::QueuedConnection);
}
