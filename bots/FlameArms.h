#ifndef FUSELING_FLAMEARMS_H
#define FUSELING_FLAMEARMS_H

#include <QList>
#include <QPoint>

#include <functional>

class BotBombMapItem;
class BotMap;

// The cells a bomb's flames reach on a bot's field: up, down, left and right
// from the bomb's cell out to its flame range. An arm ends at the field's edge
// or at the first cell holding an item, which it still reaches.
class FlameArms
{
public:
    explicit FlameArms(const BotMap *map = nullptr);

    void setMap(const BotMap *value);
    // Visits the reached cells arm by arm, outwards; not the bomb's own cell.
    void visit(const BotBombMapItem *bomb, const std::function<void(const QPoint &)> &reached) const;

private:
    const BotMap *map;
    QList<QPoint> steps;
};

#endif
