/*
 * Applies packets to the client's players, items and games and announces the outcome as signals
 * and sounds. processPacket() is the entry; dispatch() picks the handler by packet type, and the
 * packet is recorded or deleted afterwards. A join response for the own player sets m_field,
 * against which the cells and positions of later packets are checked. Values that fail a check
 * make the handler return before it changes anything. A round runs from countdown over start to
 * stop, with m_roundShown telling the start whether the countdown has shown the players already.
 */
#include "client/FuselingClient.h"

#include "audio/SoundEvents.h"
#include "client/GamePlayback.h"
#include "client/GameStateMachine.h"
#include "server/RequestLimits.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ErrorPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/ExtraShakePacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/GameStatsPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/LeaveGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/LoginResponsePacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemPacket.h"
#include "server/protocol/MessagePacket.h"
#include "server/protocol/PlayerInfectedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/protocol/PositionPacket.h"
#include "server/protocol/StartGameResponsePacket.h"
#include "server/protocol/StopGameResponsePacket.h"
#include "server/protocol/TimePacket.h"
#include "server/protocol/WireValues.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"

#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// Every sound goes to the installed front end; none is installed: silence.
template <typename Event>
void sound(Event event)
{
    // The event runs at once on the calling thread, so lambdas may capture the handler's values.
    if (SoundEvents *events = SoundEvents::instance())
        event(*events);
}

qint64 cellKey(const MapItem *item)
{
    // Packs type, column and row into separate bits: type 1 on (2,3) gives (1 << 48) ^ (2 << 24) ^
    // 3. The casts to quint32 keep a negative coordinate from spreading its sign over the type
    // bits. An item must give the same key when it is added and when it is forgotten.
    return (qint64(item->getType()) << 48) ^ (qint64(quint32(item->getX())) << 24) ^ quint32(item->getY());
}

bool allFinite(std::initializer_list<float> values)
{
    // Rejects NaN and both infinities.
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

}

// Takes over the item: it is either stored under its id or deleted here, and the caller must not
// touch it after a false. The type has to be checked beforehand because it indexes m_itemCounts,
// which has four entries.
bool FuselingClient::addMapItem(MapItem *item)
{
    // An older item with this id goes before the room check, so an item sent again for the same
    // cell does not collide with itself. Inserting over it would also lose the old pointer without
    // deleting it.
    releaseMapItem(item->getUniqueId());
    if (!hasRoomFor(item)) {
        delete item;
        return false;
    }
    m_mapItems.insert(item->getUniqueId(), item);
    ++m_itemCounts[item->getType()];
    // Bombs may be kicked off the cell they were laid on.
    if (item->getType() != MapItem::Bomb)
        m_itemCells.insert(cellKey(item), item->getUniqueId());
    // Announced once map, tally and cell index all know the item.
    emit createMapItem(item);
    return true;
}

// At most one item of a kind on a cell, so no more of a kind than the field has cells.
bool FuselingClient::hasRoomFor(const MapItem *item)
{
    // On a field of 5 by 4 cells the limit is 20 items of a kind, and the 21st is refused. For
    // bombs, which are not in the cell index, this tally is the limit that applies.
    const int cells = m_field.width() * m_field.height();
    return m_claims.check(ServerClaims::ItemOnCell, !m_itemCells.contains(cellKey(item)),
                          "a second item of one kind on a cell")
           && m_claims.check(ServerClaims::ItemCount, m_itemCounts[item->getType()] < cells,
                             "more items of one kind than the field has cells");
}

// Undoes the bookkeeping of addMapItem() without deleting the item or emitting a signal, so the
// caller still has to do both.
void FuselingClient::forgetMapItem(MapItem *item)
{
    m_mapItems.remove(item->getUniqueId());
    --m_itemCounts[item->getType()];
    const auto cell = m_itemCells.constFind(cellKey(item));
    // The entry goes only if it names this item; a bomb has none.
    if (cell != m_itemCells.cend() && cell.value() == item->getUniqueId())
        m_itemCells.erase(cell);
}

void FuselingClient::releaseMapItem(int id)
{
    MapItem *item = m_mapItems.value(id, nullptr);
    if (!item)
        return;
    // Listeners get an item that is already out of the books but still valid; after the signal the
    // pointer is dead. An unknown id was turned away above.
    forgetMapItem(item);
    emit removeMapItem(item);
    delete item;
}

