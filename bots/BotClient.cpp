/*
 * Speaks the game protocol for one computer player: bytes from the socket are cut into packets,
 * dispatched by type, and turned into table changes and signals for the bot and its map. With auto
 * login, the login, game list and join requests follow one another as each answer arrives. The
 * thinking thread shares the player and item tables, so changes to them are made under the client
 * mutex. A map item leaves in stages: marked obsolete, taken out of table and map, then deleted
 * when later data arrives.
 */
#include "bots/BotClient.h"

#include "bots/Bot.h"
#include "bots/BotBombMapItem.h"
#include "bots/BotMap.h"
#include "bots/BotPlayerInfo.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/JoinGameRequestPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesRequestPacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginRequestPacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PlayerSynchronizePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameRequestPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/WireValues.h"
#include "server/rules/PlayerDisease.h"
#include "server/world/FieldBounds.h"
#include "server/world/ExtraMapItem.h"

#include <QMutexLocker>
#include <QTcpSocket>
#include <QtDebug>


BotClient::BotClient()
    : QObject(nullptr)
    , socket(new QTcpSocket(this))
{
}

BotClient::~BotClient()
{
    // A deleted bot must not announce a lost connection.
    socket->disconnect(this);
    // The bot goes first: its destructor joins the thinking thread, which could otherwise still
    // read the infos, items and map freed below.
    delete bot;
    bot = nullptr;
    for (BotPlayerInfo *info : std::as_const(playerInfos)) {
        delete info->getDisease();
        delete info;
    }
    playerInfos.clear();
    qDeleteAll(mapItems);
    mapItems.clear();
    obsoleteItems.clear();
    qDeleteAll(retiredItems);
    retiredItems.clear();
    delete map;
}

void BotClient::setHost(const QString &value)
{
    host = value;
}

void BotClient::setPort(quint16 value)
{
    port = value;
}

void BotClient::setNick(const QString &value)
{
    nick = value;
}

void BotClient::setGameId(int value)
{
    gameId = value;
}

void BotClient::setBot(Bot *value)
{
    // The client takes ownership and deletes the bot in its destructor.
    bot = value;
}

void BotClient::setAutoLogin(bool value)
{
    autoLogin = value;
}

void BotClient::setAutoStart(bool value)
{
    autoStart = value;
}

QString BotClient::getNick() const
{
    return nick;
}

int BotClient::getGameId() const
{
    return gameId;
}

Bot *BotClient::getBot() const
{
    return bot;
}

BotMap *BotClient::getMap() const
{
    return map;
}

// Hands out the lock for the player and item tables. Lookups such as mapItem() and
// getPlayerInfos() do not take it themselves, so a caller on another thread has to hold it.
QMutex *BotClient::getMutex()
{
    return &mutex;
}

QMap<int, BotPlayerInfo *> *BotClient::getPlayerInfos()
{
    return &playerInfos;
}

MapItem *BotClient::mapItem(int uniqueId) const
{
    return mapItems.value(uniqueId, nullptr);
}

void BotClient::connectSocketSignals()
{
    connect(socket, &QTcpSocket::readyRead, this, &BotClient::readData);
    connect(socket, &QTcpSocket::connected, this, &BotClient::clientConnect);
    connect(socket, &QTcpSocket::disconnected, this, &BotClient::clientDisconnect);
    // A refused connection reports an error without a disconnect, so both signals lead to the same
    // slot. When the server closes the connection both are raised, so remove() can be emitted
    // twice.
    connect(socket, &QTcpSocket::errorOccurred, this, &BotClient::clientDisconnect);
    // Comes after the connections above because slots run in the order they were connected:
    // clientConnect() has set its flag by the time login() sends.
    enableAutoLogin();
}

void BotClient::enableAutoLogin()
{
    if (!autoLogin)
        return;
    // Each link waits for the server: login() leads to updatePlayerId, which asks for the games,
    // and their list leads to gameSelected, which joins.
    connect(socket, &QTcpSocket::connected, this, &BotClient::login);
    connect(this, &BotClient::updatePlayerId, this, &BotClient::selectGame);
    connect(this, &BotClient::gameSelected, this, &BotClient::joinGame);
}

