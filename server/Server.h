#ifndef FUSELING_SERVER_H
#define FUSELING_SERVER_H

#include "server/GameTimings.h"
#include "server/ServerSettings.h"

#include <QAbstractSocket>
#include <QHash>
#include <QMap>
#include <QObject>

class FrameReader;
class Game;
class Packet;
class Player;
class QHostAddress;
class QTcpServer;
class QTcpSocket;

// The game server: accepts connections, keeps the lobby of named games and
// hands the packets of a running game to that game. Everything it does runs
// on the thread that owns it.
class Server : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 6300;

    explicit Server(quint16 port = DefaultPort, const QString &settingsPath = ServerSettings::DefaultPath,
                    const GameTimings &timings = GameTimings(), QObject *parent = nullptr);
    ~Server() override;

    bool isListening() const;
    // The bound port; differs from the requested one when that was 0.
    quint16 port() const;

    Game *findGame(int id) const;

    // Every byte the server sends goes through here: a connection whose
    // peer stops reading is closed before what waits for it grows without bound.
    static void writeTo(QTcpSocket *connection, const QByteArray &bytes);

public slots:
    void newConnection();
    void data();
    void disconnect();
    void displayError(QAbstractSocket::SocketError error);
    void processLoginRequest(QTcpSocket *connection, Packet *packet);
    void processListGamesRequest(QTcpSocket *connection);
    void processCreateGameRequest(QTcpSocket *connection, Packet *packet);
    void processJoinGameRequest(QTcpSocket *connection, Packet *packet);
    void processStartGameRequest(QTcpSocket *connection, Packet *packet);
    void processPlayerSynchronize(QTcpSocket *connection, Packet *packet);
    void processGamePacket(QTcpSocket *connection, Packet *packet);
    void processPlayerLeavesGame(QTcpSocket *connection);
    void processBroadcastLeaveGameResponse(Player *player, Game *game);
    void processRemoveAllBots(int gameId);
    void correctDuplicateGameName(Game *game);
    void sendPacket(QTcpSocket *connection, Packet *packet);

private:
    static constexpr int MaxPlayerId = 127;
    static constexpr int MaxGameId = 127;

    void dispatch(QTcpSocket *connection, Packet *packet);
    bool admit(QTcpSocket *connection);
    int pendingLogins(const QHostAddress &address) const;
    void loginTimedOut(QTcpSocket *connection);
    int gamesCreatedBy(Player *player) const;
    int lowestFreePlayerId() const;
    int lowestFreeGameId() const;
    QString uniqueNick(QTcpSocket *connection, const QString &nick) const;
    void handOverOwnership(Game *game);
    void releaseOwnedGames(Player *player);
    void removeGame(Game *game);
    QTcpSocket *connectionOf(Player *player) const;

    QTcpServer *tcpServer;
    QMap<QTcpSocket *, FrameReader *> readers;
    QMap<QTcpSocket *, Player *> players;
    QMap<QTcpSocket *, Game *> gamesByConnection;
    QMap<int, Game *> games;
    QHash<Game *, Player *> creators;
    int fuseTime;
    QString settingsPath;
    GameTimings timings;
};

#endif
