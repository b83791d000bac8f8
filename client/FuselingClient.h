#ifndef FUSELING_FUSELINGCLIENT_H
#define FUSELING_FUSELINGCLIENT_H

#include "client/NetworkClient.h"
#include "client/ServerClaims.h"
#include "server/GameTimings.h"
#include "server/world/FieldBounds.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class BotFactory;
class MapItem;
class PlayerInfo;
class PositionInterpolation;
class QThread;
class Server;

// The local player's network client, one per process: it may host a server
// on a thread of its own, starts the computer players of a game it owns,
// keeps the players and map items of the joined game and announces all that
// happens as signals. The presentation and the menus read it through its
// queries; map items and player records belong to it.
class FuselingClient : public NetworkClient
{
    Q_OBJECT

public:
    enum GameMode { SinglePlayer = 0, MultiPlayer = 1 };

    FuselingClient();
    ~FuselingClient() override;

    static FuselingClient *instance();

    void initializeSocket() override;
    void clearGame() override;

    int ownPlayerId() const;
    int gameId() const;
    const QList<GameInformation> &gamesList() const;
    bool isHosting() const;
    QMap<int, PlayerInfo *> *playerInfoMap();
    QList<PlayerInfo *> playerInfos() const;
    PlayerInfo *playerInfo(int id) const;
    PlayerInfo *ownPlayerInfo() const;
    // The colour of that player's record; 1 when the id is unknown.
    int playerColor(int id) const;
    GameInformation *currentGame();
    bool isGameOwner();
    PositionInterpolation *positionInterpolation() const;

    void setGameMode(const int &mode);
    int gameMode() const;
    bool isSinglePlayer() const;

    // The timings of a server this client hosts.
    void setServerTimings(const GameTimings &timings);
    // Where the local addresses come from: every running, not loopback
    // interface's IPv4 addresses unless replaced.
    void setAddressSource(const std::function<QStringList()> &source);
    static QStringList interfaceAddresses();

signals:
    void setPlayerPosition(int id, float x, float y, float ang);
    void setPlayerSpeed(int id, float x, float y, float ang);
    void createMapItem(MapItem *item);
    void removeMapItem(MapItem *item);
    void destroyMapItem(MapItem *item, float flameCount);
    void detonation(int x, int y, int up, int down, int left, int right, float intense);
    void addPlayer(int id, QString nick, Constants::Color color);
    void removePlayer(int id);
    void playfieldScale(float scaleX, float scaleY);
    void playfieldSize(int width, int height);
    void moveMapItem(MapItem *item, Constants::Direction direction, float speed, int x, int y);
    void shakeBlock(MapItem *item);
    void playerInfected(int id, Constants::SkullType skull, int infectorId, int extraX, int extraY);
    void playerInfoMapUpdated(QMap<int, PlayerInfo *> *players);
    void showGame();
    void showMenu();

public slots:
    void createGameAutomatic() override;
    void host();
    void initializeBots();
    void setMainMenuActive(bool active);
    void showIps();
    void processPacket(Packet *packet) override;
    void idle(bool idle);
    void playbackFinished();
    // The player is told which level could not be loaded and goes back to the menu.
    void levelUnreadable(const QString &title);
    void socketError(QAbstractSocket::SocketError error) override;
    void clearPlayerInfoMap();

protected:
    void leaveByEscape() override;
    void messageSent() override;
    bool isSending() const override;

private:
    void processCountdown(Packet *packet);
    void showRound();
    void processDetonation(Packet *packet);
    void processError(Packet *packet);
    void processExtraMapItemCreated(Packet *packet);
    void processGameEvent(Packet *packet);
    void processGameStats(Packet *packet);
    void processJoinGameResponse(Packet *packet);
    void processOwnJoin(int game);
    void processLeaveGameResponse(Packet *packet);
    void processListGamesResponse(Packet *packet);
    void processLoginResponse(Packet *packet);
    void processMapItemCreated(Packet *packet);
    void processMapItemDestroyed(Packet *packet);
    void processMapItemRemoved(Packet *packet);
    void processMessage(Packet *packet);
    void processMapItemMove(Packet *packet);
    void processPlayerKilled(Packet *packet);
    void processPosition(Packet *packet);
    void processStartGameResponse(Packet *packet);
    void processStopGameResponse(Packet *packet);
    void processTime(Packet *packet);
    void processExtraShake(Packet *packet);
    void processPlayerInfected(Packet *packet);
    void dispatch(Packet *packet);
    // Keeps the item under its id; an item that had the id goes first. An item
    // the field has no room for is deleted; returns whether it was kept.
    bool addMapItem(MapItem *item);
    bool hasRoomFor(const MapItem *item);
    // Takes the item out of the map and of the field's tally.
    void forgetMapItem(MapItem *item);
    // Announces, forgets and deletes the item of that id.
    void releaseMapItem(int id);
    void releaseMapItems();
    // Forgets the joined game's players, items, field and claims; its id and the lobby stay.
    void leaveGame();
    void stopServer();
    void startDemo();
    // The live player id comes back once the replayed game is left.
    void endReplay();
    // Out of the game, the replay or the demo, and back to the main menu.
    void leaveForTheMainMenu();
    static void postError(const QString &message);

    // What a level id that names no level becomes, since it turns into a path.
    static constexpr const char *FallbackLevel = "level-castle";
    static FuselingClient *s_instance;

    QThread *m_serverThread = nullptr;
    QMap<int, MapItem *> m_mapItems;
    // The id of the item of each kind on a cell, for the kinds that never move.
    QHash<qint64, int> m_itemCells;
    // Items of each type.
    int m_itemCounts[4] = {};
    ServerClaims m_claims;
    Server *m_server = nullptr;
    QMap<int, PlayerInfo *> m_playerInfoMap;
    QPointer<PlayerInfo> m_ownPlayerInfo;
    bool m_mainMenuActive = false;
    PositionInterpolation *m_interpolation;
    BotFactory *m_botFactory;
    int m_gameMode = SinglePlayer;
    // The joined game's field: what cells from the server are checked against.
    FieldBounds m_field;
    GameTimings m_serverTimings;
    std::function<QStringList()> m_addressSource;
    // Set while a demo this client started replays: its ids are not the live server's.
    bool m_replaying = false;
    // Whether the coming round's start was shown by its countdown.
    bool m_roundShown = false;
    int m_livePlayerId = -1;
};

#endif
