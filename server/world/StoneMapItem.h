#ifndef FUSELING_STONEMAPITEM_H
#define FUSELING_STONEMAPITEM_H

#include "server/world/MapItem.h"

class ExtraMapItem;

// A destructible stone. The extra it may hide belongs to the field, not to the stone.
class StoneMapItem : public MapItem
{
    Q_OBJECT

public:
    StoneMapItem(int appearance, int x, int y);

    ExtraMapItem *getExtra() const;
    void setExtra(ExtraMapItem *extra);

private:
    ExtraMapItem *m_extra = nullptr;
};

#endif
