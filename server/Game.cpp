/*
 * Runs one game on the server, from players joining through synchronization and countdown to the
 * rounds and their scores. A timer calls update, which moves the players, handles pickups, blasts
 * and bombs while a round runs, and then sends the queued packets in one write per connection. Key
 * packets arrive in between and only change the player's state, which the next tick acts on.
 * Rounds go in a circle: prepareGame, startGame, finishGame and, after a delay, stopGame, which
 * either starts the timer for the next prepareGame or ends the match.
 */
#include "server/Game.h"

#include "server/Player.h"
#include "server/RequestLimits.h"
#include "server/Server.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/KeyPacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/rules/BombBlasts.h"
#include "server/rules/BombKicks.h"
#include "server/rules/CollisionDetection.h"
#include "server/rules/ExtraPickup.h"
#include "server/rules/ExtraShakePacketHandler.h"
#include "server/rules/Infection.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/FieldSetup.h"
#include "server/world/Map.h"
#include "server/world/SkullList.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr float StartAngle = 4.712389f;
constexpr int ColorCount = 10;
constexpr qint8 EveryPlayer = -1;
// The sender byte 255 marks a notice of the server itself.
constexpr qint8 ServerSender = qint8(0xff);

QTimer *singleShot(QObject *parent, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    return timer;
}

}

// C++ initializes members in the order of their declaration, so collisionDetection has to be
// declared before kicks, kicks before blasts, and blasts and infection before pickup. Otherwise a
// helper would be handed a pointer that is not set yet.
Game::Game(int gameId, const ServerSettings &settings, const GameTimings &gameTimings)
    : updateTimer(new QTimer(this))
    , id(gameId)
    , timeTimer(new QTimer(this))
    , countdownTimer(new QTimer(this))
    , skipCountdown(settings.skipCountdown)
    , skipPositions(settings.skipPositions)
    , shakeHandler(new ExtraShakePacketHandler(this))
    , playerSyncMaxTime(settings.playerSyncMaxTime)
    , collisionDetection(new CollisionDetection(this))
    , kicks(new BombKicks(this, collisionDetection))
    , blasts(new BombBlasts(this, kicks))
    , infection(new Infection(this))
    , pickup(std::make_unique<ExtraPickup>(this, blasts, infection))
    , timings(gameTimings)
    , synchronizeTimer(singleShot(this, gameTimings.synchronizeRetry))
    , finishTimer(singleShot(this, gameTimings.finishDelay))
    , nextRoundTimer(singleShot(this, gameTimings.nextRoundDelay))
{
    qDebug("Game::Game: initializing");
    outgoing.open(QIODevice::WriteOnly);
    BombMapItem::setFuseTime(settings.tickCount);
    shakeHandler->setGame(this);
    shakeHandler->setActive(settings.shakePackets);
    collisionDetection->setGame(this);
    connect(collisionDetection, &CollisionDetection::playerKicksBomb, kicks, &BombKicks::playerKicksBomb);
    connect(blasts, &BombBlasts::playerKilled, this, &Game::playerKilled);
    connect(collisionDetection, &CollisionDetection::playerIdle, this, &Game::playerIdle);
    connect(collisionDetection, &CollisionDetection::playerMove, this, &Game::playerMove);
    connect(synchronizeTimer, &QTimer::timeout, this, &Game::synchronize);
    connect(finishTimer, &QTimer::timeout, this, &Game::stopGame);
    connect(nextRoundTimer, &QTimer::timeout, this, &Game::prepareGame);
    initializeSkullTypes();
}

void Game::initializeSkullTypes()
{
    SkullList::set({Constants::SkullAutoBomb, Constants::SkullMinimum, Constants::SkullInvertKeys,
                    Constants::SkullMushroom, Constants::SkullInvisible, Constants::SkullInvulnerable});
}

Game::~Game()
{
    qDebug("Game::~Game");
    kicks->deleteSlidingBombs();
    delete map;
}

