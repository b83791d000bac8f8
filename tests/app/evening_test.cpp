// An ordinary evening in one process of the built game, played from its menus:
// the idle demo, then a game on each level in turn with LEAVE between them, then
// the window closed by the desktop. A second level load in one process is where
// the GL objects of one level's life meet the next one's.
#include "MenuPlayer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

const SettingsValues Evening = {{"development/showsplash", false}, {"development/music", false},
    // Long enough for the menus to be clicked through before it starts the demo again.
    {"development/idleseconds", 20}};

struct LevelRow {
    int row;
    const char *id;
};
const LevelRow Levels[] = {{0, "level-castle"}, {1, "level-mansion"}, {2, "level-space"}};

QRect fieldOf(const QImage &picture)
{
    return QRect(picture.width() / 4, picture.height() / 4, picture.width() / 2, picture.height() / 2);
}

// Blocks and stones on the field are many shades; a field drawn as nothing is
// the clear colour with the HUD over it.
int shadesInField(const QImage &picture)
{
    std::set<QRgb> shades;
    const QRect field = fieldOf(picture);
    for (int y = field.top(); y <= field.bottom(); y += 3) {
        for (int x = field.left(); x <= field.right(); x += 3)
            shades.insert(picture.pixel(x, y) & 0xf0f0f0u);
    }
    return int(shades.size());
}

// The share of the field's pixels that differ clearly from another picture, in percent.
int changedInField(const QImage &picture, const QImage &other)
{
    int changed = 0, all = 0;
    const QRect field = fieldOf(picture);
    for (int y = field.top(); y <= field.bottom(); y += 3) {
        for (int x = field.left(); x <= field.right(); x += 3) {
            const QRgb p = picture.pixel(x, y), q = other.pixel(x, y);
            changed +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60;
            ++all;
        }
    }
    return all ? 100 * changed / all : 0;
}

class EveningOfGames : public ::testing::Test, protected MenuPlayer {
protected:
    EveningOfGames()
        : MenuPlayer(Evening)
    {
    }

    // The arena in place of the main menu, with its blocks and stones.
    bool showsTheArena(const QImage &picture) const
    {
        return shadesInField(picture) > 40 && changedInField(picture, mainMenu) > 60;
    }

    QImage mainMenu;

    // The demo's arena until a key ends it: back on the main menu.
    void watchTheDemo()
    {
        ASSERT_TRUE(game->waitForLine("GamePlayback::playDemo()", StartUpMs)) << game->errors().toStdString();
        ASSERT_TRUE(game->waitForLine("GamePlayback::levelLoadingFinished()", StartUpMs))
            << game->errors().toStdString();
        const QImage demo = lookUntil("demo", [&](const QImage &p) { return showsTheArena(p); });
        EXPECT_TRUE(showsTheArena(demo));
        ASSERT_TRUE(probe->pressKey("space"));
        ASSERT_NO_FATAL_FAILURE(waitForMainMenu());
    }

    // SINGLE, one computer player, one round on the level; the round lost at once by a
    // bomb under the own feet; the results, the lounge again and LEAVE.
    void playOneRound(const LevelRow &level)
    {
        const QString step = QLatin1String(level.id);
        click(page("mainmenu"), "button_single_active");
        // Once the name field takes a click, the page's change is over and its lists open.
        ASSERT_NO_FATAL_FAILURE(click(page("creategame"), "lineedit_name"));
        look(step + "_create");
        ASSERT_NO_FATAL_FAILURE(choose("level", level.row, step + "_levels"));
        ASSERT_NO_FATAL_FAILURE(choose("bots", 1, step + "_bots"));
        ASSERT_NO_FATAL_FAILURE(choose("rounds", 0, step + "_rounds"));
        const int created = game->count("GameMenuInterfaceCreate::createGame():");
        click(page("creategame"), "button_ok_active");
        ASSERT_TRUE(poll([&] { return game->count("GameMenuInterfaceCreate::createGame():") > created; }, EndMs));
        ASSERT_TRUE(game->waitForLine(QStringLiteral("level: %1").arg(step), EndMs)) << game->errors().toStdString();
        ASSERT_TRUE(waitForTint(reddish, step + "_lounge")) << game->errors().toStdString();
        const PageLayout &lounge = page("lounge");
        lookUntil(step + "_lounge_bot", [&](const QImage &p) { return lightPixels(p, lounge.rect("label_p2")) > 30; });

        const int started = game->count("FuselingClient::data: game");
        click(lounge, "button_start_active");
        ASSERT_TRUE(poll([&] { return game->count("FuselingClient::data: game") > started; }, StartUpMs))
            << game->errors().toStdString();
        const QImage arena = lookUntil(step + "_arena", [&](const QImage &p) { return showsTheArena(p); });
        EXPECT_TRUE(showsTheArena(arena)) << step.toStdString();
        const int stopped = game->count("stopped, all rounds finished: 1");
        ASSERT_TRUE(probe->pressKey("space"));
        ASSERT_TRUE(poll([&] { return game->count("stopped, all rounds finished: 1") > stopped; }, StartUpMs))
            << game->errors().toStdString();
        ASSERT_TRUE(waitForTint(reddish, step + "_lounge_again")) << game->errors().toStdString();
        click(lounge, "button_leave_active");
        ASSERT_NO_FATAL_FAILURE(waitForMainMenu());
    }
};

TEST_F(EveningOfGames, TheDemoThenEachLevelInTurnThenTheWindowClosed)
{
    ASSERT_TRUE(directory.isValid());
    ASSERT_FALSE(screen.display().isEmpty());
    ASSERT_NO_FATAL_FAILURE(start());
    mainMenu = look("main");
    ASSERT_NO_FATAL_FAILURE(watchTheDemo());
    for (const LevelRow &level : Levels)
        ASSERT_NO_FATAL_FAILURE(playOneRound(level)) << level.id;

    probe->requestClose();
    ASSERT_TRUE(game->waitForExit(EndMs)) << game->errors().toStdString();
    EXPECT_EQ(game->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game->process().exitCode(), 0) << game->errors().right(6000).toStdString();
    for (const char *fault : {"mesh not found", "paint: what?", "runtime error", "Sanitizer"})
        EXPECT_FALSE(game->errors().contains(QLatin1String(fault))) << fault;
}

} // namespace
