// The create-game page: filled from the mode's settings, a human place kept
// free, the level preview, and the game created on a real local server.
#include "GameMenuFixture.h"

#include "client/FuselingClient.h"
#include "client/base/CreateGameSettings.h"
#include "client/base/GameSettings.h"
#include "menu/MenuPageCheckBoxItem.h"
#include "menu/MenuPageComboBoxItem.h"
#include "menu/MenuPageTextEditItem.h"
#include "menu/pages/ExtraPageLayers.h"
#include "menu/pages/GameMenuInterfaceCreate.h"

#include "tests/common/ExtraTables.h"
#include "tests/common/WaitCeiling.h"

#include <QSettings>
#include <QTest>

namespace {

using namespace GameMenuPages;

// The helpers read and set the page through its own items, so an expectation checks what the
// player would see and not what the settings hold. rows() accepts a missing list and then gives no
// texts, while value(), choose() and checked() need the named item to exist.
class CreatePage : public GameMenuFixture
{
protected:
    MenuPageComboBoxItem *combo(const char *name) { return item<MenuPageComboBoxItem>(Create, name); }
    QStringList rows(const char *name)
    {
        QStringList texts;
        MenuPageComboBoxItem *list = combo(name);
        for (int i = 0; list && i < list->getElementCount(); ++i)
            texts << list->getElementText(i);
        return texts;
    }
    QString value(const char *name) { return combo(name)->getValue(); }
    // As a choice in the drop-down announces it.
    void choose(const char *name, const QString &text)
    {
        // The value is set before the signal goes out, so a slot that reads the list back finds
        // the new text. Tests that call setValue() directly skip this announcement.
        combo(name)->setValue(text);
        emit combo(name)->valueChanged(text);
    }
    bool checked(const char *name) { return item<MenuPageCheckBoxItem>(Create, name)->isChecked(); }
};

TEST_F(CreatePage, FirstSinglePlayerVisitShowsTheDefaultsAndTheFixedEntriesOnce)
{
    // The mode picks the group of settings the page is filled from, so it has to be set before
    // show().
    client->setGameMode(FuselingClient::SinglePlayer);
    show(Create);
    EXPECT_EQ(rows("combobox_time_table"), (QStringList{"2", "3", "5", "7"}));
    EXPECT_EQ(rows("combobox_rounds_table"), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(rows("combobox_maxplayers_table"), (QStringList{"2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    // The computer players end one below the chosen limit: 5 players leave 0 to 4.
    EXPECT_EQ(rows("combobox_bots_table"), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(rows("combobox_level_table"), (QStringList{"the castle", "the mansion", "space"}));
    EXPECT_EQ(value("combobox_time_table"), "3");
    EXPECT_EQ(value("combobox_rounds_table"), "1");
    EXPECT_EQ(value("combobox_maxplayers_table"), "5");
    EXPECT_EQ(value("combobox_bots_table"), "4");
    EXPECT_EQ(value("combobox_level_table"), "the castle");
    EXPECT_EQ(item<MenuPageTextEditItem>(Create, "lineedit_name")->getText(), "Default");
    EXPECT_TRUE(checked("checkbox_bomb"));
    EXPECT_TRUE(checked("checkbox_flame"));
    EXPECT_FALSE(checked("checkbox_speedup"));
    EXPECT_FALSE(checked("checkbox_kick"));
    EXPECT_FALSE(checked("checkbox_skull"));
    EXPECT_TRUE(isVisible(Create, "pixmap_preview_castle"));
    EXPECT_FALSE(isVisible(Create, "pixmap_preview_mansion"));
    EXPECT_FALSE(isVisible(Create, "pixmap_preview_space"));

    // Coming back must not append the fixed entries again. A second filling without clearing would
    // give 8 times and 6 levels instead of 4 and 3.
    show(Lounge);
    show(Create);
    EXPECT_EQ(rows("combobox_time_table").size(), 4);
    EXPECT_EQ(rows("combobox_level_table").size(), 3);
    EXPECT_EQ(rows("combobox_bots_table").size(), 5);
}

TEST_F(CreatePage, FewerPlayersClampTheComputerPlayersToLeaveOneHumanPlace)
{
    // The settings are changed before show(), since the page takes them over when it is entered.
    // No mode is set here, so the test relies on the fixture starting in single-player mode.
    GameSettings::CreateGameSettings *single = GameSettings::instance()->createGameSingle();
    single->setMaxPlayers(8);
    single->setBotCount(6);
    show(Create);
    // With 8 players up to 7 may be computers, so the stored 6 is kept.
    EXPECT_EQ(value("combobox_bots_table"), "6");
    // 4 players leave room for 3 computers: the list shrinks to 0 to 3 and the chosen 6 drops to
    // 3.
    choose("combobox_maxplayers_table", "4");
    EXPECT_EQ(rows("combobox_bots_table"), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(value("combobox_bots_table"), "3");
    // Raising the limit refills the list with 0 to 9, which is 10 rows, but the clamped 3 stays;
    // the earlier 6 does not come back.
    choose("combobox_maxplayers_table", "10");
    EXPECT_EQ(value("combobox_bots_table"), "3");
    EXPECT_EQ(rows("combobox_bots_table").size(), 10);
    // Once the page is left its lists no longer follow each other.
    show(Main);
    // Were the lists still linked, 2 players would clamp the computers to 1.
    choose("combobox_maxplayers_table", "2");
    EXPECT_EQ(value("combobox_bots_table"), "3");
}

TEST_F(CreatePage, ThePreviewFollowsTheFocussedLevelAndAStoredIndexOutOfRangeFallsBack)
{
    // There are three levels, so index 7 points past the end and the page has to select entry 0.
    GameSettings::instance()->createGameSingle()->setLevelIndex(7);
    show(Create);
    MenuPageComboBoxItem *levels = combo("combobox_level_table");
    EXPECT_EQ(levels->getSelectedIndex(), 0);
    // A focus of -1 means no entry is focussed, and the preview returns to the selected level,
    // here entry 0, the castle. That case comes last, when another preview has been showing, so it
    // proves a real switch back.
    const struct {
        int focus;
        const char *shown;
    } cases[] = {{2, "pixmap_preview_space"}, {1, "pixmap_preview_mansion"}, {-1, "pixmap_preview_castle"}};
    for (const auto &c : cases) {
        levels->setFocussedIndex(c.focus);
        // All three previews are looked at for each focus, so one that stays visible from the case
        // before fails too. Wrapping the name in a QString compares the text and not the pointers.
        for (const char *preview : {"pixmap_preview_castle", "pixmap_preview_mansion", "pixmap_preview_space"})
            EXPECT_EQ(isVisible(Create, preview), QString(preview) == c.shown) << c.focus << " " << preview;
    }
}

TEST_F(CreatePage, MultiplayerModeShowsItsOwnGroup)
{
    // The values differ from the single-player defaults "Default" and 1 round, so a page filled
    // from the wrong group would be noticed.
    GameSettings::instance()->createGameMulti()->setGameName("friday");
    GameSettings::instance()->createGameMulti()->setRounds(4);
    client->setGameMode(FuselingClient::MultiPlayer);
    show(Create);
    EXPECT_EQ(item<MenuPageTextEditItem>(Create, "lineedit_name")->getText(), "friday");
    EXPECT_EQ(value("combobox_rounds_table"), "4");
    EXPECT_EQ(value("combobox_bots_table"), "0");
}

// Logged in to a local server, on the create page in single-player mode.
class CreateOnServer : public CreatePage
{
protected:
    void SetUp() override
    {
        client->initializeSocket();
        // By socket convention port 0 asks the system for a free port, so the test does not depend
        // on a fixed one being unused.
        client->setPort(0);
        client->host();
        bool granted = false;
        // The connection ends with this function: a later answer must not reach its local.
        QObject scope;
        QObject::connect(client.get(), &FuselingClient::loginResponse, &scope, [&](bool ok) { granted = ok; });
        client->loginRequest("127.0.0.1", "alice");
        // qWaitFor() runs the event loop, without which the answer could not arrive. If this
        // assertion fails, Google Test skips the test body, so created() is not run without a
        // login.
        ASSERT_TRUE(QTest::qWaitFor([&] { return granted; }, WaitCeiling));
        client->setGameMode(FuselingClient::SinglePlayer);
        show(Create);
    }
    // The game the server lists after OK.
    GameInformation created()
    {
        // -1 stands for no answer yet and -2 for a refusal. A refusal thus ends the wait at once
        // and fails the check for a positive id, instead of running into the time limit.
        int id = -1;
        // Declared after id, so it is destroyed first and cuts the connection while id still
        // exists.
        QObject scope;
        QObject::connect(client.get(), &FuselingClient::createGameResponse, &scope, [&](bool ok, int game, bool) {
            id = ok ? game : -2;
        });
        workflow->actionRequest(Create, "button_ok_active");
        EXPECT_TRUE(QTest::qWaitFor([&] { return id != -1; }, WaitCeiling));
        EXPECT_GT(id, 0);
        const int before = client->gamesList().size();
        // The answer to the creation carries just the id, so the details have to be fetched with
        // the games list. The wait ends when the new id turns up there.
        client->gameListRequest();
        EXPECT_TRUE(QTest::qWaitFor([&] { return client->gameInformation(id) != nullptr; }, WaitCeiling)) << before;
        const GameInformation *game = client->gameInformation(id);
        // The result is a copy, independent of the client's list. Without the game an empty one is
        // returned, so the caller's expectations fail rather than a null pointer being followed.
        return game ? *game : GameInformation();
    }
};

TEST_F(CreateOnServer, SevenMinutesAreSentAsFourHundredTwentySecondsAndStoredAsSeven)
{
    item<MenuPageTextEditItem>(Create, "lineedit_name")->setText("sevens");
    combo("combobox_time_table")->setValue("7");
    // Index 1 is "the mansion" in the list, which the server knows as "level-mansion".
    combo("combobox_level_table")->setSelectedIndex(1);
    item<MenuPageCheckBoxItem>(Create, "checkbox_kick")->setChecked(true);
    const GameInformation game = created();
    EXPECT_EQ(game.getName(), "sevens");
    // The page counts in minutes and the game in seconds: 7 * 60 = 420. The settings file keeps
    // the 7.
    EXPECT_EQ(game.getDuration(), 420);
    EXPECT_EQ(game.getLevel(), "level-mansion");
    // Bomb and flame are ticked by default; the kick was added above.
    EXPECT_EQ(game.getExtras(), Constants::ExtraBomb | Constants::ExtraFlame | Constants::ExtraKick);
    QSettings file("data/game.ini", QSettings::IniFormat);
    EXPECT_EQ(file.value("creategamesingle/duration").toInt(), 7);
    EXPECT_EQ(file.value("creategamesingle/gamename").toString(), "sevens");
    EXPECT_EQ(file.value("creategamesingle/levelindex").toInt(), 1);
    EXPECT_EQ(file.value("creategamesingle/extrakicks").toBool(), true);
    // The number of computer players was not touched, so its default of 4 is written along with
    // the changed values.
    EXPECT_EQ(file.value("creategamesingle/botcount").toInt(), 4);
}

TEST_F(CreateOnServer, MoreThanFivePlayersGetTheMediumField)
{
    // 6 comes first because the default of 5 already means the small field. Going back to 5 then
    // shows that the dimension also shrinks again.
    const struct {
        const char *players;
        int dimension;
    } cases[] = {{"6", Constants::DimensionMedium}, {"5", Constants::DimensionSmall}};
    for (const auto &c : cases) {
        choose("combobox_maxplayers_table", c.players);
        const GameInformation game = created();
        EXPECT_EQ(game.getDimension(), c.dimension) << c.players;
        // Opened anew in each round, after created(), to look at what this OK has stored.
        const QSettings file("data/game.ini", QSettings::IniFormat);
        EXPECT_EQ(file.value("creategamesingle/dimension").toInt(), c.dimension);
        EXPECT_EQ(file.value("creategamesingle/maxplayers").toString(), c.players);
    }
}

// The create page's check boxes and captions and the select page's sockets and shown
// layers, as the pages' tool draws them and the pages find them.
TEST(ExtraPageLayers, EveryKindHasEachLayerAndCaptionOfItsOwn)
{
    expectOneEntryPerKind<ExtraPageLayers>();
    // Pointers to members let one check run over the four columns. A column added to Layers has to
    // be listed here as well to be covered.
    for (const char *ExtraPageLayers::Layers::*column : {&ExtraPageLayers::Layers::checkBox,
             &ExtraPageLayers::Layers::caption, &ExtraPageLayers::Layers::socket, &ExtraPageLayers::Layers::shown})
        expectNamedApart<ExtraPageLayers>(column);
}

} // namespace
