// The lounge's chat over a LAN of two processes of the built game, played from
// their menus: the joiner sees its own join line, lines typed as fast as the
// keyboard sends them arrive one message each, the longest line is read whole,
// and a game left by Escape leaves nothing in the next game's lounge.
#include "MenuPlayer.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

SettingsValues player(const char *nick, const char *host)
{
    return {{"development/showsplash", false}, {"development/music", false}, {"development/idleseconds", 600},
        {"creategamemulti/botcount", 0}, {"logindata/nick", nick}, {"logindata/host", host}};
}

// Lines of light text in the patch: runs of pixel rows that hold some.
int lightLines(const QImage &picture, const QRect &patch)
{
    int lines = 0;
    bool inLine = false;
    for (int y = patch.top(); y <= patch.bottom(); ++y) {
        const bool lit = lightPixels(picture, QRect(patch.left(), y, patch.width(), 1)) > 0;
        lines += lit && !inLine;
        inLine = lit;
    }
    return lines;
}

// The left half of the lounge's chat table, where its lines begin: the help bubbles reach into the right half.
QRect chatRows(MenuPlayer &p)
{
    const QRect table = p.page("lounge").rect("table_lounge_main");
    return QRect(table.left(), table.top(), table.width() / 2, table.height());
}

// MULTI with the stored nick and host: the green game list.
void multi(MenuPlayer &p, const QString &step)
{
    p.click(p.page("mainmenu"), "button_multi_active");
    ASSERT_TRUE(p.waitForTint(greenish, step)) << p.game->errors().toStdString();
}

// CREATE, then OK with the page's choices: the red lounge of one's own game.
void createGame(MenuPlayer &p, const QString &step)
{
    p.click(p.page("selectgame"), "button_create_active");
    ASSERT_NO_FATAL_FAILURE(p.click(p.page("creategame"), "lineedit_name"));
    p.click(p.page("creategame"), "button_ok_active");
    ASSERT_TRUE(p.waitForTint(reddish, step)) << p.game->errors().toStdString();
}

TEST(LoungeChat, OverALanOfTwoTheJoinLineFastLinesAndTheLongestArriveWholeAndEscapeLeavesNoneBehind)
{
    MenuPlayer alice(player("alice", "127.0.0.1"));
    MenuPlayer bob(player("bob", "localhost"));
    ASSERT_NO_FATAL_FAILURE(alice.start());
    ASSERT_NO_FATAL_FAILURE(bob.start());
    ASSERT_NO_FATAL_FAILURE(multi(alice, "alice_01_games"));
    ASSERT_NO_FATAL_FAILURE(createGame(alice, "alice_02_lounge"));
    ASSERT_TRUE(alice.game->waitForLine("display message: alice joined the game", EndMs));

    // Bob joins the listed game: his own join line is in his lounge.
    ASSERT_NO_FATAL_FAILURE(multi(bob, "bob_01_games"));
    const QRect games = bob.page("selectgame").rect("table_games_main");
    const QPoint firstRow(games.left() + 60, games.top() + 10);
    ASSERT_TRUE(
        poll([&] { return lightPixels(bob.probe->grab(), QRect(games.left(), games.top(), games.width(), 20)) > 20; },
            EndMs));
    bob.pressUntilTaken("table_games_main", firstRow, [&] { return bob.probe->click(firstRow.x(), firstRow.y()); });
    bob.click(bob.page("selectgame"), "button_join_active");
    ASSERT_TRUE(bob.waitForTint(reddish, "bob_02_lounge_fading_in")) << bob.game->errors().toStdString();
    const QRect chat = chatRows(bob);
    ASSERT_FALSE(chat.isEmpty());
    const QImage joined =
        bob.lookUntil("bob_03_own_join_line", [&](const QImage &p) { return lightPixels(p, chat) > 30; });
    EXPECT_GT(lightPixels(joined, chat), 30);

    // Fifty lines and the longest, typed as fast as XTest sends keys.
    ASSERT_NO_FATAL_FAILURE(bob.click(bob.page("lounge"), "lineedit_say"));
    for (int i = 1; i <= 50; ++i) {
        ASSERT_TRUE(bob.probe->type(QStringLiteral("m%1").arg(i)));
        ASSERT_TRUE(bob.probe->pressKey("Return"));
    }
    const QString longest(79, 'w');
    ASSERT_TRUE(bob.probe->type(longest));
    ASSERT_TRUE(bob.probe->pressKey("Return"));
    ASSERT_TRUE(alice.game->waitForLine("display message: bob: " + longest, EndMs))
        << alice.game->errors().toStdString();
    for (int i = 1; i <= 50; ++i)
        EXPECT_EQ(alice.game->count(QStringLiteral("display message: bob: m%1\n").arg(i)), 1) << i;
    EXPECT_EQ(alice.game->count("display message: bob: "), 51);
    alice.look("alice_03_lounge_chat");
    bob.look("bob_04_lounge_chat");

    // Alice starts the game and leaves it by Escape once it shows; her next game's lounge holds its own line only.
    alice.click(alice.page("lounge"), "button_start_active");
    ASSERT_TRUE(alice.game->waitForLine("processCountdown: left: 3", 180000)) << alice.game->errors().toStdString();
    alice.look("alice_04_countdown");
    ASSERT_TRUE(alice.probe->pressKey("Escape"));
    ASSERT_NO_FATAL_FAILURE(alice.waitForMainMenu());
    ASSERT_NO_FATAL_FAILURE(multi(alice, "alice_05_games"));
    const int joins = alice.game->count("display message: alice joined the game");
    ASSERT_NO_FATAL_FAILURE(createGame(alice, "alice_06_second_lounge_fading_in"));
    ASSERT_TRUE(poll([&] { return alice.game->count("display message: alice joined the game") > joins; }, EndMs));
    const QRect aliceChat = chatRows(alice);
    const QImage second =
        alice.lookUntil("alice_07_second_lounge", [&](const QImage &p) { return lightPixels(p, aliceChat) > 30; });
    EXPECT_EQ(lightLines(second, aliceChat), 1);
}

} // namespace
