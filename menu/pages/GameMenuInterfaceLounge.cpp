/*
 * Keeps the lounge page in step with the game: updatePlayers ranks the players into numbered slots
 * and rebuilds slotByPlayer, which playerTyping needs to find a sender's mark. Slot and button
 * updates stop unless the lounge is the current page, while the chat methods look their items up
 * on the lounge page by name and so also work from elsewhere. A typing mark is hidden by its own
 * timer, held in typingTimers by slot number and not by player.
 */
#include "menu/pages/GameMenuInterfaceLounge.h"

#include "client/FuselingClient.h"
#include "client/base/GameSettings.h"
#include "client/base/StyleSettings.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/GameMenuPages.h"
#include "server/common/PlayerStats.h"
#include "server/protocol/GameInformation.h"
#include "server/world/PlayerInfo.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

const QString chatTable = QStringLiteral("table_lounge_main");
const QString sayEdit = QStringLiteral("lineedit_say");
const QColor topWins(QStringLiteral("#fbfe00"));
const QColor otherWins(QStringLiteral("#3b7d9d"));
// The first three ranks are marked in yellow.
constexpr int TopRanks = 3;
// Black text would vanish on the dark chat table.
const QColor blackPlayerText(128, 128, 128, 255);

// A peer may send any number; only the ten colours have an icon and a text colour.
bool isPlayerColor(int color)
{
    return color >= Constants::ColorWhite && color <= Constants::ColorOrange;
}

// Slots count from 1: the pattern p%1_box_active with n = 3 gives p3_box_active.
QString slotName(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

} // namespace

GameMenuInterfaceLounge::GameMenuInterfaceLounge(QObject *parent)
    : GameMenuInterface(parent)
{
}

GameMenuInterfaceLounge::~GameMenuInterfaceLounge()
{
    // The timers have no parent, so those still running are freed here. Expired ones have already
    // left the map.
    qDeleteAll(typingTimers);
}

void GameMenuInterfaceLounge::show(const QString &name, bool visible)
{
    if (MenuPageItem *item = currentItem<MenuPageItem>(name))
        item->setVisible(visible);
}

void GameMenuInterfaceLounge::resetPlayerSlots()
{
    if (!isCurrentPage(GameMenuPages::Lounge))
        return;
    for (int n = 1; n <= Slots; ++n) {
        show(slotName("p%1_box_active", n), false);
        show(slotName("p%1_box_type", n), false);
    }
    if (MenuPageListItem *chat = currentItem<MenuPageListItem>(chatTable)) {
        chat->setRowHighlight(false);
        chat->setRowAlphas(0, 0);
        chat->scrollTo(1.0f, false);
    }
}

// A null map or a null entry counts as no player, so passing null empties all slots. Players
// ranked after the tenth get neither a slot nor an entry in slotByPlayer, and their typing notices
// are ignored.
void GameMenuInterfaceLounge::updatePlayers(QMap<int, PlayerInfo *> *players)
{
    if (!isCurrentPage(GameMenuPages::Lounge))
        return;
    slotByPlayer.clear();
    QList<std::pair<PlayerInfo *, int>> ranked;
    if (players) {
        for (PlayerInfo *player : std::as_const(*players)) {
            if (player)
                ranked.append({player, player->getRoundStats().getWins()});
        }
    }
    // The stable sort keeps players with equal wins in map key order, so they do not swap places
    // between updates: keys 1, 2, 3 with 2, 5, 2 wins rank as 2, 1, 3.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    // All slots are cleared before the first is filled because icons are numbered by colour, not
    // by slot. A player of colour 5 in slot 1 shows p5_icon, and a later clearSlot(5) would hide
    // it again.
    for (int n = 1; n <= Slots; ++n)
        clearSlot(n);
    for (int i = 0; i < ranked.count() && i < Slots; ++i)
        fillSlot(i + 1, i, ranked.at(i).first, ranked.at(i).second);
}

