#ifndef FUSELING_BOTBOMBMAPITEM_H
#define FUSELING_BOTBOMBMAPITEM_H

#include "server/world/BombMapItem.h"

#include <QtGlobal>

class MapItemCreatedPacket;

// A computer player's copy of a bomb, built from the packet that announced it
// (so it never arms a fuse). The bot estimates the fuse from the moment it
// learned of the bomb, on a monotonic clock.
class BotBombMapItem : public BombMapItem
{
    Q_OBJECT

public:
    // Owner and flame range -1 until the client knows the owner.
    explicit BotBombMapItem(const MapItemCreatedPacket *packet);

    // Milliseconds on the monotonic clock of now().
    qint64 getCreationTime() const;
    void setCreationTime(qint64 value);

    static qint64 now();

private:
    qint64 creationTime;
};

#endif
