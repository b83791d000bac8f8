#ifndef FUSELING_BOTCLIENT_H
#define FUSELING_BOTCLIENT_H

#include "server/common/Constants.h"
#include "server/protocol/GameInformation.h"
#include "server/protocol/FrameReader.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

class Bot;
class BotMap;
class BotPlayerInfo;
class MapItem;
class Packet;
class QTcpSocket;

// The network side of one computer player: it logs in as a bot, joins its
// game, keeps its own copy of the players and the field, and turns the bot's
// decisions into key packets. It lives in the GUI thread; its thinking thread
// reads the players and the items under the client mutex.
class BotClient : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 6300;

    BotClient();
    ~BotClient() override;

    void setHost(const QString &value);
    void setPort(quint16 value);
    void setNick(const QString &value);
    void setGameId(int value);
    void setBot(Bot *value);
    void setAutoLogin(bool value);
    void setAutoStart(bool value);
    void connectSocketSignals();
    void connectToServer();

    QString getNick() const;
    int getGameId() const;
    Bot *getBot() const;
    BotMap *getMap() const;
    QMutex *getMutex();
    // The table the thinking thread reads while holding getMutex().
    QMap<int, BotPlayerInfo *> *getPlayerInfos();
    // The item of a unique id, or null; the caller holds getMutex().
    MapItem *mapItem(int uniqueId) const;

signals:
    void updatePlayerId(int id);
    void mapItemCreated(MapItem *item);
    void mapItemRemoved(MapItem *item);
    void gameSelected();
    void gameStarted();
    void updatePlayerPosition(int id, float x, float y, float angle);
    void updatePlayerSpeed(int id, float x, float y, float angle);
    void remove();
    void extraShake(int uniqueId);
    void markHazardousTemporary(int x, int y, int millis, int fieldCount = 0);
    void bombKicked(int startX, int startY, Constants::Direction direction, int flames);

public slots:
    void walk(qint8 keys);
    void bomb();
    void sendMessage(const QString &message, bool finishedTyping, int receiverId);
    void sendMessage(const QString &message, bool finishedTyping);
    void sendMessage(const QString &message);
    void deleteObsoleteMapItems();
    void readData();
    void reconnect();
    void clientConnect();
    void clientDisconnect();
    void login();
    void selectGame();
    void joinGame();
    void startGame();
    void processLoginResponse(Packet *packet);
    void processJoinGameResponse(Packet *packet);
    void processLeaveGameResponse(Packet *packet);
    void processPosition(Packet *packet);
    void processMapItemCreated(Packet *packet);
    void processMapItemRemoved(Packet *packet);
    void processMapItemMove(Packet *packet);
    void processExtraMapItemCreated(Packet *packet);
    void processMapItemDestroyed(Packet *packet);
    void processStartGameResponse(Packet *packet);
    void processGameEvent(Packet *packet);
    void processPlayerInfected(Packet *packet);
    void processPlayerKilled(Packet *packet);
    void processStopGameResponse(Packet *packet);
    void processListGameResponse(Packet *packet);
    void processCountdown(Packet *packet);
    void processExtraShake(Packet *packet);
    void setGameJoined(bool value);
    bool isGameJoined() const;
    void setSpeed(float value);
    float getSpeed() const;
    int getPlayerId() const;

private:
    void enableAutoLogin();
    void releaseRetiredItems();
    void createBotMap(int dimension);
    void addMapItem(MapItem *item);
    void resetPlayerInfos();
    void sendPacket(Packet &packet);
    void handlePacket(Packet *packet);
    bool isOnField(int x, int y) const;
    bool isOnField(float x, float y) const;
    bool knowsField();
    BotPlayerInfo *ownPlayerInfo() const;

    QMutex mutex;
    QTcpSocket *socket;
    QString host;
    quint16 port = DefaultPort;
    QString nick;
    bool connected = false;
    FrameReader reader;
    Bot *bot = nullptr;
    BotMap *map = nullptr;
    int gameId = -1;
    bool autoLogin = true;
    bool autoStart = false;
    int playerId = -1;
    QMap<int, MapItem *> mapItems;
    QMap<int, BotPlayerInfo *> playerInfos;
    int keysSent = 0;
    QList<GameInformation> games;
    bool gameJoined = false;
    float speed = 0.0f;
    float directionX = 0.0f;
    float directionY = 0.0f;
    QList<MapItem *> obsoleteItems;
    // Out of the map and the table, to be deleted in the GUI thread.
    QList<MapItem *> retiredItems;
    int fuseTime = 0;
};

#endif
