#ifndef FUSELING_ASTARMAP_H
#define FUSELING_ASTARMAP_H

#include "bots/AStarNode.h"
#include "bots/BotMap.h"

#include <QList>
#include <QVector>

// A bot map with a grid of search nodes. Nodes are built fresh for every
// search; they remember what each cell held when they were built.
class AStarMap : public BotMap
{
    Q_OBJECT

public:
    AStarMap(int width, int height);

    void buildNodes();
    void deleteNodes();
    AStarNode *node(int x, int y);

    bool isWalkable(int x, int y, bool stonesBlock) const;
    QList<AStarNode *> neighbours(int x, int y, bool stonesBlock);

private:
    static bool walkableType(int type, bool stonesBlock);

    QVector<AStarNode> nodes;
    QVector<int> types;
};

#endif