// Has to run once before the first addPlayer, which reads the map, and after setCreateGameData,
// from which the map takes its dimension and extras. A second call would connect the timers again
// and make each timeout run its slot twice.
void Game::initialize()
{
    qDebug("Game::initialize");
    createMap();
    initializeTimers();
}

void Game::initializeTimers()
{
    qDebug("Game::initializeTimers");
    connect(updateTimer, &QTimer::timeout, this, &Game::update);
    updateTimer->start(TickInterval);
    connect(timeTimer, &QTimer::timeout, this, &Game::sendGameTimePacket);
    timeTimer->start(timings.timeInterval);
    countdownTimer->setInterval(timings.countdownInterval);
    connect(countdownTimer, &QTimer::timeout, this, &Game::updatePrepareGame);
}

void Game::createMap()
{
    kicks->deleteSlidingBombs();
    delete map;
    const FieldSetup setup(createData.getDimension(), createData.getExtras());
    map = setup.createMap();
    blasts->reset(map->getWidth() * map->getHeight());
}

bool Game::addPlayer(Player *player, QTcpSocket *connection)
{
    if (playerCount() >= map->startPositionCount()) {
        JoinGameResponsePacket refusal(false, id, player->getId(), player->getNick(), Constants::Color(player->getColor()));
        writeAtOnce(connection, refusal);
        return false;
    }
    player->setColor(lowestFreeColor());
    player->clearStats();
    // A player who joins comes alive with the next round's reset.
    player->setDead(true);
    // The newcomer learns of those already here directly. The newcomer's own entry is queued after
    // the insertion into playersByConnection, so that it reaches both the newcomer and the others
    // at the next tick.
    for (Player *other : std::as_const(playersById)) {
        JoinGameResponsePacket known(true, id, other->getId(), other->getNick(), Constants::Color(other->getColor()));
        writeAtOnce(connection, known);
    }
    playersByConnection.insert(connection, player);
    playersById.insert(player->getId(), player);
    addOutgoingPacket(new JoinGameResponsePacket(true, id, player->getId(), player->getNick(), Constants::Color(player->getColor())));
    return true;
}

// With 1, 2 and 4 taken the result is 3. When the ten colors are used up it falls back to 1, which
// two players then share.
int Game::lowestFreeColor() const
{
    for (int color = 1; color <= ColorCount; ++color) {
        bool taken = false;
        for (Player *player : playersById)
            taken = taken || player->getColor() == color;
        if (!taken)
            return color;
    }
    return 1;
}

// The player is only taken out of the game's collections here, not deleted. playersLeft tells
// stopGame whether someone has left since the round started.
void Game::removePlayer(Player *player, QTcpSocket *connection)
{
    ++playersLeft;
    playersByConnection.remove(connection);
    playersById.remove(player->getId());
    player->clearStats();
    player->setSynchronized(false);
    idlePlayers.remove(player);
    emit playerLeaves(player->getId());
}

void Game::data(QTcpSocket *connection, Packet *packet)
{
    switch (packet->getType()) {
    case Packet::KEY:
        processKeys(connection, packet);
        break;
    case Packet::MESSAGE:
        relayMessage(connection, packet);
        break;
    case Packet::POSITION:
        qWarning("Game::data(): Packet::POSITION received. no no no. wrong direction!");
        break;
    case Packet::STOPGAMEREQUEST:
        processStopRequest(connection);
        break;
    default:
        break;
    }
}

