/*
 * Keeps one search node per cell in a flat row-by-row array, beside a snapshot of the cell types
 * taken at each build. A new search only raises a generation number, and a node is wiped when it
 * is first handed out under that number. Neighbour queries read the snapshot, while the
 * single-cell walkability test asks the live map.
 */
#include "bots/AStarMap.h"

#include "server/world/MapItem.h"

AStarMap::AStarMap(int width, int height)
    : BotMap(width, height)
{
}

void AStarMap::buildNodes()
{
    // The array is replaced only when the size changes, so otherwise node pointers stay valid
    // across builds.
    if (nodes.size() != getWidth() * getHeight()) {
        nodes = QVector<AStarNode>(getWidth() * getHeight());
        for (int x = 0; x < getWidth(); ++x) {
            for (int y = 0; y < getHeight(); ++y) {
                AStarNode &cell = nodes[x + y * getWidth()];
                cell.x = x;
                cell.y = y;
            }
        }
    }
    types = cellTypes();
    beginSearch();
}

void AStarMap::deleteNodes()
{
    types.clear();
}

void AStarMap::beginSearch()
{
    ++generation;
}

AStarNode *AStarMap::node(int x, int y)
{
    // Without a snapshot, before the first build or after deleteNodes(), no cell has a node.
    if (!isInside(x, y) || types.isEmpty())
        return nullptr;
    return fresh(x + y * getWidth());
}

AStarNode *AStarMap::fresh(int index)
{
    AStarNode &cell = nodes[index];
    if (cell.generation != generation) {
        const int x = cell.x;
        const int y = cell.y;
        cell = AStarNode();
        cell.x = x;
        cell.y = y;
        cell.generation = generation;
    }
    return &cell;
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

int AStarMap::neighbours(int x, int y, bool stonesBlock, AStarNode *result[MaxNeighbours])
{
    if (types.isEmpty())
        return 0;
    int count = 0;
    for (int direction : directions()) {
        const QPoint cell = QPoint(x, y) + step(direction);
        // Computed before the bounds check but used only after it: on a field 15 wide, (-1, 2)
        // gives 29, which is really cell (14, 1).
        const int index = cell.x() + cell.y() * getWidth();
        if (isInside(cell.x(), cell.y()) && walkableType(types[index], stonesBlock))
            result[count++] = fresh(index);
    }
    return count;
}
