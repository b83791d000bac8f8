/*
 * Carries the create page's choices between its widgets and the stored settings, and starts a game
 * from them. fillPage() adds the fixed rows once, applies the stored values and then refreshes
 * what depends on them: the bot rows and the level preview. While the page is connected, changes
 * in the lists trigger the same two refreshes. createGame() reads the widgets back, saves them and
 * passes the request to the client. Widgets are looked up by name at each use, and a missing one
 * is skipped or read as a default.
 */
#include "menu/pages/GameMenuInterfaceCreate.h"

#include "client/FuselingClient.h"
#include "client/base/CreateGameSettings.h"
#include "game/levels/Level.h"
#include "menu/MenuPageCheckBoxItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/ExtraPageLayers.h"
#include "menu/pages/GameMenuPages.h"
#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"
#include "server/common/RoundTime.h"

#include <QtDebug>

namespace {

const QColor rowColor(QStringLiteral("#FFFFFF"));
// Levels 0 to 2 are offered; the dummy level is not.
constexpr int OfferedLevels = 3;
// Above this many players the small field is too crowded.
constexpr int SmallFieldPlayers = 5;

// A null list is accepted, so callers can pass a lookup's result straight in.
void addRows(MenuPageComboBoxItem *comboBox, const QStringList &rows)
{
    if (!comboBox)
        return;
    for (const QString &row : rows)
        comboBox->addElement(row, rowColor, 0, QColor());
}

// Both ends are included: numbers(2, 10) gives nine rows. If last is below first, the result is
// empty.
QStringList numbers(int first, int last)
{
    QStringList rows;
    for (int n = first; n <= last; ++n)
        rows << QStringLiteral("%1").arg(n);
    return rows;
}

} // namespace

GameMenuInterfaceCreate::GameMenuInterfaceCreate(QObject *parent)
    : GameMenuInterface(parent)
{
    // The two lists run in parallel, with the level's number as index: titles are shown to the
    // player, and names are sent to the client. A new level must go into both at the same
    // position.
    for (int type = 0; type < OfferedLevels; ++type) {
        levelTitles << Level::levelTitle(type);
        levelIds << Level::levelName(type);
    }
}

// The choice is made anew at each call, so a change of mode takes effect the next time the page is
// filled or a game is created. Without a client the single-player settings are used.
GameSettings::CreateGameSettings *GameMenuInterfaceCreate::modeSettings()
{
    FuselingClient *client = FuselingClient::instance();
    GameSettings *settings = GameSettings::instance();
    return !client || client->isSinglePlayer() ? settings->createGameSingle() : settings->createGameMulti();
}

MenuPageComboBoxItem *GameMenuInterfaceCreate::comboBox(const char *name)
{
    return pageItem<MenuPageComboBoxItem>(GameMenuPages::Create, QString::fromLatin1(name));
}

// A missing list or a value that is not a number counts as 0.
int GameMenuInterfaceCreate::numberOf(const MenuPageComboBoxItem *comboBox)
{
    return comboBox ? comboBox->getValue().toInt(nullptr, 10) : 0;
}

bool GameMenuInterfaceCreate::isChecked(const char *name)
{
    const auto *box = pageItem<MenuPageCheckBoxItem>(GameMenuPages::Create, QString::fromLatin1(name));
    return box && box->isChecked();
}

void GameMenuInterfaceCreate::restoreGameName()
{
    // fillPage() leaves the name alone, so it has to be restored through this separate call.
    if (auto *name = pageItem<MenuPageTextEditItem>(GameMenuPages::Create, QStringLiteral("lineedit_name")))
        name->setText(modeSettings()->gameName());
}

// The bot list is absent because its rows depend on the maximum number of players;
// updateCreateGamePlayerCounts() builds them.
void GameMenuInterfaceCreate::addFixedEntries()
{
    addRows(comboBox("combobox_time_table"), {tr("2"), tr("3"), tr("5"), tr("7")});
    addRows(comboBox("combobox_rounds_table"), numbers(1, 5));
    addRows(comboBox("combobox_maxplayers_table"), numbers(2, 10));
    addRows(comboBox("combobox_level_table"), levelTitles);
}

