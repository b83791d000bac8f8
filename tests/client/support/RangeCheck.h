#ifndef FUSELING_TESTS_RANGECHECK_H
#define FUSELING_TESTS_RANGECHECK_H

#include "server/world/FieldBounds.h"

#include <QObject>
#include <QSet>
#include <QStringList>

class FuselingClient;
class MapItem;

// Watches everything a client hands on and notes each value the receivers
// could not use: a cell off the field it announced, a colour, skull, extra,
// direction or level out of range, a number that is not finite, an item
// announced twice or taken back without having been announced.
class RangeCheck : public QObject
{
    Q_OBJECT

public:
    explicit RangeCheck(FuselingClient *client);

    QStringList violations;
    // Items announced and not taken back.
    QSet<MapItem *> items;

private:
    void check(bool ok, const QString &what);
    void checkCell(int x, int y, const QString &what);
    void checkItem(MapItem *item, bool taken, const QString &what);
    void connectItems(FuselingClient *client);
    void connectPlayers(FuselingClient *client);
    void connectEvents(FuselingClient *client);

    // What the presentation was told; the largest field before it was told.
    FieldBounds field;
};

#endif
