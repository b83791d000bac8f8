/*
 * Gives page controllers null-tolerant access to the menu's pages and colours the background page
 * to suit the current one. Lookups go through the menu singleton each time, so nothing here holds
 * on to a page between calls.
 */
#include "menu/pages/GameMenuInterface.h"

#include "menu/MenuPageBackgroundItem.h"
#include "menu/pages/GameMenuPages.h"

GameMenuInterface::GameMenuInterface(QObject *parent)
    : MenuInterface(parent)
{
}

MenuPage *GameMenuInterface::page(const QString &name)
{
    Menu *menu = Menu::instance();
    if (!menu)
        return nullptr;
    // The menu answers an unknown name with its last page.
    MenuPage *found = menu->getPageByName(name);
    // Without the name check, a misspelt name would let callers change the items of an unrelated
    // page.
    return found && found->getName() == name ? found : nullptr;
}

bool GameMenuInterface::isCurrentPage(const QString &name)
{
    Menu *menu = Menu::instance();
    MenuPage *current = menu ? menu->getCurrentPage() : nullptr;
    return current && current->getName() == name;
}

void GameMenuInterface::updateBackgroundColor(const QString &)
{
    MenuPage *background = page(GameMenuPages::Background);
    Menu *menu = Menu::instance();
    if (!background || background->items().isEmpty() || !menu)
        return;
    // The background item must be the first on its page; if another type stands there, the colour
    // is left alone.
    auto *item = qobject_cast<MenuPageBackgroundItem *>(background->items().first());
    if (!item)
        return;
    const QString current = menu->getCurrentPage() ? menu->getCurrentPage()->getName() : QString();
    // Select and create share green and the lounge is red. Other pages, or no current page at all,
    // get the default, so a colour never lingers from the page before.
    BackgroundColor color = BackgroundDefault;
    if (current == GameMenuPages::Select || current == GameMenuPages::Create)
        color = BackgroundGreen;
    else if (current == GameMenuPages::Lounge)
        color = BackgroundRed;
    item->setBackgroundColor(color);
}