void GameMenuInterfaceCreate::fillPage()
{
    MenuPage *createPage = page(GameMenuPages::Create);
    if (!createPage)
        return;
    // The rows are added without clearing the list, so doing this at every visit would repeat
    // them. The page's pointer is the key, so a different page object gets its own rows.
    if (!preparedPages.contains(createPage)) {
        addFixedEntries();
        preparedPages.insert(createPage, true);
    }
    const GameSettings::CreateGameSettings *settings = modeSettings();
    const auto setValue = [](const char *name, int value) {
        if (MenuPageComboBoxItem *item = comboBox(name))
            item->setValue(QStringLiteral("%1").arg(value));
    };
    setValue("combobox_time_table", settings->duration());
    setValue("combobox_maxplayers_table", settings->maxPlayers());
    setValue("combobox_bots_table", settings->botCount());
    setValue("combobox_rounds_table", settings->rounds());
    int level = settings->levelIndex();
    // createGame() can store -1 when no level is selected, and at() below needs a valid index, so
    // anything outside the list becomes level 0.
    if (level < 0 || level > levelTitles.count() - 1)
        level = 0;
    if (MenuPageComboBoxItem *levels = comboBox("combobox_level_table")) {
        levels->setValue(levelTitles.at(level));
        // Both indexes are set because they have different readers: createGame() takes the
        // selected row, the preview the focused one.
        levels->setSelectedIndex(level);
        levels->setFocussedIndex(level);
    }
    const auto setChecked = [](const char *name, bool on) {
        if (auto *box = pageItem<MenuPageCheckBoxItem>(GameMenuPages::Create, QString::fromLatin1(name)))
            box->setChecked(on);
    };
    for (const ExtraPageLayers::Layers &layers : ExtraPageLayers::all())
        setChecked(layers.checkBox, settings->hasExtra(layers.type));
    // These come last because they read the player count, bot count and level that were just put
    // into the lists.
    updateCreateGamePlayerCounts();
    updateCreateGameLevelPreview();
}

void GameMenuInterfaceCreate::updateCreateGamePlayerCounts()
{
    const int maxPlayers = numberOf(comboBox("combobox_maxplayers_table"));
    MenuPageComboBoxItem *bots = comboBox("combobox_bots_table");
    if (!bots)
        return;
    // The count is read before the rows are rebuilt. With 4 players at most and 6 bots chosen, the
    // new rows run from 0 to 3 and the value drops to 3; a choice of 2 is not set again.
    const int botCount = numberOf(bots);
    bots->clear();
    addRows(bots, numbers(0, maxPlayers - 1));
    // At least one human place stays.
    if (botCount > maxPlayers - 1)
        bots->setValue(QStringLiteral("%1").arg(maxPlayers - 1));
}

void GameMenuInterfaceCreate::updateCreateGameLevelPreview()
{
    const MenuPageComboBoxItem *levels = comboBox("combobox_level_table");
    // The focused row is used, not the selected one, so the preview follows the player through the
    // list before a choice is made.
    const int index = levels ? levels->getFocussedIndex() : 0;
    const auto show = [](const char *name, bool visible) {
        if (auto *item = pageItem<MenuPageItem>(GameMenuPages::Create, QString::fromLatin1(name)))
            item->setVisible(visible);
    };
    // No focus, a negative index, shows the same picture as level 0. The index is compared with
    // fixed numbers, so another offered level needs its own line here.
    show("pixmap_preview_castle", index <= 0);
    show("pixmap_preview_mansion", index == 1);
    show("pixmap_preview_space", index == 2);
}

