/*
 * Takes bombs from the request to lay them through to the detonation, and lets players kick them
 * in between. A bomb's exploded signal leads to explode, which runs the flames, kills players and
 * marks items, and deletes those items only once all arms have burnt. Bombs caught by flames are
 * not exploded recursively: their fuse is shortened and they return through the same signal. Cells
 * of burnt stones stay in blastTimers and debrisCells for a while and stop later flames. A kicked
 * bomb is driven by a BombKickAnimation listed in slides, so cell checks must look there as well
 * as in the map.
 */
#include "server/Game.h"

#include "server/Player.h"
#include "server/protocol/DetonationPacket.h"
#include "server/protocol/ExtraMapItemCreatedPacket.h"
#include "server/protocol/GameEventPacket.h"
#include "server/protocol/MapItemCreatedPacket.h"
#include "server/protocol/MapItemDestroyedPacket.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/protocol/MapItemRemovedPacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "server/rules/BombKickAnimation.h"
#include "server/rules/CollisionDetection.h"
#include "server/world/BombMapItem.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/Map.h"
#include "server/world/StoneMapItem.h"

#include <algorithm>
#include <cmath>

// The bomb, flame and kick rules of a round.

void Game::updateBlastTimers()
{
    // Runs backwards because remove(i) shifts the later entries down; going forwards would skip
    // the cell after a removed one.
    for (int i = debrisCells.size() - 1; i >= 0; --i) {
        int &timer = blastTimers[debrisCells[i]];
        // The clamp makes a finished timer exactly 0, the value removeDestroyedItems reads as "not
        // listed in debrisCells".
        timer = std::max(0, timer - TickInterval);
        if (timer == 0)
            debrisCells.remove(i);
    }
}

void Game::layBombs()
{
    for (Player *player : std::as_const(playersByConnection)) {
        if (!player->isBombRequested())
            continue;
        // The request is used up even if layBomb refuses it, so a refused bomb is not laid later
        // from the same request. Only the bomb bit is cleared; held direction keys stay.
        layBomb(player);
        player->setKeys(player->getKeys() & ~Constants::KeyBomb);
        player->setBombRequested(false);
    }
}

// A sliding bomb's cell counts as taken: nothing may be laid under it.
void Game::layBomb(Player *player)
{
    // The cell is the one containing the player's position: 3.7 gives 3. Flames use the same
    // rounding to find their victims.
    const int x = int(std::floor(player->getX()));
    const int y = int(std::floor(player->getY()));
    if (map->getItem(x, y) || isSlideCell(x, y) || player->getBombsPlaced() >= player->getEffectiveBombs())
        return;
    // Counted up here and down again in explode, which gives the player the bomb back.
    player->setBombsPlaced(player->getBombsPlaced() + 1);
    auto *bomb = new BombMapItem(player->getId(), qint8(player->getEffectiveFlameRange()), -1, x, y);
    connect(bomb, &BombMapItem::exploded, this, &Game::bombExploded);
    map->setItem(x, y, bomb);
    addOutgoingPacket(new MapItemCreatedPacket(bomb, player->getId()));
}

void Game::bombExploded(BombMapItem *bomb, bool)
{
    // A named local, so that it lives until explode has returned and spans the packets made there;
    // an unnamed temporary would end on this line.
    const Packet::TimeHold explosionTime;
    explode(bomb);
}