void FuselingClient::releaseMapItems()
{
    // Each release removes an entry from the map, so the loop takes the first key afresh instead
    // of holding an iterator.
    while (!m_mapItems.isEmpty())
        releaseMapItem(m_mapItems.firstKey());
}

// Takes over the packet. It goes to the recording if one runs and is deleted otherwise, so
// handlers must copy what they want to keep.
void FuselingClient::processPacket(Packet *packet)
{
    if (!packet)
        return;
    dispatch(packet);
    GamePlayback *playback = GamePlayback::instance();
    if (playback->isRecording())
        playback->record(packet);
    else
        delete packet;
}

void FuselingClient::dispatch(Packet *packet)
{
    switch (packet->getType()) {
    case Packet::COUNTDOWN:
        return processCountdown(packet);
    case Packet::CREATEGAMERESPONSE:
        return processCreateGameResponse(packet, m_claims);
    case Packet::DETONATION:
        return processDetonation(packet);
    case Packet::ERROR:
        return processError(packet);
    case Packet::EXTRAMAPITEMCREATED:
        return processExtraMapItemCreated(packet);
    case Packet::GAMEEVENT:
        return processGameEvent(packet);
    case Packet::GAMESTATS:
        return processGameStats(packet);
    case Packet::JOINGAMERESPONSE:
        return processJoinGameResponse(packet);
    case Packet::KEY:
        // Keys travel from client to server, so one that arrives here is reported and ignored.
        qWarning("FuselingClient::data(): wrong direction!");
        return;
    case Packet::LEAVEGAMERESPONSE:
        return processLeaveGameResponse(packet);
    case Packet::LISTGAMESRESPONSE:
        return processListGamesResponse(packet);
    case Packet::LOGINRESPONSE:
        return processLoginResponse(packet);
    case Packet::MAPITEMCREATED:
        return processMapItemCreated(packet);
    case Packet::MAPITEMDESTROYED:
        return processMapItemDestroyed(packet);
    case Packet::MAPITEMREMOVED:
        return processMapItemRemoved(packet);
    case Packet::MESSAGE:
        return processMessage(packet);
    case Packet::MAPITEMMOVE:
        return processMapItemMove(packet);
    case Packet::PLAYERKILLED:
        return processPlayerKilled(packet);
    case Packet::POSITION:
        return processPosition(packet);
    case Packet::STARTGAMERESPONSE:
        return processStartGameResponse(packet);
    case Packet::STOPGAMERESPONSE:
        return processStopGameResponse(packet);
    case Packet::TIME:
        return processTime(packet);
    case Packet::EXTRASHAKE:
        return processExtraShake(packet);
    case Packet::PLAYERINFECTED:
        return processPlayerInfected(packet);
    // Unknown types are passed over without a message; processPacket() still disposes of the
    // packet.
    default:
        return;
    }
}

void FuselingClient::processCountdown(Packet *packet)
{
    const int left = static_cast<CountdownPacket *>(packet)->getSeconds();
    // Any countdown packet makes the game active, even one whose number is neither shown nor
    // sounded below.
    GameStateMachine::instance()->setState(Constants::GameActive);
    qDebug("FuselingClient::processCountdown: left: %d", left);
    if (left == CountdownPacket::ShowRound) {
        showRound();
    } else if (left >= CountdownPacket::Go && left <= CountdownPacket::HighestDigit) {
        // A count below 0 would name no digit of the countdown.
        emit countdown(left);
        sound([left](SoundEvents &s) { s.playSoundTime(left); });
    }
}

void FuselingClient::showRound()
{
    // Tells processStartGameResponse() that this round is on screen already, so it is not shown a
    // second time.
    m_roundShown = true;
    sound([](SoundEvents &s) { s.fadeOut(1000); });
    emit showGame();
    // All players are added before the second loop sets positions, so a position is not announced
    // for a player the listeners do not know yet. Players killed in the last round come back here.
    for (PlayerInfo *info : std::as_const(m_playerInfoMap)) {
        info->setKilled(false);
        emit addPlayer(info->getId(), info->getName(), static_cast<Constants::Color>(info->getColor()));
    }
    // A position kept from an earlier game's field is not shown on this one.
    for (PlayerInfo *info : std::as_const(m_playerInfoMap))
        if (m_field.containsPosition(info->getX(), info->getY()))
            emit setPlayerPosition(info->getId(), info->getX(), info->getY(), info->getAngle());
}

