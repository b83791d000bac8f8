/*
 * Tags a grid item as a block; its behaviour comes from MapItem.
 */
#include "server/world/BlockMapItem.h"

BlockMapItem::BlockMapItem(int appearance, int x, int y)
    : MapItem(Block, appearance, true, false, x, y)
{
}