void Game::processKeys(QTcpSocket *connection, Packet *packet)
{
    Player *player = playersByConnection.value(connection);
    if (!player || player->isDead() || state != Constants::GameRunning)
        return;
    int keys = static_cast<KeyPacket *>(packet)->getKeys();
    // With Right held before and Right and Left in the new packet, Left alone remains. If neither
    // was held before, two opposite keys in one packet both stay.
    const int old = player->getKeys();
    // Of two opposite directions the newly pressed one wins.
    if ((old & Constants::KeyRight) && (keys & Constants::KeyLeft))
        keys &= ~Constants::KeyRight;
    if ((old & Constants::KeyLeft) && (keys & Constants::KeyRight))
        keys &= ~Constants::KeyLeft;
    if ((old & Constants::KeyUp) && (keys & Constants::KeyDown))
        keys &= ~Constants::KeyUp;
    if ((old & Constants::KeyDown) && (keys & Constants::KeyUp))
        keys &= ~Constants::KeyDown;
    if (PlayerDisease *disease = player->getDisease()) {
        if (disease->getType() == Constants::SkullAutoBomb)
            keys = PlayerDisease::autoBomb(qint8(keys));
        else if (disease->getType() == Constants::SkullInvertKeys)
            keys = PlayerDisease::invertKeys(qint8(keys));
    }
    // The request is remembered apart from the keys: a bomb key released again before the next
    // tick still reaches layBombs. It is read after the disease has changed the keys, so the
    // changed keys decide.
    if (keys & Constants::KeyBomb)
        player->setBombRequested(true);
    player->setKeys(keys);
}

void Game::relayMessage(QTcpSocket *connection, Packet *packet)
{
    const auto *message = static_cast<MessagePacket *>(packet);
    Player *sender = playersByConnection.value(connection);
    if (!sender || (roundStarted && !message->isFinished()))
        return;
    // Both values go into one arg call, so a nick containing %2 is not replaced by the text.
    const QString text = QString("%1: %2").arg(sender->getNick(), RequestLimits::chatLine(message->getText()));
    for (auto it = playersByConnection.cbegin(); it != playersByConnection.cend(); ++it) {
        if (message->getReceiver() != EveryPlayer && message->getReceiver() != it.value()->getId())
            continue;
        MessagePacket line(sender->getId(), text, message->isFinished(), message->getReceiver());
        writeAtOnce(it.key(), line);
    }
}

void Game::processStopRequest(QTcpSocket *connection)
{
    qDebug("Game::data: Packet::STOPGAMEREQUEST received");
    Player *player = playersByConnection.value(connection);
    if (state != Constants::GameRunning || !player || player != owner)
        return;
    finishGame();
    sendServerMessage(tr("%1 aborted the game.").arg(owner->getNick()));
}

QList<Player *> Game::getPlayers() const
{
    return playersById.values();
}

Player *Game::getPlayer(qint8 playerId) const
{
    return playersById.value(playerId);
}

QList<QTcpSocket *> Game::getConnections() const
{
    return playersByConnection.keys();
}

int Game::playerCount() const
{
    return playersById.size();
}

int Game::botCount() const
{
    int bots = 0;
    for (Player *player : playersById)
        bots += player->isBot() ? 1 : 0;
    return bots;
}

Player *Game::getOwner() const
{
    return owner;
}

void Game::setOwner(Player *player)
{
    owner = player;
}

void Game::setCreateGameData(const CreateGameData &data)
{
    createData = data;
    roundCounter.setTarget(data.getRounds());
}

const CreateGameData &Game::getCreateGameData() const
{
    return createData;
}

int Game::getId() const
{
    return id;
}

Constants::GameState Game::getState() const
{
    return state;
}

Map *Game::getMap() const
{
    return map;
}

GameInformation Game::getGameInformation() const
{
    return GameInformation(id, playerCount(), map ? map->startPositionCount() : 0, createData.getName(),
        createData.getLevel(), owner ? owner->getId() : -1, createData.getDimension(), createData.getExtras(),
        createData.getDuration(), roundsStarted, roundCounter.getPlayed(), roundCounter.getTarget());
}

void Game::setState(Constants::GameState value)
{
    state = value;
    emit stateChanged(state);
}

// Framed at once: every packet copies what it carries when it is made.
void Game::addOutgoingPacket(Packet *packet)
{
    packet->appendTo(outgoing);
    delete packet;
}

void Game::addOutgoingPackets(const QList<Packet *> &packets)
{
    for (Packet *packet : packets)
        addOutgoingPacket(packet);
}

int Game::getSkipPositions() const
{
    return skipPositions;
}