void FuselingClient::processDetonation(Packet *packet)
{
    const auto *blast = static_cast<DetonationPacket *>(packet);
    const int x = blast->getX();
    const int y = blast->getY();
    // The flame lengths below are measured from this cell, so it has to lie in the field.
    if (!m_field.contains(x, y))
        return;
    const int up = m_field.flameLength(x, y, Constants::DirectionUp, blast->getUp());
    const int down = m_field.flameLength(x, y, Constants::DirectionDown, blast->getDown());
    const int left = m_field.flameLength(x, y, Constants::DirectionLeft, blast->getLeft());
    const int right = m_field.flameLength(x, y, Constants::DirectionRight, blast->getRight());
    sound([](SoundEvents &s) { s.playSoundBomb(); });
    // The last value is the longest arm: lengths 1, 3, 0 and 2 give 3.0.
    emit detonation(x, y, up, down, left, right, float(std::max({up, down, left, right})));
}

void FuselingClient::processError(Packet *packet)
{
    const auto *error = static_cast<ErrorPacket *>(packet);
    postError(error->getMessage());
    // Other errors are shown and the game goes on; an aborted sync ends it and returns to the
    // menu.
    if (error->getErrorCode() != ErrorPacket::SyncAborted)
        return;
    clearGame();
    emit showMenu();
    emit showMainMenu();
}

void FuselingClient::processExtraMapItemCreated(Packet *packet)
{
    const auto *created = static_cast<ExtraMapItemCreatedPacket *>(packet);
    // Checked before an item is built, since the type later indexes the tally and the cell goes
    // into the key.
    if (created->getItemType() != MapItem::Extra || !WireValues::isExtra(created->getExtraType())
        || !m_field.contains(created->getX(), created->getY()))
        return;
    // Silent if addMapItem() refused and deleted the extra.
    if (addMapItem(new ExtraMapItem(created->getOrigin(), created->getExtraType())))
        sound([](SoundEvents &s) { s.playSoundExtraRevealed(); });
}

void FuselingClient::processGameEvent(Packet *packet)
{
    const auto *event = static_cast<GameEventPacket *>(packet);
    const int type = event->getEvent();
    if (type != GameEventPacket::ExtraCollected && type != GameEventPacket::ExtraDestroyed)
        return;
    if (!m_field.contains(event->getX(), event->getY()))
        return;
    const auto extra = static_cast<Constants::ExtraType>(event->getExtraType());
    // A destroyed extra's event names only its cell: its extra type is the packet's default.
    if (type == GameEventPacket::ExtraDestroyed) {
        // No player took the extra, hence the -1.
        emit extraRemoved(event->getX(), event->getY(), true, extra, -1);
        return;
    }
    if (!WireValues::isExtra(event->getExtraType()))
        return;
    sound([](SoundEvents &s) { s.playSoundExtra(); });
    emit extraRemoved(event->getX(), event->getY(), false, extra, event->getPlayerId());
    // Only the player who collected the extra feels it.
    if (event->getPlayerId() == m_playerId)
        emit rumble(0.2f, 500);
}

void FuselingClient::processGameStats(Packet *packet)
{
    const auto *stats = static_cast<GameStatsPacket *>(packet);
    const QList<int> ids = stats->getPlayerIds();
    const QList<PlayerStats> round = stats->getRoundStats();
    const QList<PlayerStats> total = stats->getTotalStats();
    // The three lists belong together by position but may differ in length: with 4 ids, 4 round
    // and 3 total entries, the first 3 players are updated.
    const qsizetype count = std::min({ids.size(), round.size(), total.size()});
    for (qsizetype i = 0; i < count; ++i) {
        PlayerInfo *info = playerInfo(ids.at(i));
        // Statistics may name a player this client holds no record for.
        if (!info)
            continue;
        info->setRoundStats(round.at(i));
        info->setTotalStats(total.at(i));
    }
    emit playerInfoMapUpdated(&m_playerInfoMap);
}

