/*
 * Rewinds the scrolling image on the About page, which is looked up by name there, and does
 * nothing when it is absent.
 */
#include "menu/pages/GameMenuInterfaceCredits.h"

#include "menu/MenuPageScrollImageItem.h"
#include "menu/pages/GameMenuPages.h"

GameMenuInterfaceCredits::GameMenuInterfaceCredits(QObject *parent)
    : GameMenuInterface(parent)
{
}

void GameMenuInterfaceCredits::reset()
{
    if (auto *credits = pageItem<MenuPageScrollImageItem>(GameMenuPages::About, QStringLiteral("image_scroll_credits")))
        credits->reset();
}
