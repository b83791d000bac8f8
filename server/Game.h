/*
 * Declares the object that ties a match together: sockets bring in player packets, the rules
 * change players and field, and the changes go out as packets gathered in one buffer. Players are
 * looked up either by socket or by id. The bomb, flame and kick rules share the map, the two
 * player tables and the state value with the rest of the game. Kicked bombs learn of deaths and
 * departures through the playerKilled and playerLeaves signals.
 */
#ifndef FUSELING_GAME_H
#define FUSELING_GAME_H

#include "server/GameTimings.h"
#include "server/RoundCounter.h"
#include "server/ServerSettings.h"
#include "server/common/Constants.h"
#include "server/protocol/CreateGameData.h"
#include "server/protocol/GameInformation.h"

#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <memory>

// Forward declarations are enough because this header uses these types only through pointers and
// references.
class BombBlasts;
class BombKicks;
class CollisionDetection;
class ExtraPickup;
class ExtraShakePacketHandler;
class Infection;
class Map;
class Packet;
class Player;
class QTcpSocket;
class QTimer;

// One named match: its players, its field, its rounds and the queue of
// packets every player of the game receives at the end of each tick.
class Game : public QObject
{
    Q_OBJECT

public:
    // Taken off each running debris timer per tick and clamped at zero: a timer of 50 goes 30, 10,
    // 0. Times counted down this way must use the same unit.
    static constexpr int TickInterval = 20;

    Game(int id, const ServerSettings &settings, const GameTimings &timings);
    // Must be defined where ExtraPickup is a complete type, because the unique_ptr member deletes
    // it through the full type.
    ~Game() override;

    void initialize();

    bool addPlayer(Player *player, QTcpSocket *connection);
    void data(QTcpSocket *connection, Packet *packet);

    // In id order.
    QList<Player *> getPlayers() const;
    Player *getPlayer(qint8 id) const;
    QList<QTcpSocket *> getConnections() const;
    int playerCount() const;
    int botCount() const;
    Player *getOwner() const;
    void setOwner(Player *player);
    void setCreateGameData(const CreateGameData &data);
    const CreateGameData &getCreateGameData() const;
    int getId() const;
    Constants::GameState getState() const;
    Map *getMap() const;
    int getSkipPositions() const;
    GameInformation getGameInformation() const;

    void checkRoundOver();
    void sendServerMessage(const QString &text);
    void sendGameStats();
    // The killer can be null when no player holds the credited id, and it can be the victim
    // itself.
    void updateKillStats(Player *killer, Player *victim);
    void addOutgoingPackets(const QList<Packet *> &packets);
    void processOnlyBotsLeft();

public slots:
    void startGame();
    void stopGame();
    void startSynchronization();
    void synchronize();
    void prepareGame();
    void finishGame();
    void removePlayer(Player *player, QTcpSocket *connection);
    void addOutgoingPacket(Packet *packet);
    void update();
    void sendGameTimePacket();
    void updatePrepareGame();
    void playerIdle(qint8 directions, Player *player);
    void playerMove(Player *player, float assignedXPos, float assignedYPos, qint8 directions);

signals:
    void playerKilled(int id);
    void playerLeaves(int id);
    void forceLeaveGame(QTcpSocket *connection);
    void stateChanged(Constants::GameState state);

private:
    void initializeTimers();
    void createMap();
    static void initializeSkullTypes();
    void setState(Constants::GameState value);
    void resetPlayers();
    void sendStartPositions();
    void sendOutgoingPackets();
    void queueListUpdate();
    void relayMessage(QTcpSocket *connection, Packet *packet);
    void processKeys(QTcpSocket *connection, Packet *packet);
    void processStopRequest(QTcpSocket *connection);
    void updateWinnerStats(Player *winner);
    bool allHumansDead() const;
    int survivalSeconds() const;
    int lowestFreeColor() const;
    void writeAtOnce(QTcpSocket *connection, Packet &packet);

    void movePlayers();
    void collectExtras();
    void layBombs();

    QTimer *updateTimer;
    // Sorted by socket address, so a walk over it, as in layBombs, does not follow player ids.
    QMap<QTcpSocket *, Player *> playersByConnection;
    // Looking up an id nobody holds with value() gives null; bomb owners are found this way, so a
    // missing owner must be expected.
    QMap<qint8, Player *> playersById;
    // The frames of every packet queued during the tick, in queue order.
    QByteArray outgoingFrames;
    // Works on outgoingFrames without owning it. Declared after the array so that it is destroyed
    // first.
    QBuffer outgoing{&outgoingFrames};
    Map *map = nullptr;
    int id;
    CreateGameData createData;
    bool roundStarted = false;
    QTimer *timeTimer;
    QElapsedTimer roundClock;
    Player *owner = nullptr;
    Constants::GameState state = Constants::GameStopped;
    QTimer *countdownTimer;
    int countdown = 0;
    QSet<Player *> idlePlayers;
    bool skipCountdown;
    int skipPositions;
    int roundsStarted = 0;
    QElapsedTimer synchronisationClock;
    bool synchronizing = false;
    ExtraShakePacketHandler *shakeHandler;
    int playerSyncMaxTime;
    CollisionDetection *collisionDetection;
    BombKicks *kicks;
    BombBlasts *blasts;
    Infection *infection;
    std::unique_ptr<ExtraPickup> pickup;
    RoundCounter roundCounter;
    int playersLeft = 0;
    bool positionsActive = false;
    bool onlyBotsNoticeSent = false;
    GameTimings timings;
    QTimer *synchronizeTimer;
    QTimer *finishTimer;
    QTimer *nextRoundTimer;
};

#endif