void Game::explode(BombMapItem *bomb)
{
    if (state == Constants::GameStopped)
        return;
    // A repeating fuse must not fire again before the bomb is gone.
    bomb->stopTimer();
    const int owner = bomb->getOwner();
    const int range = bomb->getFlameRange();
    const int bx = bomb->getX();
    const int by = bomb->getY();
    // The owner may no longer be among the players. The lower bound keeps the count from going
    // negative if it is already 0.
    if (Player *player = playersById.value(qint8(owner)))
        player->setBombsPlaced(std::max(0, player->getBombsPlaced() - 1));

    // Held back and queued last, so that clients get the detonation before the items it destroyed.
    QList<Packet *> destruction;
    // A covered item shares the bomb's cell but is not what the map returns for it, so the arms
    // would miss it. Direction -1 stands for no arm.
    if (MapItem *covered = bomb->getCoveredItem()) {
        markDestroyed(covered, bomb, -1, destruction);
        addOutgoingPacket(new GameEventPacket(GameEventPacket::ExtraDestroyed, 1.0f, bx, by));
    }

    int length[4];
    const bool killed = burnArms(bomb, length, destruction);
    // burnArms leaves an arm that runs off the field at full range, so it is cut at the edge here:
    // with range 5 and a bomb in row 2, up becomes 2.
    const int up = std::min(length[Constants::DirectionUp], by);
    const int down = std::min(length[Constants::DirectionDown], map->getHeight() - by - 1);
    const int left = std::min(length[Constants::DirectionLeft], bx);
    const int right = std::min(length[Constants::DirectionRight], map->getWidth() - bx - 1);

    // Only now, after all arms, are the items taken away; an earlier removal would let a later arm
    // burn through a cell that should stop it.
    removeDestroyedItems();
    if (killed)
        checkRoundOver();
    // The strength grows with the cells burnt, without the bomb's own: four arms of 2 give 8 *
    // 0.03125 = 0.25.
    addOutgoingPacket(new GameEventPacket(GameEventPacket::Detonation, (up + down + left + right) * 0.03125f, -1, -1));
    addOutgoingPacket(new DetonationPacket(bx, by, qint8(up), qint8(down), qint8(left), qint8(right), float(range)));
    addOutgoingPacket(new MapItemRemovedPacket(bomb));
    // The cell is cleared only if it still holds this bomb, since a sliding bomb is not in the map
    // and something else may lie there.
    if (map->getItem(bx, by) == bomb)
        map->setItem(bx, by, nullptr);
    // The bomb is still emitting the signal that led here, so deleting it at once would destroy
    // the sender in mid-call.
    bomb->deleteLater();
    addOutgoingPackets(destruction);
}

// Runs the flames out from the bomb, cell by cell in direction order up,
// down, left, right; the arm pointing back at a bomb whose flames set this
// one off is not drawn. Returns whether somebody was killed.
bool Game::burnArms(BombMapItem *bomb, int length[4], QList<Packet *> &destruction)
{
    const int range = bomb->getFlameRange();
    const int arm = bomb->getBlockedArm();
    // Translates the code set by burnCell into the arm to leave out: 1 is left, 2 right, 3 up, 4
    // down. Other values leave all four arms open.
    bool blocked[4] = {arm == 3, arm == 4, arm == 1, arm == 2};
    for (int k = 0; k < 4; ++k)
        length[k] = blocked[k] ? 0 : range;
    bool killed = false;
    // Distance is the outer loop, so the arms grow together ring by ring instead of one after the
    // other.
    for (int d = 0; d <= range; ++d) {
        for (int k : (d == 0 ? centreDirections : armDirections)) {
            if (blocked[k])
                continue;
            const int x = bomb->getX() + (k == Constants::DirectionLeft ? -d : k == Constants::DirectionRight ? d : 0);
            const int y = bomb->getY() + (k == Constants::DirectionUp ? -d : k == Constants::DirectionDown ? d : 0);
            if (!map->isInside(x, y))
                continue;
            // The call must stand before the ||; the other way round, the first death would
            // short-circuit it and spare everyone reached later.
            killed = killPlayers(bomb, k, x, y) || killed;
            // The bomb's own cell only kills: it never stops an arm.
            if (d == 0 || !burnCell(bomb, k, x, y, destruction))
                continue;
            blocked[k] = true;
            // The stopping cell counts as burnt: a stone two cells away gives length 2.
            length[k] = d;
        }
    }
    return killed;
}

bool Game::killPlayers(BombMapItem *bomb, int direction, int x, int y)
{
    bool killed = false;
    const int owner = bomb->getOwner();
    const int chainOwner = bomb->getChainOwner();
    for (Player *victim : std::as_const(playersById)) {
        if (int(std::floor(victim->getX())) != x || int(std::floor(victim->getY())) != y || victim->isDead()
            || victim->isInvulnerable())
            continue;
        // Set before anything else, so that another arm passing through the same cell does not
        // kill the player twice.
        victim->setDead(true);
        turnVictim(direction, victim, x, y);
        Player *killer = playersById.value(qint8(owner));
        // 255 means no chain owner. If player 5's flames set off player 2's bomb, the kill is
        // credited to 5, while the packet below still names 2 as the bomb's owner.
        if (chainOwner != 255 && chainOwner != owner)
            killer = playersById.value(qint8(chainOwner));
        updateKillStats(killer, victim);
        emit playerKilled(victim->getId());
        addOutgoingPacket(new PlayerKilledPacket(victim->getId(), owner, direction, bomb->getFlameRange()));
        sendServerMessage(tr("%1 was killed.").arg(victim->getNick()));
        killed = true;
    }
    return killed;
}