void FuselingClient::processJoinGameResponse(Packet *packet)
{
    const auto *join = static_cast<JoinGameResponsePacket *>(packet);
    const int player = join->getPlayerId();
    // A refusal concerns just the player who asked; those of others pass without a message.
    if (!join->isAccepted()) {
        if (player == m_playerId)
            postError(tr("Unable to join;the game!"));
        return;
    }
    // A repeated join keeps the existing record, with its statistics and position, and does not
    // sound again.
    const bool known = m_playerInfoMap.contains(player);
    if (!m_claims.admitsJoin(player, known, int(m_playerInfoMap.size())))
        return;
    if (!known) {
        auto *info = new PlayerInfo;
        info->setId(player);
        info->setName(join->getNick());
        info->setColor(WireValues::isColor(join->getColor()) ? join->getColor() : Constants::ColorWhite);
        // Out of the round until the next countdown.
        info->setKilled(true);
        // The record has to be in the map before processOwnJoin() looks it up by the own id.
        m_playerInfoMap.insert(player, info);
        emit playerInfoMapUpdated(&m_playerInfoMap);
        if (!GamePlayback::instance()->isPlaying())
            sound([](SoundEvents &s) { s.playSoundPlayerJoined(); });
    }
    if (player == m_playerId)
        processOwnJoin(join->getGameId());
}

// Prepares the client for the joined game in a fixed order: field, size, scale, level, and the
// join signal last, so that its listeners find the field set.
void FuselingClient::processOwnJoin(int game)
{
    m_ownPlayerInfo = playerInfo(m_playerId);
    m_gameId = game;
    const GameInformation *info = gameInformation(game);
    // Without a listing the join still counts as accepted, but size, scale and level are not
    // announced and the field falls back to a default one.
    if (!info) {
        qWarning("FuselingClient::processOwnJoin: game %d is not listed, its field and level are unknown", game);
        m_field = FieldBounds();
        emit joinGameResponse(true);
        return;
    }
    // Replaces the bounds of the last game before items, blasts and positions of this one are
    // checked.
    m_field = FieldBounds::forDimension(info->getDimension());
    emit playfieldSize(m_field.width(), m_field.height());
    emit playfieldScale(info->getWidthScale(), info->getHeightScale());
    QString level = info->getLevel();
    if (!RequestLimits::isKnownLevel(level)) {
        qWarning("FuselingClient::processOwnJoin: unknown level '%s', loading %s instead", qPrintable(level),
                 FallbackLevel);
        level = QString::fromLatin1(FallbackLevel);
    }
    emit loadLevel(level);
    emit joinGameResponse(true);
}

void FuselingClient::processLeaveGameResponse(Packet *packet)
{
    const int player = static_cast<LeaveGameResponsePacket *>(packet)->getPlayerId();
    const bool own = player == m_playerId;
    // The own leave empties the whole game, and leaveGame() emits removePlayer for everyone, which
    // is why the signal below is for others only. For an unknown id take() yields null, and
    // deleting null does nothing.
    if (own)
        leaveGame();
    else
        delete m_playerInfoMap.take(player);
    emit playerInfoMapUpdated(&m_playerInfoMap);
    if (!own)
        emit removePlayer(player);
    if (!GamePlayback::instance()->isPlaying())
        sound([](SoundEvents &s) { s.playSoundPlayerLeft(); });
}

void FuselingClient::processListGamesResponse(Packet *packet)
{
    const auto *list = static_cast<ListGamesResponsePacket *>(packet);
    QList<GameInformation> games = list->getGames();
    // Bounded before anything is stored, so both branches below work with limited values.
    for (GameInformation &game : games)
        game = ServerClaims::bounded(game);
    // An update overwrites games already listed and skips unknown ids; it neither adds nor removes
    // any. A full list replaces the old one, so games missing from it disappear.
    if (list->isUpdate()) {
        for (const GameInformation &game : std::as_const(games))
            if (GameInformation *listed = gameInformation(game.getId()))
                *listed = game;
    } else {
        // An overlong list is cut to MaxGames, keeping its first entries.
        if (!m_claims.admitsGames(games.size()))
            games.resize(ServerClaims::MaxGames);
        m_games = games;
    }
    qDebug("FuselingClient::data(): %d games received", int(m_games.size()));
    emit gamesListUpdated(m_games);
}

