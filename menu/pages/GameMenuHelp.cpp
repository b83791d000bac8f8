/*
 * Chooses the messages for a page when the menu switches to it and hands them to the help manager
 * under that page's name. The check for an unreadable page comes first, so such a page gets an
 * error in place of its hints. Pages without a branch get nothing.
 */
#include "menu/pages/GameMenuHelp.h"

#include "client/FuselingClient.h"
#include "client/base/HelpManager.h"
#include "menu/Menu.h"
#include "menu/MenuPage.h"
#include "menu/pages/GameMenuPages.h"

namespace {

// Long enough for the player to look around the page first.
constexpr int HintDelayMs = 15000;

bool isUnreadable(const QString &name)
{
    const Menu *menu = Menu::instance();
    const MenuPage *page = menu ? menu->getPageByName(name) : nullptr;
    // The name is compared because the menu answers an unknown name with another page, whose state
    // must not be reported for this one. Without a menu the result is false, and the ordinary
    // hints are posted.
    return page && page->getName() == name && !page->isReadable();
}

} // namespace

GameMenuHelp::GameMenuHelp(QObject *parent)
    : QObject(parent)
{
}

void GameMenuHelp::post(const QString &page, const QString &text)
{
    HelpManager::instance()->addMessage(page, text, Constants::SeverityInformation, Constants::LocationTopRight,
                                        HintDelayMs);
}

void GameMenuHelp::pageChanged(QString page)
{
    // Such a page shows no control to hint at, and maybe none to leave it by.
    if (isUnreadable(page)) {
        // The delay is 0 here, unlike the hints' 15 seconds, so the error does not wait.
        HelpManager::instance()->addMessage(page, tr("Could not read;the page;%1!").arg(page), Constants::SeverityError,
                                            Constants::LocationTopRight, 0);
    } else if (page == GameMenuPages::Main) {
        post(page, tr("To play against;computer enemies;click SINGLE."));
        post(page, tr("To start a game;with your friends;click MULTI."));
        post(page, tr("Host a multi player;game by choosing;127.0.0.1 as IP."));
    } else if (page == GameMenuPages::Select) {
        post(page, tr("Select a game;from the list and;click join."));
        post(page, tr("Create your own;game by clicking;create."));
    } else if (page == GameMenuPages::Create) {
        post(page, tr("Define a game name,;level and extras,;then click OK."));
    } else if (page == GameMenuPages::Lounge) {
        FuselingClient *client = FuselingClient::instance();
        // The start hint is for the game's owner only; without a client it is left out, while the
        // chat hint is still posted.
        if (client && client->isGameOwner())
            post(page, tr("Click the start;button to begin;the game."));
        post(page, tr("Click the field below;the chat window;to send messages."));
    } else if (page == GameMenuPages::Controls) {
        post(page, tr("To calibrate the;joystick rotate;its axes around."));
        post(page, tr("Assign your keys by;paying attention to;keyboard ghosting."));
    }
}