void GameMenuInterfaceLounge::clearSlot(int n)
{
    if (MenuPageLabelItem *name = currentItem<MenuPageLabelItem>(slotName("label_p%1", n)))
        name->setText(QString());
    show(slotName("p%1_box_active", n), false);
    show(slotName("p%1_leader_icon", n), false);
    show(slotName("p%1_icon", n), false);
    show(slotName("label_rank_%1", n), false);
    show(slotName("label_p%1_wins", n), false);
}

void GameMenuInterfaceLounge::fillSlot(int n, int rank, PlayerInfo *player, int wins)
{
    slotByPlayer.insert(player->getId(), n);
    if (MenuPageLabelItem *label = currentItem<MenuPageLabelItem>(slotName("label_p%1_wins", n))) {
        label->setText(QStringLiteral("%1").arg(wins));
        // The rank counts from 0, so ranks 0 to 2, which are slots 1 to 3, get the top colour.
        label->setColor(rank < TopRanks ? topWins : otherWins);
    }
    if (MenuPageLabelItem *name = currentItem<MenuPageLabelItem>(slotName("label_p%1", n)))
        name->setText(player->getName());

    MenuPageItem *box = currentItem<MenuPageItem>(slotName("p%1_box_active", n));
    const int color = player->getColor();
    // The icon belongs to the colour and is moved to the row of the slot: with the box top at 100
    // its own top becomes 96. An unknown colour leaves the slot without an icon.
    MenuPageItem *icon = isPlayerColor(color) ? currentItem<MenuPageItem>(slotName("p%1_icon", color)) : nullptr;
    if (icon && box && icon->getCurrentLayerRecord() && box->getCurrentLayerRecord())
        icon->getCurrentLayerRecord()->setTop(box->getCurrentLayerRecord()->top - 4);

    if (box)
        box->setVisible(true);
    show(slotName("label_p%1_wins", n), true);
    if (icon)
        icon->setVisible(true);
    show(slotName("label_rank_%1", n), true);
    FuselingClient *client = FuselingClient::instance();
    const GameInformation *game = client ? client->currentGame() : nullptr;
    show(slotName("p%1_leader_icon", n), game && game->getOwner() == player->getId());
}

void GameMenuInterfaceLounge::gameInfoUpdated()
{
    if (!isCurrentPage(GameMenuPages::Lounge))
        return;
    FuselingClient *client = FuselingClient::instance();
    // Without a client the player counts as no owner and sees the ready button.
    const bool owner = client && client->isGameOwner();
    show(QStringLiteral("button_start"), owner);
    show(QStringLiteral("button_ready"), !owner);
    MenuPageLabelItem *counter = currentItem<MenuPageLabelItem>(QStringLiteral("label_games_counter"));
    const GameInformation *game = client ? client->currentGame() : nullptr;
    if (!counter || !game)
        return;
    MenuPageItem *bounds = currentItem<MenuPageItem>(QStringLiteral("boundinct_rect_after_n_matches"));
    if (bounds && bounds->getCurrentLayer())
        counter->setCenterWidth(float(bounds->getCurrentLayer()->getWidth()));
    counter->setText(QStringLiteral("%1").arg(game->getRoundsStarted()));
}

void GameMenuInterfaceLounge::setGamesListConnected(bool on)
{
    FuselingClient *client = FuselingClient::instance();
    if (!client)
        return;
    // The unique connection keeps repeated calls from running gameInfoUpdated several times per
    // signal.
    if (on)
        connect(client, &FuselingClient::gamesListUpdated, this, &GameMenuInterfaceLounge::gameInfoUpdated,
                Qt::UniqueConnection);
    else
        disconnect(client, &FuselingClient::gamesListUpdated, this, &GameMenuInterfaceLounge::gameInfoUpdated);
}

