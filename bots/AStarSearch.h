#ifndef FUSELING_ASTARSEARCH_H
#define FUSELING_ASTARSEARCH_H

#include <QList>

class AStarMap;
struct AStarNode;

// A* on the 4-connected grid of an AStarMap, stones blocking. The path runs
// from the target back to the first step; the start cell is not part of it.
class AStarSearch
{
public:
    AStarSearch() = default;

    void setMap(AStarMap *value);
    void setStart(int x, int y);
    void setTarget(int x, int y);
    void findPath();
    QList<AStarNode *> path() const;
    int pathLength() const;

private:
    AStarNode *start = nullptr;
    AStarNode *target = nullptr;
    AStarNode *current = nullptr;
    AStarMap *map = nullptr;
    QList<AStarNode *> result;
};

#endif