// Unique connections make it harmless to switch on twice. Each connection made here needs its
// counterpart in the disconnecting half, or its updates would go on after the page is switched
// off.
void GameMenuInterfaceCreate::setPageConnected(bool on)
{
    MenuPageComboBoxItem *maxPlayers = comboBox("combobox_maxplayers_table");
    MenuPageComboBoxItem *levels = comboBox("combobox_level_table");
    if (on) {
        if (maxPlayers)
            connect(maxPlayers, &MenuPageComboBoxItem::valueChanged, this,
                    &GameMenuInterfaceCreate::updateCreateGamePlayerCounts, Qt::UniqueConnection);
        if (levels) {
            connect(levels, &MenuPageComboBoxItem::valueChanged, this,
                    &GameMenuInterfaceCreate::updateCreateGameLevelPreview, Qt::UniqueConnection);
            connect(levels, &MenuPageListItem::elementFocussed, this,
                    &GameMenuInterfaceCreate::updateCreateGameLevelPreview, Qt::UniqueConnection);
        }
        return;
    }
    if (maxPlayers)
        disconnect(maxPlayers, &MenuPageComboBoxItem::valueChanged, this,
                   &GameMenuInterfaceCreate::updateCreateGamePlayerCounts);
    if (levels) {
        disconnect(levels, &MenuPageComboBoxItem::valueChanged, this,
                   &GameMenuInterfaceCreate::updateCreateGameLevelPreview);
        disconnect(levels, &MenuPageListItem::elementFocussed, this,
                   &GameMenuInterfaceCreate::updateCreateGameLevelPreview);
    }
}

void GameMenuInterfaceCreate::createGame()
{
    const auto *nameEdit = pageItem<MenuPageTextEditItem>(GameMenuPages::Create, QStringLiteral("lineedit_name"));
    const QString name = nameEdit ? nameEdit->getText() : QString();
    const MenuPageComboBoxItem *levels = comboBox("combobox_level_table");
    const int levelIndex = levels ? levels->getSelectedIndex() : -1;
    // An invalid selection falls back to the first level's name for the client, while the settings
    // below keep the raw index, which fillPage() corrects when it reads it.
    const QString levelId = levelIndex >= 0 && levelIndex < levelIds.count() ? levelIds.at(levelIndex) : levelIds.first();
    const int minutes = numberOf(comboBox("combobox_time_table"));
    const int maxPlayers = numberOf(comboBox("combobox_maxplayers_table"));
    const int bots = numberOf(comboBox("combobox_bots_table"));
    const int rounds = numberOf(comboBox("combobox_rounds_table"));
    int extras = 0;
    QString extrasLine;
    for (const ExtraKind &kind : ExtraKinds::all()) {
        // The loop runs over the game's kinds of extra, not the page's, so a kind without a check
        // box on the page counts as unchecked. The checked types are combined into one bit mask.
        const ExtraPageLayers::Layers *layers = ExtraPageLayers::find(kind.type);
        const bool checked = layers && isChecked(layers->checkBox);
        extras |= checked ? kind.type : 0;
        extrasLine += QStringLiteral("%1: %2, ").arg(QLatin1String(kind.name)).arg(int(checked));
    }
    // Five players still get the small field; six get the medium one.
    const Constants::Dimension dimension =
        maxPlayers > SmallFieldPlayers ? Constants::DimensionMedium : Constants::DimensionSmall;

    // The extras text already ends in a comma and a space, so the format has no separator after
    // it.
    qDebug("GameMenuInterfaceCreate::createGame(): name: %s, level: %s (%d), rounds: %d, duration: %d s, "
           "max players: %d, %sdimension: %d, bots: %d",
        qPrintable(name), qPrintable(levelId), levelIndex, rounds, RoundTime::seconds(minutes), maxPlayers,
        qPrintable(extrasLine), int(dimension), bots);

    GameSettings::CreateGameSettings *settings = modeSettings();
    settings->setGameName(name);
    settings->setLevelIndex(levelIndex);
    settings->setRounds(rounds);
    // The settings keep the duration in minutes, as the list shows it, while the client is given
    // seconds.
    settings->setDuration(minutes);
    settings->setMaxPlayers(maxPlayers);
    settings->setExtras(extras);
    settings->setDimension(dimension);
    // The bot count travels through the settings alone; it is not among the arguments of the
    // client's createGame().
    settings->setBotCount(bots);
    settings->save();

    // The choices are saved before this point, so they are kept even when there is no client to
    // create the game.
    if (FuselingClient *client = FuselingClient::instance())
        client->createGame(name, levelId, rounds, RoundTime::seconds(minutes), maxPlayers, extras, dimension);
}
