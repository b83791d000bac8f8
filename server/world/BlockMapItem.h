#ifndef FUSELING_BLOCKMAPITEM_H
#define FUSELING_BLOCKMAPITEM_H

#include "server/world/MapItem.h"

// The indestructible block standing on every cell whose column and row are odd.
class BlockMapItem : public MapItem
{
    Q_OBJECT

public:
    BlockMapItem(int appearance, int x, int y);
};

#endif
