#ifndef FUSELING_BOMBCHAINFINDER_H
#define FUSELING_BOMBCHAINFINDER_H

#include "bots/FlameArms.h"

#include <QList>
#include <QSet>

class BotBombMapItem;
class BotMap;

// Groups the bombs of a field into chains whose flames set each other off.
class BombChainFinder
{
public:
    explicit BombChainFinder(BotMap *map = nullptr);

    void setMap(BotMap *value);
    void build();
    const QList<QList<BotBombMapItem *>> &chains() const;

private:
    void collect(BotBombMapItem *bomb, QList<BotBombMapItem *> &chain);

    QSet<BotBombMapItem *> visited;
    BotMap *map;
    QList<QList<BotBombMapItem *>> found;
    FlameArms flameArms;
};

#endif