void BotClient::connectToServer()
{
    socket->connectToHost(host, port, QIODevice::ReadWrite);
}

void BotClient::sendPacket(Packet &packet)
{
    // A packet that fails to serialize is dropped whole, so no partial frame reaches the stream.
    if (!packet.serialize())
        return;
    socket->write(packet);
    // Pushes the bytes out now instead of at the next turn of the event loop, which keeps key
    // presses prompt.
    socket->flush();
}

void BotClient::walk(qint8 keys)
{
    // A key counts as stalled when the last reported movement does not go its way; up and left are
    // negative. Holding right with directionX at 0 is stalled, so the same keys are sent again,
    // while a repeated 0 has no key to stall and is dropped.
    const bool stalled = ((keys & Constants::KeyUp) && directionY >= 0.0f)
        || ((keys & Constants::KeyDown) && directionY <= 0.0f)
        || ((keys & Constants::KeyLeft) && directionX >= 0.0f)
        || ((keys & Constants::KeyRight) && directionX <= 0.0f);
    if (keys == keysSent && !stalled)
        return;
    // Remembers the keys the bot asked for, before any inversion, so the comparison above still
    // works while the disease comes and goes.
    keysSent = keys;
    const BotPlayerInfo *own = ownPlayerInfo();
    qint8 sent = keys;
    if (own && own->getDiseaseType() == Constants::SkullInvertKeys)
        sent = PlayerDisease::invertKeys(keys);
    KeyPacket packet(static_cast<qint8>(playerId), sent);
    sendPacket(packet);
}

void BotClient::bomb()
{
    // The bomb packet carries no direction keys, so the remembered ones are forgotten and the next
    // walk() with a key held is sent even if it repeats the last.
    keysSent = 0;
    const BotPlayerInfo *own = ownPlayerInfo();
    if (bot && own) {
        const QPoint cell = bot->getCell();
        // Warns of the danger at once, without waiting for the server to announce the bomb.
        emit markHazardousTemporary(cell.x(), cell.y(), 500, own->getFlames());
    }
    KeyPacket packet(static_cast<qint8>(playerId), static_cast<qint8>(Constants::KeyBomb));
    sendPacket(packet);
}

void BotClient::sendMessage(const QString &message, bool finishedTyping, int receiverId)
{
    // Messages are dropped until the server has accepted the join.
    if (!gameJoined)
        return;
    MessagePacket packet(-1, message, finishedTyping, static_cast<qint8>(receiverId));
    sendPacket(packet);
}

void BotClient::sendMessage(const QString &message, bool finishedTyping)
{
    sendMessage(message, finishedTyping, -1);
}

void BotClient::sendMessage(const QString &message)
{
    sendMessage(message, true, -1);
}

void BotClient::deleteObsoleteMapItems()
{
    QList<MapItem *> items;
    {
        QMutexLocker lock(&mutex);
        // Takes the whole list in one step, so the loop below can lock briefly for each item and
        // emit its signal with the mutex free.
        items.swap(obsoleteItems);
    }
    if (items.isEmpty())
        return;
    for (MapItem *item : std::as_const(items)) {
        // Out of the table first, so that no move can touch the item any more.
        {
            QMutexLocker lock(&mutex);
            // The id may belong to a successor by now: if item 7 was replaced by a new item 7, the
            // new one must stay in the table.
            if (mapItems.value(item->getUniqueId()) == item)
                mapItems.remove(item->getUniqueId());
        }
        emit mapItemRemoved(item);
    }
    QMutexLocker lock(&mutex);
    // Kept alive for now, because the thinking thread may still hold a pointer it read earlier.
    retiredItems.append(items);
}

// Deleted in the GUI thread under the client mutex, so after every read the
// thinking thread made under it; called whenever data arrives.
void BotClient::releaseRetiredItems()
{
    QMutexLocker lock(&mutex);
    qDeleteAll(retiredItems);
    retiredItems.clear();
}