// Movement comes first, so extras are collected and bombs laid at the new positions. Players move
// as long as positionsActive is set, which is longer than the round itself; the other steps wait
// for GameRunning.
void Game::update()
{
    const Packet::TimeHold tickTime;
    movePlayers();
    if (state == Constants::GameRunning) {
        collectExtras();
        blasts->updateBlastTimers();
        layBombs();
        infection->spreadDiseases();
    }
    sendOutgoingPackets();
}

void Game::sendOutgoingPackets()
{
    if (outgoingFrames.isEmpty())
        return;
    for (auto it = playersByConnection.cbegin(); it != playersByConnection.cend(); ++it)
        Server::writeTo(it.key(), outgoingFrames);
    // Both have to be reset together: with the position left at the old end, the next packet would
    // be written behind a gap.
    outgoingFrames.resize(0);
    outgoing.seek(0);
}

// Goes past the queue and so is written before packets that still wait for the tick. The packet
// stays with the caller, unlike in addOutgoingPacket, which deletes it.
void Game::writeAtOnce(QTcpSocket *connection, Packet &packet)
{
    packet.serialize();
    Server::writeTo(connection, packet);
}

void Game::sendServerMessage(const QString &text)
{
    addOutgoingPacket(new MessagePacket(ServerSender, text, true, EveryPlayer));
}

void Game::queueListUpdate()
{
    addOutgoingPacket(new ListGamesResponsePacket({getGameInformation()}, true));
}

void Game::startSynchronization()
{
    // A second start while players are still awaited is ignored, because restarting the clock
    // would give them more time.
    if (synchronizing)
        return;
    synchronisationClock.restart();
    synchronizing = true;
    synchronize();
}

// Checks who is ready and runs again through the one-shot synchronizeTimer until nobody is missing
// or playerSyncMaxTime has passed. Then those still waiting are put out, and the make-up of the
// rest decides whether a round can start.
void Game::synchronize()
{
    int bots = 0;
    QList<Player *> waiting;
    for (Player *player : std::as_const(playersById)) {
        bots += player->isBot() ? 1 : 0;
        if (!player->isSynchronized())
            waiting.append(player);
    }
    if (waiting.isEmpty()) {
        synchronizing = false;
        prepareGame();
        return;
    }
    if (synchronisationClock.elapsed() < playerSyncMaxTime) {
        synchronizeTimer->start();
        return;
    }
    synchronizing = false;
    // Counted before the kicks, since leaving players change playerCount(). The loop likewise runs
    // over its own list and not over playersById.
    const int remaining = playerCount() - waiting.size();
    for (Player *player : std::as_const(waiting)) {
        qDebug("Game::synchronize: time to kick '%s' out of the game", qPrintable(player->getNick()));
        QTcpSocket *connection = playersByConnection.key(player);
        emit forceLeaveGame(connection);
        ErrorPacket error(ErrorPacket::SyncAborted, tr("sync aborted.;your pc is too slow."));
        writeAtOnce(connection, error);
    }
    // Of four players with two bots, one late human leaves three and the round starts. One human
    // left alone stops the game instead; if just bots remain, neither happens.
    if (remaining > 1 && bots < remaining)
        prepareGame();
    else if (remaining - bots > 0)
        stopGame();
}

void Game::prepareGame()
{
    // A new preparation replaces whatever round cycle was still pending.
    finishTimer->stop();
    nextRoundTimer->stop();
    countdownTimer->stop();
    const Packet::TimeHold preparationTime;
    // The removals have to be made from the old map, which createMap deletes; the start positions
    // and items below come from the new one.
    addOutgoingPackets(MapItemRemovedPacket::forField(*map));
    createMap();
    resetPlayers();
    sendStartPositions();
    addOutgoingPackets(MapItemCreatedPacket::forField(*map));
    if (skipCountdown) {
        startGame();
        return;
    }
    setState(Constants::GameActive);
    countdownTimer->start();
    // updatePrepareGame lowers the count before sending it, so the first packet carries CountFrom
    // minus one. The direct call below sends it without waiting for the first timer interval.
    countdown = CountdownPacket::CountFrom;
    updatePrepareGame();
}