// Whether the flame stops in this cell: debris and any item stop it; it
// destroys what it can and sets off the bombs it reaches.
bool Game::burnCell(BombMapItem *bomb, int direction, int x, int y, QList<Packet *> &destruction)
{
    // Checked before the item, so an extra lying in fresh debris is not burnt while the timer
    // runs.
    if (blastTimers[x + y * map->getWidth()] > 0)
        return true;
    MapItem *item = map->getItem(x, y);
    if (!item || item == bomb)
        return false;
    if (item->getType() == MapItem::Bomb) {
        auto *reached = static_cast<BombMapItem *>(item);
        // Records on which side the flames came in: a bomb at x 3 reaching one at x 6 gives 1, and
        // burnArms then omits the left arm.
        reached->setBlockedArm(reached->getX() > bomb->getX() ? 1 : reached->getX() < bomb->getX() ? 2
                                                                : reached->getY() > bomb->getY() ? 3 : 4);
        // The fuse is only ever shortened. A bomb already due sooner keeps its fuse and its
        // credit, and a second flame does not replace the first chain owner.
        if (reached->getFuseInterval() > ChainFuse) {
            reached->setChainOwner(quint8(bomb->getOwner()));
            reached->setFuseInterval(ChainFuse);
        }
    } else if (item->isDestructible() && !item->isDestroyed()) {
        markDestroyed(item, bomb, direction, destruction);
        if (item->getType() == MapItem::Extra)
            addOutgoingPacket(new GameEventPacket(GameEventPacket::ExtraDestroyed, 1.0f, x, y));
    }
    return true;
}

// Only marks and collects; the item stays in the map until removeDestroyedItems. The destroyed
// flag keeps burnCell from listing it twice, which would delete it twice.
void Game::markDestroyed(MapItem *item, BombMapItem *bomb, int direction, QList<Packet *> &destruction)
{
    destruction.append(new MapItemDestroyedPacket(item, bomb->getOwner(), direction, bomb->getFlameRange()));
    item->setDestroyed(true);
    destroyedItems.append(item);
}

void Game::removeDestroyedItems()
{
    for (MapItem *item : std::as_const(destroyedItems)) {
        if (map->getItem(item->getX(), item->getY()) == item)
            map->setItem(item->getX(), item->getY(), nullptr);
        if (item->getType() != MapItem::Stone)
            continue;
        const int cell = item->getX() + item->getY() * map->getWidth();
        // A cell already counting down is in the list; adding it again would take two intervals
        // off per tick. The time itself starts afresh either way.
        if (blastTimers[cell] == 0)
            debrisCells.append(cell);
        blastTimers[cell] = DebrisTime;
        auto *stone = static_cast<StoneMapItem *>(item);
        if (ExtraMapItem *extra = stone->getExtra()) {
            // Detached before the stone is deleted below, because the extra now lives on in the
            // map.
            stone->setExtra(nullptr);
            map->setItem(extra->getX(), extra->getY(), extra);
            addOutgoingPacket(new ExtraMapItemCreatedPacket(extra));
            extra->startAge();
        }
    }
    qDeleteAll(destroyedItems);
    // qDeleteAll deletes the objects but leaves the dangling pointers in the list.
    destroyedItems.clear();
}

void Game::turnVictim(int direction, Player *player, int x, int y)
{
    static const int away[4] = {Constants::KeyDown, Constants::KeyUp, Constants::KeyRight, Constants::KeyLeft};
    static const int toward[4] = {Constants::KeyUp, Constants::KeyDown, Constants::KeyLeft, Constants::KeyRight};
    const bool vertical = direction == Constants::DirectionUp || direction == Constants::DirectionDown;
    // Tries the flame's own direction first, then the two sideways ones, and turns the victim away
    // from the first open neighbour. With an upward flame, an open cell above gives KeyDown; if
    // that is blocked and the left is open, KeyRight; if all three are blocked, KeyUp.
    const int candidates[3] = {direction, vertical ? int(Constants::DirectionLeft) : int(Constants::DirectionUp),
                               vertical ? int(Constants::DirectionRight) : int(Constants::DirectionDown)};
    for (int candidate : candidates) {
        const int nx = x + (candidate == Constants::DirectionLeft ? -1 : candidate == Constants::DirectionRight ? 1 : 0);
        const int ny = y + (candidate == Constants::DirectionUp ? -1 : candidate == Constants::DirectionDown ? 1 : 0);
        const MapItem *item = map->getItem(nx, ny);
        if (!map->isInside(nx, ny) || !item || !item->isBlocking()) {
            player->setKeys(away[candidate]);
            return;
        }
    }
    player->setKeys(toward[direction]);
}

