/*
 * Runs A* over the nodes an AStarMap hands out, storing costs and parent links in the nodes
 * themselves and the finished path in a list. The map must be set first, then start and target,
 * both taken from the same search generation. Each run uses up start and target, so they must be
 * set again before the next one.
 */
#include "bots/AStarSearch.h"

#include "bots/AStarMap.h"

#include <cstdlib>
#include <queue>
#include <vector>

namespace {

// Copies f and h out of the node, so improving a node cannot disturb the order of entries already
// queued.
struct OpenEntry
{
    int f;
    int h;
    unsigned order;
    AStarNode *node;
};

// Lowest f first; among equal f the cell nearer the target, then the older entry.
struct LaterEntry
{
    // The priority queue puts its greatest element on top, so the entry to expand last has to
    // compare as greater.
    bool operator()(const OpenEntry &a, const OpenEntry &b) const
    {
        if (a.f != b.f)
            return a.f > b.f;
        if (a.h != b.h)
            return a.h > b.h;
        return a.order > b.order;
    }
};

}

void AStarSearch::setMap(AStarMap *value)
{
    map = value;
}

void AStarSearch::setStart(int x, int y)
{
    start = map ? map->node(x, y) : nullptr;
}

void AStarSearch::setTarget(int x, int y)
{
    target = map ? map->node(x, y) : nullptr;
}

void AStarSearch::findPath()
{
    result.clear();
    current = nullptr;
    if (!map || !start || !target)
        return;

    std::priority_queue<OpenEntry, std::vector<OpenEntry>, LaterEntry> open;
    unsigned order = 0;
    start->state = AStarNode::Open;
    open.push({start->f, start->h, order++, start});

    while (!open.empty()) {
        const OpenEntry entry = open.top();
        open.pop();
        current = entry.node;
        // Entries left behind by a later improvement of the node are stale.
        if (current->state != AStarNode::Open || entry.f != current->f)
            continue;
        if (current == target) {
            // Only the start has no parent, so the walk back stops there; a target three steps
            // away gives three nodes, and a target equal to the start gives none.
            for (AStarNode *node = current; node->parent; node = node->parent)
                result.append(node);
            break;
        }
        current->state = AStarNode::Closed;
        AStarNode *neighbours[AStarMap::MaxNeighbours];
        const int count = map->neighbours(current->x, current->y, true, neighbours);
        for (int i = 0; i < count; ++i) {
            AStarNode *next = neighbours[i];
            if (next->state == AStarNode::Closed)
                continue;
            const int g = current->g + 1;
            if (next->state == AStarNode::Unseen) {
                next->state = AStarNode::Open;
                // Manhattan distance never exceeds the real number of steps, so a closed node
                // needs no reopening: from (1, 1) to (4, 3) it is 3 + 2 = 5.
                next->h = std::abs(next->x - target->x) + std::abs(next->y - target->y);
            } else if (next->g <= g) {
                continue;
            }
            next->parent = current;
            next->g = g;
            next->f = g + next->h;
            open.push({next->f, next->h, order++, next});
        }
    }
    // Each search starts from fresh nodes; leave none marked for the caller's next one.
    start = nullptr;
    target = nullptr;
    current = nullptr;
}

QList<AStarNode *> AStarSearch::path() const
{
    return result;
}

int AStarSearch::pathLength() const
{
    return result.size();
}