// Whatever page is current: a joiner's own join line arrives before its lounge shows.
void GameMenuInterfaceLounge::appendChatMessage(int senderId, QString text)
{
    MenuPageListItem *chat = pageItem<MenuPageListItem>(GameMenuPages::Lounge, chatTable);
    const MenuPageTextEditItem *say = pageItem<MenuPageTextEditItem>(GameMenuPages::Lounge, sayEdit);
    // The limit applies to the message after the first colon and space, not to the name before it.
    // With a limit of 10, "Bob: " and 15 more characters give separator 3, and 10 + 3 + 2 = 15
    // characters stay, followed by the dots. A line without a separator is not cut.
    const int separator = text.indexOf(QStringLiteral(": "));
    if (say && separator >= 0 && text.size() - separator - 2 > say->getMaxLength())
        text = text.left(say->getMaxLength() + separator + 2) + tr("...");

    FuselingClient *client = FuselingClient::instance();
    const PlayerInfo *sender = client ? client->playerInfo(senderId) : nullptr;
    // An unknown sender or a colour out of range falls back to white.
    const int colorIndex = sender && isPlayerColor(sender->getColor()) ? sender->getColor() : Constants::ColorWhite;
    const QColor color = colorIndex == Constants::ColorBlack ? blackPlayerText
                                                             : GameSettings::instance()->style()->color(colorIndex);
    if (!chat)
        return;
    // The longest line a player can send is wider than the table.
    for (const QString &row : chat->wrapped(text))
        chat->addElement(row, color, 1, QColor(0, 0, 0, 255));
    chat->scrollTo(1.0f, false);
}

QString GameMenuInterfaceLounge::chatLine() const
{
    const MenuPageTextEditItem *say = pageItem<MenuPageTextEditItem>(GameMenuPages::Lounge, sayEdit);
    return say ? say->getText() : QString();
}

void GameMenuInterfaceLounge::clearChatLine()
{
    if (MenuPageTextEditItem *say = pageItem<MenuPageTextEditItem>(GameMenuPages::Lounge, sayEdit))
        say->setText(QString());
}

// Whatever page is current: a game is left from the game view too.
void GameMenuInterfaceLounge::clearChat()
{
    if (MenuPageListItem *chat = pageItem<MenuPageListItem>(GameMenuPages::Lounge, chatTable))
        chat->clear();
}

void GameMenuInterfaceLounge::restoreChatLine()
{
    FuselingClient *client = FuselingClient::instance();
    const QString text = client ? client->chatText() : QString();
    MenuPageTextEditItem *say = pageItem<MenuPageTextEditItem>(GameMenuPages::Lounge, sayEdit);
    if (text.isEmpty() || !say)
        return;
    say->setText(text);
    say->setFocus(true);
    say->setActive(true);
}

void GameMenuInterfaceLounge::playerTyping(int senderId, bool typingFinished)
{
    if (!isCurrentPage(GameMenuPages::Lounge) || !slotByPlayer.contains(senderId))
        return;
    const int n = slotByPlayer.value(senderId);
    show(slotName("p%1_box_type", n), !typingFinished);
    if (typingFinished)
        return;
    // Another notice restarts the full period instead of adding a timer: notices at 0 and 4000 ms
    // keep the mark until 10000 ms.
    if (QTimer *timer = typingTimers.value(n)) {
        timer->start(TypingMarkMs);
        return;
    }
    auto *timer = new QTimer;
    // The timeout slot takes no arguments, so the timer itself carries its slot number.
    timer->setProperty("index", n);
    typingTimers.insert(n, timer);
    connect(timer, &QTimer::timeout, this, &GameMenuInterfaceLounge::removePlayerTyping);
    timer->start(TypingMarkMs);
}

void GameMenuInterfaceLounge::removePlayerTyping()
{
    // The timer repeats, so if the lounge is not current at this timeout, the mark is dealt with
    // at a later one.
    if (!isCurrentPage(GameMenuPages::Lounge))
        return;
    auto *timer = qobject_cast<QTimer *>(sender());
    if (!timer)
        return;
    const int n = timer->property("index").toInt();
    // The entry goes first, so that neither playerTyping nor the destructor meets a dying timer.
    // Deletion is deferred because the timer is still emitting the signal that led here.
    typingTimers.remove(n);
    timer->deleteLater();
    show(slotName("p%1_box_type", n), false);
}
