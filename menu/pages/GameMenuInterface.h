#pragma once

#include "menu/MenuInterface.h"

#include <QHash>
#include <QString>

class MenuPage;

// The base of the game's page controllers: colours the shared background by
// the page shown and remembers which pages got their fixed entries.
class GameMenuInterface : public MenuInterface
{
    Q_OBJECT

public:
    explicit GameMenuInterface(QObject *parent);

    // Follows the menu's current page; the argument is not read.
    void updateBackgroundColor(const QString &page);

protected:
    // True while the menu shows the page of that name.
    static bool isCurrentPage(const QString &page);
    // The item of that name on the menu's current page, or null.
    template <class T>
    static T *currentItem(const QString &name);
    // The item of that name on the named page, or null.
    template <class T>
    static T *pageItem(const QString &page, const QString &name);
    static MenuPage *page(const QString &name);

    QHash<MenuPage *, bool> preparedPages;
};

#include "menu/Menu.h"
#include "menu/MenuPage.h"

template <class T>
T *GameMenuInterface::currentItem(const QString &name)
{
    Menu *menu = Menu::instance();
    MenuPage *current = menu ? menu->getCurrentPage() : nullptr;
    return current ? qobject_cast<T *>(current->getItemByName(name)) : nullptr;
}

template <class T>
T *GameMenuInterface::pageItem(const QString &pageName, const QString &name)
{
    MenuPage *found = page(pageName);
    return found ? qobject_cast<T *>(found->getItemByName(name)) : nullptr;
}
