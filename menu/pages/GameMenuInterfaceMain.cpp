/*
 * Carries the nick and the host between the login settings and the fields of the main page:
 * fillHostList puts them into the fields, storeLogin takes them back and adds the host to
 * m_history, which supplies the rows of the host list. Both find their fields by page and name,
 * while the server lights and the version label are updated only when the main page is current.
 */
#include "menu/pages/GameMenuInterfaceMain.h"

#include "client/FuselingClient.h"
#include "client/base/GameSettings.h"
#include "client/base/LoginSettings.h"
#include "menu/MenuPageEditableComboBoxItem.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuPages.h"

namespace {

const QColor rowColor(QStringLiteral("#FFFFFF"));

} // namespace

GameMenuInterfaceMain::GameMenuInterfaceMain(QObject *parent)
    : GameMenuInterface(parent)
{
}

MenuPageTextEditItem *GameMenuInterfaceMain::nickEdit() const
{
    return pageItem<MenuPageTextEditItem>(GameMenuPages::Main, QStringLiteral("lineedit_nick"));
}

MenuPageEditableComboBoxItem *GameMenuInterfaceMain::hostComboBox() const
{
    return pageItem<MenuPageEditableComboBoxItem>(GameMenuPages::Main, QStringLiteral("editablecombobox_host_table"));
}

void GameMenuInterfaceMain::updateServerLeds()
{
    if (!isCurrentPage(GameMenuPages::Main))
        return;
    FuselingClient *client = FuselingClient::instance();
    // Without a client both lights go out.
    if (MenuPageItem *green = currentItem<MenuPageItem>(QStringLiteral("led_green")))
        green->setVisible(client && client->isConnected());
    if (MenuPageItem *orange = currentItem<MenuPageItem>(QStringLiteral("led_orange")))
        orange->setVisible(client && client->isHosting());
}

void GameMenuInterfaceMain::updateVersionLabel()
{
    if (!isCurrentPage(GameMenuPages::Main))
        return;
    MenuPageLabelItem *label = currentItem<MenuPageLabelItem>(QStringLiteral("label_version"));
    if (!label)
        return;
    label->setText(tr("version %1, revision %2").arg(QStringLiteral("1.0"), QStringLiteral("1280")));
    label->setAlpha(100);
}

void GameMenuInterfaceMain::storeLogin()
{
    GameSettings::LoginSettings *login = GameSettings::instance()->login();
    MenuPageEditableComboBoxItem *hosts = hostComboBox();
    MenuPageTextEditItem *hostEdit = hosts ? hosts->getLineEdit() : nullptr;
    MenuPageTextEditItem *nick = nickEdit();
    // If the host field is missing, the stored host is used, so the settings keep their value. A
    // missing nick field likewise leaves the stored nick.
    const QString host = hostEdit ? hostEdit->getText() : login->host();
    if (nick)
        login->setNick(nick->getText());
    login->setHost(host);
    m_history.add(host);
}

void GameMenuInterfaceMain::fillHostList()
{
    const GameSettings::LoginSettings *login = GameSettings::instance()->login();
    MenuPageEditableComboBoxItem *hosts = hostComboBox();
    if (hosts) {
        // Emptied first, or each call would add the same hosts again.
        hosts->clear();
        for (const QString &host : m_history.listWith(login->host()))
            hosts->addElement(host, rowColor, 0, QColor());
    }
    // Unlike the host below, the nick is replaced even if the field already holds text.
    if (MenuPageTextEditItem *nick = nickEdit())
        nick->setText(login->nick());
    MenuPageTextEditItem *hostEdit = hosts ? hosts->getLineEdit() : nullptr;
    // A host typed earlier stays.
    if (hostEdit && hostEdit->getText().isEmpty())
        hostEdit->setText(login->host());
}
