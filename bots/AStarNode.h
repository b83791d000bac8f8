#ifndef FUSELING_ASTARNODE_H
#define FUSELING_ASTARNODE_H

// One cell of a path search.
struct AStarNode
{
    enum State { Unseen, Open, Closed };

    AStarNode *parent = nullptr;
    int x = 0;
    int y = 0;
    int g = 0;
    int h = 0;
    int f = 0;
    State state = Unseen;
    // The search this node was last made fresh for.
    unsigned generation = 0;
};

#endif
