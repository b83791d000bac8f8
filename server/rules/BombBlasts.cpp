/*
 * Lays bombs, burns their flames across the map and clears up what they destroy. layBomb()
 * connects each bomb's signal to bombExploded(), and explode() then runs the arms, kills players,
 * collects the destroyed items and queues the packets. Those items stay in destroyedItems until
 * all arms have run and are removed and deleted together afterwards. Burnt stones leave debris
 * that stops later flames until updateBlastTimers() has counted it down. reset() must size the
 * timers for the map before a bomb explodes.
 */
#include "server/rules/BombBlasts.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/rules/BombKicks.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"
#include "server/world/StoneMapItem.h"

#include <algorithm>
#include <cmath>

BombBlasts::BombBlasts(Game *game, BombKicks *kicks)
    : QObject(game)
    , game(game)
    , kicks(kicks)
    , centreDirections{Constants::DirectionUp}
    , armDirections{
          Constants::DirectionUp, Constants::DirectionDown, Constants::DirectionLeft, Constants::DirectionRight}
{
}

// The count must be the map's width times its height, as timers are indexed by x + y * width: on a
// map 15 wide, cell (2, 3) is 47. Items still listed are dropped here, not deleted.
void BombBlasts::reset(int cells)
{
    destroyedItems.clear();
    blastTimers = QVector<int>(cells, 0);
    debrisCells.clear();
}

void BombBlasts::forget(MapItem *item)
{
    // An item deleted elsewhere has to leave the list, or removeDestroyedItems() would delete it a
    // second time.
    destroyedItems.removeAll(item);
}

void BombBlasts::updateBlastTimers()
{
    // Runs backwards because remove(i) shifts the entries behind i, which have been visited by
    // then.
    for (int i = debrisCells.size() - 1; i >= 0; --i) {
        int &timer = blastTimers[debrisCells[i]];
        // Clamped, so a rest shorter than one tick still ends at exactly 0 and frees the cell.
        timer = std::max(0, timer - Game::TickInterval);
        if (timer == 0)
            debrisCells.remove(i);
    }
}

// A sliding bomb's cell counts as taken: nothing may be laid under it.
void BombBlasts::layBomb(Player *player)
{
    Map *map = game->getMap();
    const int x = int(std::floor(player->getX()));
    const int y = int(std::floor(player->getY()));
    if (map->getItem(x, y) || kicks->isSlideCell(x, y) || player->getBombsPlaced() >= player->getEffectiveBombs())
        return;
    // Counted up here and down again in explode(), which gives the player the bomb back.
    player->setBombsPlaced(player->getBombsPlaced() + 1);
    auto *bomb = new BombMapItem(player->getId(), qint8(player->getEffectiveFlameRange()), -1, x, y);
    connect(bomb, &BombMapItem::exploded, this, &BombBlasts::bombExploded);
    map->setItem(x, y, bomb);
    game->addOutgoingPacket(new MapItemCreatedPacket(bomb, player->getId()));
}

void BombBlasts::bombExploded(BombMapItem *bomb, bool)
{
    // Lasts until this method returns, so the packets made during the explosion carry the same
    // time.
    const Packet::TimeHold explosionTime;
    explode(bomb);
}

void BombBlasts::explode(BombMapItem *bomb)
{
    if (game->getState() == Constants::GameStopped)
        return;
    Map *map = game->getMap();
    // A repeating fuse must not fire again before the bomb is gone.
    bomb->stopTimer();
    const int owner = bomb->getOwner();
    const int range = bomb->getFlameRange();
    const int bx = bomb->getX();
    const int by = bomb->getY();
    // The owner may not be found any more, in which case there is no count to lower.
    if (Player *player = game->getPlayer(qint8(owner)))
        player->setBombsPlaced(std::max(0, player->getBombsPlaced() - 1));

    // Held back until the detonation and the bomb's removal are queued, so receivers learn of the
    // blast before the items it destroyed.
    QList<Packet *> destruction;
    // The flames do not burn items in the bomb's own cell, so what lies under it is destroyed
    // here, with -1 for no direction.
    if (MapItem *covered = bomb->getCoveredItem()) {
        markDestroyed(covered, bomb, -1, destruction);
        game->addOutgoingPacket(new GameEventPacket(GameEventPacket::ExtraDestroyed, 1.0f, bx, by));
    }

    int length[4];
    const bool killed = burnArms(bomb, length, destruction);
    // An arm that leaves the map keeps its full range in length, so it is cut at the edge: range 5
    // in row 2 gives min(5, 2) = 2 upwards.
    const int up = std::min(length[Constants::DirectionUp], by);
    const int down = std::min(length[Constants::DirectionDown], map->getHeight() - by - 1);
    const int left = std::min(length[Constants::DirectionLeft], bx);
    const int right = std::min(length[Constants::DirectionRight], map->getWidth() - bx - 1);

    removeDestroyedItems();
    if (killed)
        game->checkRoundOver();
    // The strength is the total arm length divided by 32: arms of 2, 3, 3 and 0 make 8 * 0.03125 =
    // 0.25.
    game->addOutgoingPacket(
        new GameEventPacket(GameEventPacket::Detonation, (up + down + left + right) * 0.03125f, -1, -1));
    game->addOutgoingPacket(
        new DetonationPacket(bx, by, qint8(up), qint8(down), qint8(left), qint8(right), float(range)));
    game->addOutgoingPacket(new MapItemRemovedPacket(bomb));
    // If something else stands in the cell by now, it must stay.
    if (map->getItem(bx, by) == bomb)
        map->setItem(bx, by, nullptr);
    // The bomb's own signal led here, so the bomb has to outlive this call.
    bomb->deleteLater();
    game->addOutgoingPackets(destruction);
}

