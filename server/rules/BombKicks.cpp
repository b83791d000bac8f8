/*
 * Decides whether a kick may set a bomb sliding and keeps the list of slides for the field. A
 * permitted kick gets its direction from the keys, needs a free cell beyond the bomb, and then
 * reuses the bomb's animation or builds one that is fed with player positions. The slides enter
 * and leave the list themselves, so this object has to outlive them.
 */
#include "server/rules/BombKicks.h"

#include "server/Game.h"
#include "server/Player.h"
#include "server/protocol/MapItemMovePacket.h"
#include "server/rules/BombKickAnimation.h"
#include "server/rules/CollisionDetection.h"
#include "server/world/BombMapItem.h"
#include "server/world/Map.h"

BombKicks::BombKicks(Game *game, CollisionDetection *collisionDetection)
    : QObject(game)
    , game(game)
    , collisionDetection(collisionDetection)
{
}

void BombKicks::playerKicksBomb(Player *player, MapItem *item, bool vertical, int keys)
{
    // The type test also guards the cast below.
    if (game->getState() != Constants::GameRunning || !item || item->getType() != MapItem::Bomb || player->isDead()
        || !player->canKick())
        return;
    auto *bomb = static_cast<BombMapItem *>(item);
    // Expects keys in which opposite directions are already resolved, as CollisionDetection sends
    // them; with both held, up and left would win here.
    int direction = Constants::DirectionRight;
    if (vertical)
        direction = (keys & Constants::KeyUp) ? Constants::DirectionUp : Constants::DirectionDown;
    else if (keys & Constants::KeyLeft)
        direction = Constants::DirectionLeft;
    const int nx = bomb->getX()
        + (direction == Constants::DirectionLeft         ? -1
                : direction == Constants::DirectionRight ? 1
                                                         : 0);
    const int ny = bomb->getY()
        + (direction == Constants::DirectionUp          ? -1
                : direction == Constants::DirectionDown ? 1
                                                        : 0);
    if (!isFreeForKick(nx, ny))
        return;
    // The animation stays with its bomb after a slide, so its signals are connected once and not
    // again at a later kick.
    if (BombKickAnimation *slide = bomb->getKickAnimation()) {
        // It would stop again at its first step: no restart every tick.
        if (slide->isStopRequested())
            return;
        slide->setDirection(direction);
    } else {
        createKickAnimation(bomb, direction);
    }
    bomb->startKick();
}

bool BombKicks::isFreeForKick(int x, int y) const
{
    const Map *map = game->getMap();
    if (!map->isInside(x, y))
        return false;
    const MapItem *item = map->getItem(x, y);
    // An extra does not stop the kick: the slide stores it as the covered item if it ends there.
    return !item || item->getType() == MapItem::Extra;
}

void BombKicks::createKickAnimation(BombMapItem *bomb, int direction)
{
    connect(bomb, &BombMapItem::kickAnimation, this, &BombKicks::bombKickedAnimation);
    auto *slide = new BombKickAnimation(bomb, &slides);
    slide->setDirection(direction);
    slide->setMap(game->getMap());
    // Later positions arrive by signal, so a player who stands still would be unknown to the slide
    // without this first entry.
    for (Player *player : game->getPlayers()) {
        if (!player->isDead())
            slide->updatePlayerPosition(player->getId(), player->getX(), player->getY());
    }
    connect(collisionDetection, &CollisionDetection::playerPositionChanged, slide,
        &BombKickAnimation::updatePlayerPosition);
    connect(game, &Game::playerKilled, slide, &BombKickAnimation::removePlayerPosition);
    connect(game, &Game::playerLeaves, slide, &BombKickAnimation::removePlayerPosition);
    bomb->setKickAnimation(slide);
}

void BombKicks::bombKickedAnimation(Constants::Direction direction, float speed)
{
    // The bomb is known just through sender(), so this slot works when a bomb's signal calls it,
    // not as a plain call.
    if (auto *bomb = qobject_cast<BombMapItem *>(sender()))
        game->addOutgoingPacket(
            new MapItemMovePacket(bomb->getUniqueId(), speed, qint8(direction), bomb->getX(), bomb->getY()));
}

bool BombKicks::isSlideCell(int x, int y) const
{
    for (const BombKickAnimation *slide : slides) {
        // A bomb at rest is back in the field and is found there.
        if (slide->isMoving() && slide->getCell() == QPoint(x, y))
            return true;
    }
    return false;
}

void BombKicks::haltSlides()
{
    for (BombKickAnimation *slide : QList<BombKickAnimation *>(slides))
        slide->halt();
}

void BombKicks::deleteSlidingBombs()
{
    // Deleting a bomb deletes its slide, whose destructor edits the list; the loop therefore runs
    // over a copy.
    for (BombKickAnimation *slide : QList<BombKickAnimation *>(slides)) {
        if (slide->isMoving())
            delete slide->getBomb();
    }
}
