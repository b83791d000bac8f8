/*
 * Fixes both flags to true and holds the extra, null until setExtra.
 */
#include "server/world/StoneMapItem.h"

StoneMapItem::StoneMapItem(int appearance, int x, int y)
    : MapItem(Stone, appearance, true, true, x, y)
{
}

ExtraMapItem *StoneMapItem::getExtra() const
{
    return m_extra;
}

void StoneMapItem::setExtra(ExtraMapItem *extra)
{
    m_extra = extra;
}