void Game::resetPlayers()
{
    int index = 0;
    for (Player *player : std::as_const(playersById)) {
        player->reset();
        // Half a field is added to stand in the middle: field (3, 5) gives (3.5, 5.5).
        const QPoint start = map->startPosition(index++);
        player->setPosition(start.x() + 0.5f, start.y() + 0.5f);
    }
    positionsActive = true;
}

void Game::sendStartPositions()
{
    for (Player *player : std::as_const(playersById))
        addOutgoingPacket(new PositionPacket(player->getId(), Constants::KeyDown, player->getX(), player->getY(),
                                             StartAngle, 0.0f, 0.0f, 0.0f, 0.0f));
}

void Game::updatePrepareGame()
{
    --countdown;
    addOutgoingPacket(new CountdownPacket(countdown));
    if (countdown != CountdownPacket::Go) {
        qDebug("Game::updatePrepareGame: starting game in %d secs", countdown);
        return;
    }
    qDebug("Game::updatePrepareGame: starting game now");
    countdownTimer->stop();
    startGame();
}

void Game::startGame()
{
    qDebug("Game::startNewGame");
    onlyBotsNoticeSent = false;
    playersLeft = 0;
    // The clock is restarted and the state set before sendGameTimePacket: it does nothing outside
    // a running round, and with the old clock it would measure the time left from the previous
    // round.
    roundClock.restart();
    setState(Constants::GameRunning);
    roundStarted = true;
    sendGameTimePacket();
    ++roundsStarted;
    queueListUpdate();
    addOutgoingPacket(new StartGameResponsePacket(id, true));
}

void Game::sendGameTimePacket()
{
    if (state != Constants::GameRunning)
        return;
    // With a duration of 180 and 2500 ms gone, 177.5 is cut to 177. The cut also means that the
    // round ends at the first check with less than a full second left, as 0.8 becomes 0.
    const int left = int(createData.getDuration() - roundClock.elapsed() * 0.001);
    if (left <= 0)
        finishGame();
    addOutgoingPacket(new TimePacket(left));
}

void Game::finishGame()
{
    // A timeout and a last death may both end the same round; the second call must not start
    // finishTimer afresh.
    if (state == Constants::GameFinished)
        return;
    // A round decided during its countdown must not start afterwards.
    countdownTimer->stop();
    setState(Constants::GameFinished);
    kicks->haltSlides();
    map->stopBombs();
    finishTimer->start();
}

void Game::stopGame()
{
    setState(Constants::GameStopped);
    positionsActive = false;
    roundStarted = false;
    qDebug("Game::updateGameoverCondition: game over");
    bool finished = true;
    // A round counts unless somebody left since its start and at most one player remains; in that
    // case the match ends whatever the number of rounds still to play.
    if (playerCount() > 1 || playersLeft == 0) {
        roundCounter.next();
        finished = roundCounter.isFinished();
        if (!finished)
            nextRoundTimer->start();
    }
    if (finished) {
        // The totals are sent before they are cleared, and the list update follows the reset so
        // that it shows the counter's fresh state.
        sendGameStats();
        for (Player *player : std::as_const(playersById))
            player->clearTotalStats();
        roundCounter.reset();
    }
    queueListUpdate();
    addOutgoingPacket(new StopGameResponsePacket(id, finished));
}

void Game::checkRoundOver()
{
    int alive = 0;
    Player *last = nullptr;
    for (Player *player : std::as_const(playersById)) {
        if (player->isDead())
            continue;
        ++alive;
        last = player;
    }
    if (alive > 1) {
        // Two or more alive keep the round going even if they are all bots; the owner is then told
        // how to abort it.
        if (allHumansDead())
            processOnlyBotsLeft();
        return;
    }
    // last is null when the remaining players died together, and the round then has no winner.
    updateWinnerStats(last);
    finishGame();
}

bool Game::allHumansDead() const
{
    for (Player *player : playersById) {
        if (!player->isBot() && !player->isDead())
            return false;
    }
    return true;
}

