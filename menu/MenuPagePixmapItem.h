#pragma once

#include "menu/MenuPageItem.h"

// A named picture that the page controllers show or hide.
class MenuPagePixmapItem : public MenuPageItem
{
    Q_OBJECT

public:
    explicit MenuPagePixmapItem(QObject *parent = nullptr);
};
