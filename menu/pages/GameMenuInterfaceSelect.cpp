/*
 * Shows the server's games on the selection page, along with the totals and the details of the
 * chosen game. Rebuilding the table also rebuilds two maps between table rows and game ids, and
 * selectedGameId reads the row map to turn the table's selection into an id. The details therefore
 * have to be refreshed after the table. The update methods do nothing while another page is
 * current, because the items they fill are looked up on the current page.
 */
#include "menu/pages/GameMenuInterfaceSelect.h"

#include "client/FuselingClient.h"
#include "engine/render/PSDLayer.h"
#include "game/levels/Level.h"
#include "menu/MenuPageLabelItem.h"
#include "menu/MenuPageListItem.h"
#include "menu/pages/ExtraPageLayers.h"
#include "menu/pages/GameMenuPages.h"

namespace {

const QColor rowColor(QStringLiteral("#FFFFFF"));

const QString gamesTable = QStringLiteral("table_games_main");

} // namespace

GameMenuInterfaceSelect::GameMenuInterfaceSelect(QObject *parent)
    : GameMenuInterface(parent)
{
}

int GameMenuInterfaceSelect::selectedGameId() const
{
    if (!isCurrentPage(GameMenuPages::Select))
        return -1;
    const MenuPageListItem *table = currentItem<MenuPageListItem>(gamesTable);
    // A row missing from the map also gives -1, so callers have a single value for "no game".
    return table ? rowToGame.value(table->getSelectedIndex(), -1) : -1;
}

void GameMenuInterfaceSelect::updateGamesTable(const QList<GameInformation> &games)
{
    if (!isCurrentPage(GameMenuPages::Select))
        return;
    MenuPageListItem *table = currentItem<MenuPageListItem>(gamesTable);
    if (!table)
        return;
    // Both are read before the table and the maps are emptied: afterwards the selected row could
    // no longer be turned into a game id.
    const int focussed = table->getFocussedIndex();
    const int selectedGame = rowToGame.value(table->getSelectedIndex(), -1);

    table->clear();
    rowToGame.clear();
    gameToRow.clear();
    for (int row = 0; row < games.count(); ++row) {
        const GameInformation &game = games.at(row);
        table->addElement(game.getName(), rowColor, 0, QColor());
        rowToGame.insert(row, game.getId());
        gameToRow.insert(game.getId(), row);
    }

    // The selection follows the game and not the row: with ids 4, 7, 9 and 12 listed and 9
    // selected in row 2, a new list of 7, 9 and 12 moves the selection to row 1. A selected game
    // that has gone gives way to row 0.
    if (rowToGame.contains(table->getSelectedIndex())) {
        const int row = gameToRow.value(selectedGame, 0);
        table->setSelectedIndex(row);
        table->setElementActive(row, true);
    }
    if (focussed < table->getElementCount()) {
        table->setFocussedIndex(focussed);
        table->setElementFocus(focussed, true);
    }
}

void GameMenuInterfaceSelect::updateServerCounters()
{
    if (!isCurrentPage(GameMenuPages::Select))
        return;
    FuselingClient *client = FuselingClient::instance();
    const QList<GameInformation> games = client ? client->gamesList() : QList<GameInformation>();
    // Wide enough for any count a list can carry.
    qint64 players = 0;
    for (const GameInformation &game : games)
        players += game.getPlayerCount();
    if (MenuPageLabelItem *label = currentItem<MenuPageLabelItem>(QStringLiteral("label_server_games")))
        label->setText(QStringLiteral("%1").arg(games.count()));
    if (MenuPageLabelItem *label = currentItem<MenuPageLabelItem>(QStringLiteral("label_server_players")))
        label->setText(QStringLiteral("%1").arg(players));
}

void GameMenuInterfaceSelect::updateSelectedGame()
{
    if (!isCurrentPage(GameMenuPages::Select))
        return;
    FuselingClient *client = FuselingClient::instance();
    showDetails(client ? client->gameInformation(selectedGameId()) : nullptr);
}

void GameMenuInterfaceSelect::showDetails(const GameInformation *game)
{
    const int extras = game ? game->getExtras() : 0;
    const QString level = game ? game->getLevel() : QString();
    // With no game the texts read 0/0 or 0 and are dimmed to 40 of 255.
    const int alpha = game ? 255 : 40;
    const auto label = [](const char *name) { return currentItem<MenuPageLabelItem>(QString::fromLatin1(name)); };
    const auto show = [](const char *name, bool visible) {
        if (MenuPageItem *item = currentItem<MenuPageItem>(QString::fromLatin1(name)))
            item->setVisible(visible);
    };
    const auto centre = [](MenuPageLabelItem *item) {
        if (item && item->getCurrentLayer())
            item->setCenterWidth(float(item->getCurrentLayer()->getWidth()));
    };

    MenuPageLabelItem *players = label("label_selected_level_players");
    MenuPageLabelItem *time = label("label_selected_level_time");
    MenuPageLabelItem *current = label("label_current_round");
    MenuPageLabelItem *final = label("label_final_round");
    if (players)
        players->setText(QStringLiteral("%1/%2").arg(game ? game->getPlayerCount() : 0).arg(game ? game->getMaxPlayers() : 0));
    if (time)
        time->setText(QStringLiteral("%1").arg(game ? game->getDuration() : 0));
    // extras is a set of bits: 5 shows the layers whose type is 1 or 4 and hides one whose type is
    // 2.
    for (const ExtraPageLayers::Layers &layers : ExtraPageLayers::all())
        show(layers.shown, extras & layers.type);
    if (current) {
        // The current round is one more than those played, so 2 played shows 3; the sum is made in
        // 64 bits so that the largest int cannot overflow.
        current->setText(QStringLiteral("%1").arg(game ? qint64(game->getRoundsPlayed()) + 1 : 0));
        centre(current);
    }
    if (final) {
        final->setText(QStringLiteral("%1").arg(game ? game->getRounds() : 0));
        centre(final);
    }
    for (MenuPageLabelItem *item : {players, time, current, final}) {
        if (item)
            item->setAlpha(alpha);
    }
    show("pixmap_level_preview_castle", level == Level::levelName(0));
    show("pixmap_level_preview_mansion", level == Level::levelName(1));
    show("pixmap_level_preview_space", level == Level::levelName(2));
    show("pixmap_level_preview_pirateship", false);
}
