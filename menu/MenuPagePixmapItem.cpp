#include "menu/MenuPagePixmapItem.h"

MenuPagePixmapItem::MenuPagePixmapItem(QObject *parent)
    : MenuPageItem(parent)
{
}