void BotClient::readData()
{
    releaseRetiredItems();
    // The reader keeps an incomplete frame until the rest arrives, and one read may also complete
    // several frames.
    reader.append(socket->readAll());
    while (reader.hasFrame()) {
        // A frame that yields no packet is skipped and the loop goes on to the next.
        if (Packet *packet = reader.takePacket())
            handlePacket(packet);
    }
}

// Takes ownership of the packet and deletes it after the handler returns, so a handler must copy
// whatever it keeps. Handlers cast without checking, so each case has to lead to the one that
// expects that packet's class. Types not listed are ignored.
void BotClient::handlePacket(Packet *packet)
{
    switch (packet->getType()) {
    case Packet::COUNTDOWN:
        processCountdown(packet);
        break;
    case Packet::EXTRAMAPITEMCREATED:
        processExtraMapItemCreated(packet);
        break;
    case Packet::GAMEEVENT:
        processGameEvent(packet);
        break;
    case Packet::JOINGAMERESPONSE:
        processJoinGameResponse(packet);
        break;
    case Packet::LEAVEGAMERESPONSE:
        processLeaveGameResponse(packet);
        break;
    case Packet::LISTGAMESRESPONSE:
        processListGameResponse(packet);
        break;
    case Packet::LOGINRESPONSE:
        processLoginResponse(packet);
        break;
    case Packet::MAPITEMCREATED:
        processMapItemCreated(packet);
        break;
    case Packet::MAPITEMDESTROYED:
        processMapItemDestroyed(packet);
        break;
    case Packet::MAPITEMREMOVED:
        processMapItemRemoved(packet);
        break;
    case Packet::MAPITEMMOVE:
        processMapItemMove(packet);
        break;
    case Packet::PLAYERKILLED:
        processPlayerKilled(packet);
        break;
    case Packet::POSITION:
        processPosition(packet);
        break;
    case Packet::STARTGAMERESPONSE:
        processStartGameResponse(packet);
        break;
    case Packet::STOPGAMERESPONSE:
        processStopGameResponse(packet);
        break;
    case Packet::EXTRASHAKE:
        processExtraShake(packet);
        break;
    case Packet::PLAYERINFECTED:
        processPlayerInfected(packet);
        break;
    default:
        break;
    }
    delete packet;
}

void BotClient::reconnect()
{
}

void BotClient::clientConnect()
{
    connected = true;
}

// The bots run in the player's program, which goes back to its menus when the
// server is lost: the bot goes as when it leaves its game.
void BotClient::clientDisconnect()
{
    qWarning("BotClient::clientDisconnect: '%s' lost its connection to the server", qPrintable(nick));
    connected = false;
    emit remove();
}

void BotClient::login()
{
    // Cleared first, so that a refused login leaves the id at -1 and joinGame() does nothing.
    playerId = -1;
    LoginRequestPacket packet(nick, true);
    sendPacket(packet);
}

void BotClient::selectGame()
{
    ListGamesRequestPacket packet;
    sendPacket(packet);
}

void BotClient::joinGame()
{
    // Needs a valid login, no earlier join and a game list that is not empty. The game joined is
    // the one given by setGameId(), not one picked from the list.
    if (playerId == -1 || gameJoined || games.isEmpty())
        return;
    JoinGameRequestPacket join(static_cast<qint8>(gameId));
    sendPacket(join);
    // Sent directly behind the join request, without waiting for its answer.
    PlayerSynchronizePacket ready(0);
    sendPacket(ready);
}

void BotClient::startGame()
{
    StartGameRequestPacket packet(gameId);
    sendPacket(packet);
}

void BotClient::processLoginResponse(Packet *packet)
{
    const auto *response = static_cast<LoginResponsePacket *>(packet);
    // A negative id means the login was refused, and the previous id and fuse time stay as they
    // are.
    if (response->getPlayerId() >= 0) {
        playerId = response->getPlayerId();
        fuseTime = response->getFuseTime();
        if (bot)
            bot->setFuseTime(fuseTime);
    }
    // Emitted after a refusal as well; with auto login the game list is then still requested, and
    // the join stops at the id check.
    emit updatePlayerId(playerId);
}