// Runs the flames out from the bomb, cell by cell in direction order up,
// down, left, right; the arm pointing back at a bomb whose flames set this
// one off is not drawn. Returns whether somebody was killed.
bool BombBlasts::burnArms(BombMapItem *bomb, int length[4], QList<Packet *> &destruction)
{
    const int range = bomb->getFlameRange();
    const int arm = bomb->getBlockedArm();
    const Map *map = game->getMap();
    // Reads the codes set by burnCell(): 1 is left, 2 right, 3 up, 4 down. A bomb at x = 3 that
    // reaches one at x = 5 sets 1, so the second bomb's left arm gets length 0.
    bool blocked[4] = {arm == 3, arm == 4, arm == 1, arm == 2};
    for (int k = 0; k < 4; ++k)
        length[k] = blocked[k] ? 0 : range;
    bool killed = false;
    for (int d = 0; d <= range; ++d) {
        for (int k : (d == 0 ? centreDirections : armDirections)) {
            if (blocked[k])
                continue;
            const int x = bomb->getX() + (k == Constants::DirectionLeft ? -d : k == Constants::DirectionRight ? d : 0);
            const int y = bomb->getY() + (k == Constants::DirectionUp ? -d : k == Constants::DirectionDown ? d : 0);
            if (!map->isInside(x, y))
                continue;
            // The call stands before the || so that an earlier kill cannot skip it. It also comes
            // before burnCell(), so players in the cell where a flame stops die too.
            killed = killPlayers(bomb, k, x, y) || killed;
            // The bomb's own cell only kills: it never stops an arm.
            if (d == 0 || !burnCell(bomb, k, x, y, destruction))
                continue;
            blocked[k] = true;
            // The stopping cell counts as part of the arm: a stone three cells away gives 3.
            length[k] = d;
        }
    }
    return killed;
}

bool BombBlasts::killPlayers(BombMapItem *bomb, int direction, int x, int y)
{
    bool killed = false;
    const int owner = bomb->getOwner();
    const int chainOwner = bomb->getChainOwner();
    for (Player *victim : game->getPlayers()) {
        if (int(std::floor(victim->getX())) != x || int(std::floor(victim->getY())) != y || victim->isDead()
            || victim->isInvulnerable())
            continue;
        // Set at once, because the check above passes over the dead and so no victim is killed
        // twice.
        victim->setDead(true);
        turnVictim(direction, victim, x, y);
        Player *killer = game->getPlayer(qint8(owner));
        // A kill by a bomb that another one set off is credited to the owner of that other bomb;
        // 255 means there is no such owner.
        if (chainOwner != 255 && chainOwner != owner)
            killer = game->getPlayer(qint8(chainOwner));
        game->updateKillStats(killer, victim);
        emit playerKilled(victim->getId());
        game->addOutgoingPacket(new PlayerKilledPacket(victim->getId(), owner, direction, bomb->getFlameRange()));
        game->sendServerMessage(Game::tr("%1 was killed.").arg(victim->getNick()));
        killed = true;
    }
    return killed;
}

