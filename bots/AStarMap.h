#ifndef FUSELING_ASTARMAP_H
#define FUSELING_ASTARMAP_H

#include "bots/AStarNode.h"
#include "bots/BotMap.h"

#include <QList>
#include <QVector>

// A bot map with a grid of search nodes. The nodes remember what each cell
// held when they were built, once per think while the field is locked; each
// search then starts from fresh nodes without rebuilding them.
class AStarMap : public BotMap
{
    Q_OBJECT

public:
    static constexpr int MaxNeighbours = 4;

    AStarMap(int width, int height);

    void buildNodes();
    void deleteNodes();
    // Every node reads as unseen again, as for a new build.
    void beginSearch();
    AStarNode *node(int x, int y);

    bool isWalkable(int x, int y, bool stonesBlock) const;
    // Fills result with the walkable neighbours in direction order and returns how many.
    int neighbours(int x, int y, bool stonesBlock, AStarNode *result[MaxNeighbours]);

private:
    static bool walkableType(int type, bool stonesBlock);
    AStarNode *fresh(int index);

    QVector<AStarNode> nodes;
    QVector<int> types;
    unsigned generation = 0;
};

#endif