void BotClient::processJoinGameResponse(Packet *packet)
{
    const auto *response = static_cast<JoinGameResponsePacket *>(packet);
    if (!response->isAccepted()) {
        qDebug("BotClient::processJoinGameResponse: join of player %d refused", response->getPlayerId());
        return;
    }
    BotPlayerInfo *added = nullptr;
    {
        QMutexLocker lock(&mutex);
        // A player already in the table keeps the existing info, since the bot may hold a pointer
        // to it.
        if (!playerInfos.contains(response->getPlayerId())) {
            added = new BotPlayerInfo;
            added->setId(response->getPlayerId());
            added->setName(response->getNick());
            playerInfos.insert(response->getPlayerId(), added);
        }
    }
    // Accepted joins of other players arrive here too; they only add a table entry, and the rest
    // is for this client's own join.
    if (response->getPlayerId() != playerId)
        return;
    gameJoined = true;
    if (added && bot)
        bot->setPlayerInfo(added);
    gameId = response->getGameId();
    // Stays small when the joined game is missing from the last list received.
    int dimension = Constants::DimensionSmall;
    for (const GameInformation &game : std::as_const(games))
        if (game.getId() == gameId)
            dimension = game.getDimension();
    // Built once; a later join keeps the map, to which the bot and the signals are already tied.
    if (!map)
        createBotMap(dimension);
    if (autoStart)
        startGame();
}

void BotClient::createBotMap(int dimension)
{
    FieldBounds field = FieldBounds::forDimension(dimension);
    // A width of 0 marks a dimension without a known field, so the small one is used instead.
    if (field.width() == 0)
        field = FieldBounds::forDimension(Constants::DimensionSmall);
    // The bot makes the map when there is one, so a subclass can supply its own kind, such as one
    // with search nodes.
    map = bot ? bot->createMap(field.width(), field.height()) : new BotMap(field.width(), field.height());
    if (bot)
        bot->setMap(map);
    connect(this, &BotClient::mapItemCreated, map, &BotMap::createMapItem);
    // The direct connection takes the item out of the map before the emit returns, and so before
    // deleteObsoleteMapItems() hands it on for deletion.
    connect(this, &BotClient::mapItemRemoved, map, &BotMap::removeMapItem, Qt::DirectConnection);
}

void BotClient::processLeaveGameResponse(Packet *packet)
{
    const auto *response = static_cast<LeaveGameResponsePacket *>(packet);
    if (response->getPlayerId() == playerId)
        emit remove();
}

bool BotClient::isOnField(int x, int y) const
{
    // False while there is no map, so positions and items that arrive before the join are dropped.
    return map && FieldBounds(map->getWidth(), map->getHeight()).contains(x, y);
}

bool BotClient::isOnField(float x, float y) const
{
    return map && FieldBounds(map->getWidth(), map->getHeight()).containsPosition(x, y);
}

BotPlayerInfo *BotClient::ownPlayerInfo() const
{
    return playerInfos.value(playerId, nullptr);
}

void BotClient::processPosition(Packet *packet)
{
    const auto *position = static_cast<PositionPacket *>(packet);
    const int id = position->getPlayerId();
    const float x = position->getX();
    const float y = position->getY();
    if (!isOnField(x, y))
        return;
    {
        QMutexLocker lock(&mutex);
        BotPlayerInfo *info = playerInfos.value(id, nullptr);
        if (!info)
            return;
        info->setPosition(x, y, position->getAngle());
        info->setDirection(position->getDirectionX(), position->getDirectionY(), position->getAngleDelta());
        info->setDirections(position->getDirections());
    }
    // Emitted after the client mutex is released: the bot's slot takes the state mutex, which
    // comes earlier in the lock order.
    emit updatePlayerPosition(id, x, y, position->getAngle());
    // Only the own player's movement is kept, for the stall check in walk().
    if (id == playerId) {
        directionX = position->getDirectionX();
        directionY = position->getDirectionY();
        // A signed sum: moving left at 2 gives -2, and standing still gives 0.
        speed = directionX + directionY;
    }
}

void BotClient::addMapItem(MapItem *item)
{
    {
        QMutexLocker lock(&mutex);
        MapItem *old = mapItems.value(item->getUniqueId(), nullptr);
        // A replaced item may still lie in the map; it leaves with the next cycle.
        if (old && !obsoleteItems.contains(old))
            obsoleteItems.append(old);
        mapItems.insert(item->getUniqueId(), item);
    }
    // Also sent with the mutex free, so a slot called directly can take it.
    emit mapItemCreated(item);
}