void FuselingClient::processLoginResponse(Packet *packet)
{
    // Handlers tell the own player from others by this id, so the login has to come before the
    // joins. During a demo it becomes the recorded player's id.
    m_playerId = static_cast<LoginResponsePacket *>(packet)->getPlayerId();
    emit playerId(m_playerId);
    emit loginResponse(true);
}

void FuselingClient::processMapItemCreated(Packet *packet)
{
    const auto *created = static_cast<MapItemCreatedPacket *>(packet);
    // Extras come with their own packet; no other type names an item.
    const int type = created->getItemType();
    if (type != MapItem::Block && type != MapItem::Bomb && type != MapItem::Stone)
        return;
    if (!m_field.contains(created->getX(), created->getY()))
        return;
    // Ownership passes to addMapItem(), which deletes the item if there is no room; nothing else
    // depends on the result.
    addMapItem(new MapItem(created->getOrigin()));
}

void FuselingClient::processMapItemDestroyed(Packet *packet)
{
    const auto *destroyed = static_cast<MapItemDestroyedPacket *>(packet);
    MapItem *item = m_mapItems.value(destroyed->getUniqueId(), nullptr);
    // A packet that fails here leaves the item on the field, still under its id.
    if (!item || !WireValues::isDirection(destroyed->getDirection()) || !std::isfinite(destroyed->getIntensity()))
        return;
    // Set before the signal, so that listeners can read the direction from the item.
    item->setDestroyDirection(destroyed->getDirection());
    forgetMapItem(item);
    // The counterpart of releaseMapItem() with another signal: forgotten first, announced while
    // still valid, then deleted.
    emit destroyMapItem(item, destroyed->getIntensity());
    delete item;
}

void FuselingClient::processMapItemRemoved(Packet *packet)
{
    // Unknown ids need no check here, as releaseMapItem() ignores them.
    releaseMapItem(static_cast<MapItemPacket *>(packet)->getUniqueId());
}

void FuselingClient::processMessage(Packet *packet)
{
    const auto *message = static_cast<MessagePacket *>(packet);
    const int sender = message->getSender();
    // Unfinished texts are passed on too, so listeners can show a line while it is being typed.
    emit messageReceived(sender, message->getText(), message->isFinished());
    // Sounds once per finished line, and not for the own lines or those from sender -1.
    if (message->isFinished() && sender != -1 && sender != m_playerId)
        sound([](SoundEvents &s) { s.playSoundMessageReceived(); });
}

void FuselingClient::processMapItemMove(Packet *packet)
{
    const auto *move = static_cast<MapItemMovePacket *>(packet);
    MapItem *item = m_mapItems.value(move->getUniqueId(), nullptr);
    if (!item || !WireValues::isDirection(move->getDirection()) || !std::isfinite(move->getSpeed())
        || !m_field.contains(move->getX(), move->getY()))
        return;
    emit moveMapItem(item, static_cast<Constants::Direction>(move->getDirection()), move->getSpeed(), move->getX(),
                     move->getY());
    // A speed of 0 still reaches the listeners through the signal above but makes no kick sound.
    if (move->getSpeed() > 0.0f)
        sound([](SoundEvents &s) { s.playSoundKick(); });
}

void FuselingClient::processPlayerKilled(Packet *packet)
{
    const int player = static_cast<PlayerKilledPacket *>(packet)->getPlayerId();
    // The figure goes but the record stays, marked as killed, so that showRound() can add the
    // player again for the next round.
    emit removePlayer(player);
    if (player == m_playerId)
        emit rumble(0.5f, 2000);
    if (PlayerInfo *info = playerInfo(player))
        info->setKilled(true);
    sound([](SoundEvents &s) { s.playSoundKilled(); });
}