// Whether the flame stops in this cell: debris and any item stop it; it
// destroys what it can and sets off the bombs it reaches.
bool BombBlasts::burnCell(BombMapItem *bomb, int direction, int x, int y, QList<Packet *> &destruction)
{
    const Map *map = game->getMap();
    // Debris stops the flame even when the cell holds no item any more.
    if (blastTimers[x + y * map->getWidth()] > 0)
        return true;
    MapItem *item = map->getItem(x, y);
    if (!item || item == bomb)
        return false;
    if (item->getType() == MapItem::Bomb) {
        auto *reached = static_cast<BombMapItem *>(item);
        reached->setBlockedArm(reached->getX() > bomb->getX() ? 1
                : reached->getX() < bomb->getX()              ? 2
                : reached->getY() > bomb->getY()              ? 3
                                                              : 4);
        // A fuse already at or below ChainFuse is left alone, so the first flame to shorten it
        // decides the chain owner and later ones do not change it.
        if (reached->getFuseInterval() > ChainFuse) {
            reached->setChainOwner(quint8(bomb->getOwner()));
            reached->setFuseInterval(ChainFuse);
        }
    } else if (item->isDestructible() && !item->isDestroyed()) {
        markDestroyed(item, bomb, direction, destruction);
        if (item->getType() == MapItem::Extra)
            game->addOutgoingPacket(new GameEventPacket(GameEventPacket::ExtraDestroyed, 1.0f, x, y));
    }
    return true;
}

void BombBlasts::markDestroyed(MapItem *item, BombMapItem *bomb, int direction, QList<Packet *> &destruction)
{
    destruction.append(new MapItemDestroyedPacket(item, bomb->getOwner(), direction, bomb->getFlameRange()));
    // Keeps burnCell() from listing the item again, which would delete it twice.
    item->setDestroyed(true);
    destroyedItems.append(item);
}

void BombBlasts::removeDestroyedItems()
{
    Map *map = game->getMap();
    for (MapItem *item : std::as_const(destroyedItems)) {
        // For an item that lay under the bomb the map holds the bomb in this cell, and explode()
        // takes that out itself.
        if (map->getItem(item->getX(), item->getY()) == item)
            map->setItem(item->getX(), item->getY(), nullptr);
        if (item->getType() != MapItem::Stone)
            continue;
        const int cell = item->getX() + item->getY() * map->getWidth();
        // A running timer means the cell is already listed; a second entry would count it down
        // twice a tick.
        if (blastTimers[cell] == 0)
            debrisCells.append(cell);
        blastTimers[cell] = DebrisTime;
        auto *stone = static_cast<StoneMapItem *>(item);
        if (ExtraMapItem *extra = stone->getExtra()) {
            // Detached first, as the stone is deleted below while the extra takes its place in the
            // map. The flames have finished by now, so this explosion cannot burn it.
            stone->setExtra(nullptr);
            map->setItem(extra->getX(), extra->getY(), extra);
            game->addOutgoingPacket(new ExtraMapItemCreatedPacket(extra));
            extra->startAge();
        }
    }
    qDeleteAll(destroyedItems);
    destroyedItems.clear();
}

// Sets the victim's keys by the first free neighbour cell, trying the flame's direction and then
// the two sideways ones; a cell outside the map counts as free. The keys point away from that
// cell: a flame going up gives KeyDown if the cell above is free, or KeyRight if that one is
// blocked and the left one is free. With all three blocked the keys follow the flame, here KeyUp.
// The direction indexes the tables, so -1 must not be passed.
void BombBlasts::turnVictim(int direction, Player *player, int x, int y)
{
    const Map *map = game->getMap();
    static const int away[4] = {Constants::KeyDown, Constants::KeyUp, Constants::KeyRight, Constants::KeyLeft};
    static const int toward[4] = {Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft, Constants::KeyRight};
    const bool vertical = direction == Constants::DirectionUp || direction == Constants::DirectionDown;
    const int candidates[3] = {direction, vertical ? int(Constants::DirectionLeft) : int(Constants::DirectionUp),
        vertical ? int(Constants::DirectionRight) : int(Constants::DirectionDown)};
    for (int candidate : candidates) {
        const int nx = x
            + (candidate == Constants::DirectionLeft         ? -1
                    : candidate == Constants::DirectionRight ? 1
                                                             : 0);
        const int ny = y + (candidate == Constants::DirectionUp ? -1 : candidate == Constants::DirectionDown ? 1 : 0);
        const MapItem *item = map->getItem(nx, ny);
        if (!map->isInside(nx, ny) || !item || !item->isBlocking()) {
            player->setKeys(away[candidate]);
            return;
        }
    }
    player->setKeys(toward[direction]);
}