void BotClient::processMapItemCreated(Packet *packet)
{
    const auto *created = static_cast<MapItemCreatedPacket *>(packet);
    if (!isOnField(created->getX(), created->getY()))
        return;
    MapItem *item = nullptr;
    if (created->getItemType() == MapItem::Bomb) {
        auto *bombItem = new BotBombMapItem(created);
        // The owner's flame count is copied as it stands now; flames collected later do not change
        // this bomb. With an unknown owner both values stay at -1.
        const BotPlayerInfo *owner = playerInfos.value(created->getOwner(), nullptr);
        if (owner) {
            bombItem->setOwner(static_cast<qint8>(owner->getId()));
            bombItem->setFlameRange(static_cast<qint8>(owner->getFlames()));
        }
        item = bombItem;
    } else {
        item = new MapItem(created->getOrigin());
    }
    addMapItem(item);
}

void BotClient::processExtraMapItemCreated(Packet *packet)
{
    const auto *created = static_cast<ExtraMapItemCreatedPacket *>(packet);
    if (!isOnField(created->getX(), created->getY()))
        return;
    addMapItem(new ExtraMapItem(created->getOrigin(), created->getExtraType()));
}

void BotClient::processMapItemRemoved(Packet *packet)
{
    const auto *removed = static_cast<MapItemPacket *>(packet);
    QMutexLocker lock(&mutex);
    MapItem *item = mapItems.value(removed->getUniqueId(), nullptr);
    // Removal only marks the item, and deleteObsoleteMapItems() does the rest. The check matters
    // because an item listed twice would later be deleted twice.
    if (item && !obsoleteItems.contains(item))
        obsoleteItems.append(item);
}

void BotClient::processMapItemDestroyed(Packet *packet)
{
    // Destruction needs no treatment of its own; the item leaves the same way as a removed one.
    processMapItemRemoved(packet);
}

void BotClient::processMapItemMove(Packet *packet)
{
    const auto *move = static_cast<MapItemMovePacket *>(packet);
    int startX = 0;
    int startY = 0;
    int flames = 0;
    {
        QMutexLocker lock(&mutex);
        MapItem *item = mapItems.value(move->getUniqueId(), nullptr);
        if (!item)
            return;
        // Direction -1 places the item straight into a new cell, while other values report a kick.
        if (move->getDirection() == -1) {
            if (!isOnField(move->getX(), move->getY()))
                return;
            // The old cell is cleared only if it still holds this item, since another one may have
            // been put there since.
            if (map->getItem(item->getX(), item->getY()) == item)
                map->setItem(item->getX(), item->getY(), nullptr);
            map->setItem(move->getX(), move->getY(), item);
            item->setX(move->getX());
            item->setY(move->getY());
            return;
        }
        // Only bombs can be kicked. The start cell and flame range are copied under the lock
        // because the item may be gone once it is released, and the bomb's own position is left
        // unchanged here.
        const auto *kicked = qobject_cast<BotBombMapItem *>(item);
        if (!kicked)
            return;
        startX = kicked->getX();
        startY = kicked->getY();
        flames = kicked->getFlameRange();
    }
    // The number comes off the wire, so it is checked before the cast to the direction enum.
    if (move->getDirection() == -1 || !WireValues::isDirection(move->getDirection()))
        return;
    emit bombKicked(startX, startY, static_cast<Constants::Direction>(move->getDirection()), flames);
}

void BotClient::processStartGameResponse(Packet *packet)
{
    if (!static_cast<StartGameResponsePacket *>(packet)->isStarted())
        return;
    // Joined after the round's field went out, the bot is dead on the server
    // until the next round and would only wander a field it never saw.
    if (!knowsField()) {
        qDebug("BotClient::processStartGameResponse: '%s' joined after the field was sent and waits for the next round",
            qPrintable(nick));
        return;
    }
    emit gameStarted();
}