void Game::playerKicksBomb(Player *player, MapItem *item, bool vertical, int keys)
{
    if (state != Constants::GameRunning || !item || item->getType() != MapItem::Bomb || player->isDead()
        || !player->canKick())
        return;
    auto *bomb = static_cast<BombMapItem *>(item);
    // Right is what remains when the move is horizontal without the left key; in a vertical move,
    // down is what remains without the up key.
    int direction = Constants::DirectionRight;
    if (vertical)
        direction = (keys & Constants::KeyUp) ? Constants::DirectionUp : Constants::DirectionDown;
    else if (keys & Constants::KeyLeft)
        direction = Constants::DirectionLeft;
    const int nx = bomb->getX() + (direction == Constants::DirectionLeft ? -1 : direction == Constants::DirectionRight ? 1 : 0);
    const int ny = bomb->getY() + (direction == Constants::DirectionUp ? -1 : direction == Constants::DirectionDown ? 1 : 0);
    if (!isFreeForKick(nx, ny))
        return;
    if (BombKickAnimation *slide = bomb->getKickAnimation()) {
        // It would stop again at its first step: no restart every tick.
        if (slide->isStopRequested())
            return;
        // A bomb that already has an animation is steered rather than given a second one, which
        // would also connect its signals twice.
        slide->setDirection(direction);
    } else {
        createKickAnimation(bomb, direction);
    }
    bomb->startKick();
}

// Extras do not stop a bomb, but other items do, including other bombs. Players are not considered
// here.
bool Game::isFreeForKick(int x, int y) const
{
    if (!map->isInside(x, y))
        return false;
    const MapItem *item = map->getItem(x, y);
    return !item || item->getType() == MapItem::Extra;
}

void Game::createKickAnimation(BombMapItem *bomb, int direction)
{
    connect(bomb, &BombMapItem::kickAnimation, this, &Game::bombKickedAnimation);
    auto *slide = new BombKickAnimation(bomb, &slides);
    slide->setDirection(direction);
    slide->setMap(map);
    // Positions otherwise arrive only through the signal connected below, so a player standing
    // still would be unknown to the slide.
    for (Player *player : std::as_const(playersById)) {
        if (!player->isDead())
            slide->updatePlayerPosition(player->getId(), player->getX(), player->getY());
    }
    connect(collisionDetection, &CollisionDetection::playerPositionChanged, slide,
            &BombKickAnimation::updatePlayerPosition);
    connect(this, &Game::playerKilled, slide, &BombKickAnimation::removePlayerPosition);
    connect(this, &Game::playerLeaves, slide, &BombKickAnimation::removePlayerPosition);
    bomb->setKickAnimation(slide);
}

void Game::bombKickedAnimation(Constants::Direction direction, float speed)
{
    // Relies on sender(), so it works only as a slot of the bomb's signal; called directly, it
    // finds no bomb and sends nothing.
    if (auto *bomb = qobject_cast<BombMapItem *>(sender()))
        addOutgoingPacket(new MapItemMovePacket(bomb->getUniqueId(), speed, qint8(direction), bomb->getX(), bomb->getY()));
}

bool Game::isSlideCell(int x, int y) const
{
    for (const BombKickAnimation *slide : slides) {
        if (slide->isMoving() && slide->getCell() == QPoint(x, y))
            return true;
    }
    return false;
}

void Game::haltSlides()
{
    // Walks over a copy, because the animations were given the slides list and may change it while
    // being halted.
    for (BombKickAnimation *slide : QList<BombKickAnimation *>(slides))
        slide->halt();
}

// A sliding bomb is out of the field, so the field cannot delete it.
void Game::deleteSlidingBombs()
{
    for (BombKickAnimation *slide : QList<BombKickAnimation *>(slides)) {
        // A bomb at rest is still in the field and is left to it; deleting it here too would free
        // it twice.
        if (slide->isMoving())
            delete slide->getBomb();
    }
}
