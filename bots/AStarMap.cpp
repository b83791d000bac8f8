#include "bots/AStarMap.h"

#include "server/world/MapItem.h"

AStarMap::AStarMap(int width, int height)
    : BotMap(width, height)
{
}

void AStarMap::buildNodes()
{
    nodes = QVector<AStarNode>(getWidth() * getHeight());
    for (int x = 0; x < getWidth(); ++x) {
        for (int y = 0; y < getHeight(); ++y) {
            AStarNode &cell = nodes[x + y * getWidth()];
            cell.x = x;
            cell.y = y;
        }
    }
    types = cellTypes();
}

void AStarMap::deleteNodes()
{
    nodes.clear();
    types.clear();
}

AStarNode *AStarMap::node(int x, int y)
{
    if (!isInside(x, y) || nodes.isEmpty())
        return nullptr;
    return &nodes[x + y * getWidth()];
}

bool AStarMap::walkableType(int type, bool stonesBlock)
{
    if (type == MapItem::Block || type == MapItem::Bomb)
        return false;
    if (type == MapItem::Stone)
        return !stonesBlock;
    return true;
}

bool AStarMap::isWalkable(int x, int y, bool stonesBlock) const
{
    const MapItem *item = getItem(x, y);
    return walkableType(item ? item->getType() : -1, stonesBlock);
}

QList<AStarNode *> AStarMap::neighbours(int x, int y, bool stonesBlock)
{
    QList<AStarNode *> result;
    if (nodes.isEmpty())
        return result;
    for (int direction : directions()) {
        const QPoint cell = QPoint(x, y) + step(direction);
        if (isInside(cell.x(), cell.y())
            && walkableType(types[cell.x() + cell.y() * getWidth()], stonesBlock))
            result.append(&nodes[cell.x() + cell.y() * getWidth()]);
    }
    return result;
}