bool BotClient::knowsField()
{
    QMutexLocker lock(&mutex);
    // A field that has been received leaves at least one item in the table, so an empty table
    // means it was missed.
    return !mapItems.isEmpty();
}

void BotClient::processGameEvent(Packet *packet)
{
    const auto *event = static_cast<GameEventPacket *>(packet);
    // Other game events change nothing the bot keeps track of.
    if (event->getEvent() != GameEventPacket::ExtraCollected)
        return;
    QMutexLocker lock(&mutex);
    BotPlayerInfo *info = playerInfos.value(event->getPlayerId(), nullptr);
    if (!info)
        return;
    // Counted for opponents as well as the own player, because processMapItemCreated() reads the
    // flame range of a new bomb from these infos.
    switch (event->getExtraType()) {
    case Constants::ExtraBomb:
        info->incBombs();
        break;
    case Constants::ExtraFlame:
        info->incFlames();
        break;
    case Constants::ExtraSpeedup:
        info->incSpeedups();
        break;
    case Constants::ExtraKick:
        info->setKick(true);
        break;
    default:
        break;
    }
}

void BotClient::processPlayerInfected(Packet *packet)
{
    const auto *infected = static_cast<PlayerInfectedPacket *>(packet);
    QMutexLocker lock(&mutex);
    BotPlayerInfo *info = playerInfos.value(infected->getPlayerId(), nullptr);
    if (!info)
        return;
    // Released here, under the lock, so the thinking thread never reads a
    // disease that is about to go.
    delete info->getDisease();
    if (infected->getSkullType() == Constants::SkullCured)
        return;
    auto *disease = new PlayerDisease;
    disease->setType(infected->getSkullType());
    disease->setPlayer(infected->getPlayerId());
    info->setDisease(disease);
}

void BotClient::processPlayerKilled(Packet *packet)
{
    const auto *killed = static_cast<PlayerKilledPacket *>(packet);
    {
        QMutexLocker lock(&mutex);
        BotPlayerInfo *info = playerInfos.value(killed->getPlayerId(), nullptr);
        if (info)
            info->setKilled(true);
    }
    // Called outside the block above because die() takes the wait mutex, which must never be
    // requested while the client mutex is held.
    if (killed->getPlayerId() == playerId && bot)
        bot->die();
}

void BotClient::processStopGameResponse(Packet *packet)
{
    // Idling sends the thread back to waiting without ending it, so a later wakeUp() can resume
    // play. Stops of other games are ignored.
    if (static_cast<StopGameResponsePacket *>(packet)->getGameId() == gameId && bot)
        bot->idle();
}

void BotClient::processListGameResponse(Packet *packet)
{
    // Kept beyond the join request, since processJoinGameResponse() looks up the field dimension
    // here.
    games = static_cast<ListGamesResponsePacket *>(packet)->getGames();
    emit gameSelected();
}

void BotClient::processCountdown(Packet *packet)
{
    // Only this countdown value starts the tables over; ordinary seconds pass without effect.
    if (static_cast<CountdownPacket *>(packet)->getSeconds() == CountdownPacket::ShowRound)
        resetPlayerInfos();
}

void BotClient::processExtraShake(Packet *packet)
{
    emit extraShake(static_cast<ExtraShakePacket *>(packet)->getUniqueId());
}

void BotClient::resetPlayerInfos()
{
    // Forgetting the last keys and movement makes the first key press of the new round go out even
    // if it matches the last one of the old round.
    keysSent = 0;
    speed = 0.0f;
    directionX = 0.0f;
    directionY = 0.0f;
    QMutexLocker lock(&mutex);
    // The infos are reset in place rather than replaced, because the bot holds a pointer to its
    // own.
    for (BotPlayerInfo *info : std::as_const(playerInfos)) {
        info->resetExtras();
        info->setKilled(false);
    }
}

void BotClient::setGameJoined(bool value)
{
    gameJoined = value;
}

bool BotClient::isGameJoined() const
{
    return gameJoined;
}

void BotClient::setSpeed(float value)
{
    speed = value;
}

float BotClient::getSpeed() const
{
    return speed;
}

int BotClient::getPlayerId() const
{
    return playerId;
}