void FuselingClient::processPosition(Packet *packet)
{
    const auto *position = static_cast<PositionPacket *>(packet);
    PlayerInfo *info = playerInfo(position->getPlayerId());
    if (!info || !m_field.containsPosition(position->getX(), position->getY()))
        return;
    // All values are tested before the record changes, so a bad packet cannot leave it half
    // updated.
    if (!allFinite({position->getAngle(), position->getDirectionX(), position->getDirectionY(),
                    position->getAngleDelta()}))
        return;
    // Kept in the record as well as announced, because showRound() places the players from it.
    info->setPosition(position->getX(), position->getY(), position->getAngle());
    info->setDirection(position->getDirectionX(), position->getDirectionY(), position->getAngleDelta());
    info->setDirections(position->getDirections());
    emit setPlayerPosition(info->getId(), position->getX(), position->getY(), position->getAngle());
    emit setPlayerSpeed(info->getId(), position->getDirectionX(), position->getDirectionY(),
                        position->getAngleDelta());
}

void FuselingClient::processStartGameResponse(Packet *packet)
{
    qDebug("FuselingClient::data: game %d started", static_cast<StartGameResponsePacket *>(packet)->getGameId());
    // A server that skips the countdown starts the round without showing it first.
    if (!m_roundShown)
        showRound();
    // Cleared for the next round, which needs a countdown of its own or is shown from here.
    m_roundShown = false;
    m_chatMode = false;
    GameStateMachine::instance()->setState(Constants::GameRunning);
    m_keysBlocked = false;
    emit gameStarted();
    sound([](SoundEvents &s) {
        s.playSoundStart();
        s.restartMusic(1000);
    });
    // Comes after the keys are unblocked and the state is running, and sends the keys without
    // waiting for the next press.
    sendKeys();
}

void FuselingClient::processStopGameResponse(Packet *packet)
{
    const auto *stop = static_cast<StopGameResponsePacket *>(packet);
    qDebug("FuselingClient::data: game %d stopped, all rounds finished: %d", stop->getGameId(),
           int(stop->isAllRoundsFinished()));
    GameStateMachine::instance()->setState(Constants::GameStopped);
    // Keys stay blocked until the next start response, between rounds as well as after the last
    // one.
    m_keysBlocked = true;
    // After a single round the game goes on, so the end of the game is announced only when all
    // rounds are finished.
    if (!stop->isAllRoundsFinished())
        return;
    emit gameStopped();
    sound([](SoundEvents &s) {
        s.playSoundStart();
        s.restartMusic(8000);
    });
}

void FuselingClient::processTime(Packet *packet)
{
    const GameInformation *game = currentGame();
    if (!game)
        return;
    const int left = static_cast<TimePacket *>(packet)->getSeconds();
    const int duration = game->getDuration();
    // Three twentieths of the duration, in whole numbers: 1800 gives 270 and 50 gives 7. The test
    // is for equality, so the warning sounds at that one value and not on every packet below it.
    // The qint64 keeps the product from overflowing.
    if (left == (3 * qint64(duration)) / 20)
        sound([](SoundEvents &s) { s.playSoundHurryUp(); });
    emit timeChanged(left, duration);
}

void FuselingClient::processExtraShake(Packet *packet)
{
    MapItem *item = m_mapItems.value(static_cast<ExtraShakePacket *>(packet)->getUniqueId(), nullptr);
    if (!item)
        return;
    // The item itself is unchanged and stays in the map.
    emit shakeBlock(item);
    sound([](SoundEvents &s) { s.playSoundBoxShake(); });
}

void FuselingClient::processPlayerInfected(Packet *packet)
{
    const auto *infected = static_cast<PlayerInfectedPacket *>(packet);
    const int player = infected->getPlayerId();
    // The extra's cell travels as two bytes meant unsigned.
    const int x = quint8(infected->getX());
    // Read as signed, a column or row above 127 would come out negative: -56 becomes 200 again.
    const int y = quint8(infected->getY());
    if (!playerInfo(player) || !WireValues::isSkull(infected->getSkullType()) || !m_field.contains(x, y))
        return;
    const auto skull = static_cast<Constants::SkullType>(infected->getSkullType());
    // The infector's id is passed on as received, without a lookup, so listeners have to cope with
    // one that names no player.
    emit playerInfected(player, skull, infected->getInfectedBy(), x, y);
    sound([skull](SoundEvents &s) { s.playSkullSound(skull); });
}