void Game::processOnlyBotsLeft()
{
    qDebug("Game::processOnlyBotsLeft: the game is now only populated by bots");
    // Sent once per round: startGame clears the flag, and it is set only when the owner has a
    // connection.
    if (onlyBotsNoticeSent || !owner)
        return;
    QTcpSocket *connection = playersByConnection.key(owner);
    if (!connection)
        return;
    onlyBotsNoticeSent = true;
    MessagePacket notice(owner->getId(), tr("The game is now only populated by bots. Press F10 to abort."), true,
                         EveryPlayer);
    writeAtOnce(connection, notice);
}

// A round decided during its countdown has not begun: nobody survived any of it.
int Game::survivalSeconds() const
{
    const qint64 elapsed = roundStarted ? roundClock.elapsed() : 0;
    const int duration = createData.getDuration();
    // Rounded up to whole seconds, in step with the time sent to the players: 2.5 s of 180 leave
    // 177, so 3 are counted.
    return duration - int(duration - elapsed * 0.001);
}

void Game::updateKillStats(Player *killer, Player *victim)
{
    // Killing oneself, or dying without a known killer, counts as a death but gives nobody a kill.
    if (killer && killer != victim)
        killer->addKill();
    victim->addDeath();
    victim->addSeconds(survivalSeconds());
    sendGameStats();
}

void Game::updateWinnerStats(Player *winner)
{
    if (winner) {
        winner->addWin();
        winner->addSeconds(survivalSeconds());
        // Replaces the keys still held; the round is finished right after, and from then on
        // processKeys takes no new ones.
        winner->setKeys(Constants::KeyDown);
    }
    sendGameStats();
}

void Game::sendGameStats()
{
    QList<qint32> ids;
    QList<PlayerStats> round;
    QList<PlayerStats> total;
    for (Player *player : std::as_const(playersById)) {
        ids.append(player->getId());
        round.append(player->getRoundStats());
        total.append(player->getTotalStats());
    }
    addOutgoingPacket(new GameStatsPacket(ids, round, total));
}

void Game::movePlayers()
{
    if (!positionsActive)
        return;
    for (Player *player : std::as_const(playersByConnection))
        collisionDetection->movePlayer(player);
}

void Game::playerMove(Player *player, float x, float y, qint8 directions)
{
    // getX and getY must still give the place before the step: from 3.5 to 3.6, dx is 0.1. A dead
    // player is reported without movement.
    const float dx = player->isDead() ? 0.0f : x - player->getX();
    const float dy = player->isDead() ? 0.0f : y - player->getY();
    PlayerRotation &rotation = player->getRotation();
    addOutgoingPacket(new PositionPacket(player->getId(), directions, x, y, rotation.getAngle(), dx, dy,
                                         rotation.getDelta(), player->getEffectiveSpeed()));
    player->setSkipCounter(0);
    player->setKeys(player->getKeys());
    // Moving again makes the next standstill worth a packet; playerIdle sends one per stop and
    // then keeps quiet.
    idlePlayers.remove(player);
}

void Game::playerIdle(qint8 directions, Player *player)
{
    if (idlePlayers.contains(player))
        return;
    PlayerRotation &rotation = player->getRotation();
    addOutgoingPacket(new PositionPacket(player->getId(), directions, player->getX(), player->getY(),
                                         rotation.getAngle(), 0.0f, 0.0f, rotation.getDelta(), 0.0f));
    idlePlayers.insert(player);
}

void Game::collectExtras()
{
    for (Player *player : std::as_const(playersByConnection)) {
        // Rounding down gives the field the player stands on: (3.7, 5.2) is field (3, 5).
        MapItem *item = map->getItem(int(std::floor(player->getX())), int(std::floor(player->getY())));
        if (item && item->getType() == MapItem::Extra)
            pickup->collectExtra(player, static_cast<ExtraMapItem *>(item));
    }
}

void Game::layBombs()
{
    for (Player *player : std::as_const(playersByConnection)) {
        if (!player->isBombRequested())
            continue;
        blasts->layBomb(player);
        // Key and request are cleared whether or not a bomb was laid, so one request yields one
        // attempt.
        player->setKeys(player->getKeys() & ~Constants::KeyBomb);
        player->setBombRequested(false);
    }
}
