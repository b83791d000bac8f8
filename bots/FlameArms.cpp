/*
 * Traces a bomb's flames over the map last given and hands the cells to a callback; visit needs a
 * map that is not null.
 */
#include "bots/FlameArms.h"

#include "bots/BotBombMapItem.h"
#include "bots/BotMap.h"

FlameArms::FlameArms(const BotMap *map)
    : map(map)
    , steps{QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)}
{
}

void FlameArms::setMap(const BotMap *value)
{
    map = value;
}

void FlameArms::visit(const BotBombMapItem *bomb, const std::function<void(const QPoint &)> &reached) const
{
    const QPoint origin(bomb->getX(), bomb->getY());
    for (const QPoint &step : steps) {
        for (int distance = 1; distance <= bomb->getFlameRange(); ++distance) {
            const QPoint cell = origin + step * distance;
            if (!map->isInside(cell.x(), cell.y()))
                break;
            // Reported before the item test: with range 3 and an item at distance 2, cells 1 and 2
            // are reached.
            reached(cell);
            if (map->getItem(cell.x(), cell.y()))
                break;
        }
    }
}
