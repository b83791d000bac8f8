// An ordinary evening in one process of the built game, played from its menus:
// the idle demo, then a game on each level in turn with LEAVE between them, then
// the window closed by the desktop. A second level load in one process is where
// the GL objects of one level's life meet the next one's.
#include "FieldView.h"
#include "MenuPlayer.h"

#include "engine/image/Image.h"

#include <QImage>
#include <QLineF>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

namespace {

const SettingsValues Evening = {{"development/showsplash", false}, {"development/music", false},
    // The camera still, so that the cells of the field are found on the picture.
    {"development/camerashakes", false},
    // Long enough for the menus to be clicked through before it starts the demo again.
    {"development/idleseconds", 20}};

// One game of the evening, as its rows on the create page.
struct GameRow {
    const char *level;
    int levelRow;
    int maxPlayers;
    int bots;
    int width;
    int height;
};
// Two fields of the same size in a row, then a larger one: a field kept from the
// game before would show on either.
const GameRow Games[] = {{"level-mansion", 1, 5, 1, 13, 11}, {"level-castle", 0, 5, 1, 13, 11},
    {"level-space", 2, 10, 9, 19, 17}};
// The create page's lists start at 2 players and at 0 computer players.
constexpr int FirstMaxPlayers = 2;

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
            changed += colourDistance(picture.pixel(x, y), other.pixel(x, y)) > 60;
            ++all;
        }
    }
    return all ? 100 * changed / all : 0;
}

// The mean colour of a level's texture, named without its ".tga".
QColor meanOf(const QString &tga)
{
    Image image;
    image.load(qPrintable(tga));
    qint64 sums[3] = {}, n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.scanline(y)[x];
            sums[0] += qRed(p), sums[1] += qGreen(p), sums[2] += qBlue(p);
            ++n;
        }
    }
    return n ? QColor(int(sums[0] / n), int(sums[1] / n), int(sums[2] / n)) : QColor();
}

// The shares of red and green in a colour: the scene's light makes a texture
// brighter or darker, but mostly leaves its tint.
QPointF tintOf(const QColor &c)
{
    const double sum = c.red() + c.green() + c.blue() + 1e-6;
    return QPointF(c.red() / sum, c.green() / sum);
}

// What a level's walls, floor, blocks and stones look like: their textures' tints.
struct LevelLooks {
    enum Look { Wall, Floor, Block, Stone, Looks };

    explicit LevelLooks(const QString &levelDirectory)
    {
        const char *textures[Looks] = {"wall", "floor", "block-unwrap", "stone-unwrap"};
        for (int look = 0; look < Looks; ++look)
            tints[look] = tintOf(meanOf(levelDirectory + "/" + textures[look]));
    }

    // The look whose tint lies nearest the colour's.
    Look nearest(const QColor &c) const
    {
        const QPointF t = tintOf(c);
        int best = 0;
        for (int look = 1; look < Looks; ++look) {
            if (QLineF(t, tints[look]).length() < QLineF(t, tints[best]).length())
                best = look;
        }
        return Look(best);
    }

    QPointF tints[Looks];
};

// How the probes of a picture came out.
struct FieldProbes {
    // Whether the walls round the field stand where the settled camera shows them:
    // until then the cells are not where the view puts them.
    bool settled = false;
    // The cells of the fixed grid that do not show their block, or lie off the picture.
    // Every level draws the fixed grid with its block material, and a grey or white
    // pixel lies nearer the wall than the block, so only the block's own tint counts.
    QList<QPoint> missing;
};

// The centres of the cells of the fixed grid: every second row and column inside the walls.
QList<QPointF> gridCells(const GameRow &game)
{
    QList<QPointF> cells;
    for (int y = 1; y < game.height; y += 2) {
        for (int x = 1; x < game.width; x += 2)
            cells.append(QPointF(x + 0.5, y + 0.5));
    }
    return cells;
}

// The centres of the wall's cells round the field.
QList<QPointF> wallCells(const GameRow &game)
{
    QList<QPointF> cells;
    for (int x = -1; x <= game.width; ++x)
        cells << QPointF(x + 0.5, -0.5) << QPointF(x + 0.5, game.height + 0.5);
    for (int y = 0; y < game.height; ++y)
        cells << QPointF(-0.5, y + 0.5) << QPointF(game.width + 0.5, y + 0.5);
    return cells;
}

// Probes half a cell high: inside a block or a wall where one stands.
constexpr float ProbeHeight = 0.5f;

FieldProbes probeField(const QImage &picture, const FieldView &view, const LevelLooks &looks, const GameRow &game)
{
    const auto lookAt = [&](QPointF cell) -> std::optional<LevelLooks::Look> {
        const std::optional<QPoint> at = view.project(cell, ProbeHeight);
        if (!at)
            return std::nullopt;
        return looks.nearest(QColor::fromRgb(picture.pixel(*at)));
    };
    const QList<QPointF> walls = wallCells(game);
    const auto onWall = std::count_if(walls.begin(), walls.end(), [&](QPointF cell) { return lookAt(cell) == LevelLooks::Wall; });
    FieldProbes probes;
    probes.settled = onWall * 10 >= walls.size() * 9;
    for (const QPointF &cell : gridCells(game)) {
        const std::optional<LevelLooks::Look> look = lookAt(cell);
        if (look != LevelLooks::Block)
            probes.missing.append(QPoint(int(cell.x()), int(cell.y())));
    }
    return probes;
}

// The picture with the points looked at marked: the grid's in red, the walls' in blue.
QImage markedProbes(const QImage &picture, const FieldView &view, const GameRow &game)
{
    QImage marked = picture.convertToFormat(QImage::Format_RGB32);
    const auto mark = [&](QPointF cell, QRgb colour) {
        const std::optional<QPoint> at = view.project(cell, ProbeHeight);
        for (int d = -2; at && d <= 2; ++d) {
            for (const QPoint &p : {*at + QPoint(d, 0), *at + QPoint(0, d)})
                if (marked.rect().contains(p))
                    marked.setPixel(p, colour);
        }
    };
    for (const QPointF &cell : gridCells(game))
        mark(cell, qRgb(255, 0, 0));
    for (const QPointF &cell : wallCells(game))
        mark(cell, qRgb(0, 0, 255));
    return marked;
}

QString cells(const QList<QPoint> &list)
{
    QStringList names;
    for (const QPoint &cell : list)
        names.append(QStringLiteral("%1,%2").arg(cell.x()).arg(cell.y()));
    return names.join(QLatin1Char(' '));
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

    // SINGLE with the game's computer players, one round on the level; once the round's
    // camera has settled, every block of the fixed grid is on screen; the round lost at
    // once by a bomb under the own feet; the results, the lounge again and LEAVE.
    void playOneRound(const GameRow &row)
    {
        const QString step = QLatin1String(row.level);
        ASSERT_NO_FATAL_FAILURE(click(page("mainmenu"), "button_single_active"));
        // Once the name field takes a click, the page's change is over and its lists open.
        ASSERT_NO_FATAL_FAILURE(click(page("creategame"), "lineedit_name"));
        look(step + "_create");
        ASSERT_NO_FATAL_FAILURE(choose("level", row.levelRow, step + "_levels"));
        ASSERT_NO_FATAL_FAILURE(choose("maxplayers", row.maxPlayers - FirstMaxPlayers, step + "_maxplayers"));
        ASSERT_NO_FATAL_FAILURE(choose("bots", row.bots, step + "_bots"));
        ASSERT_NO_FATAL_FAILURE(choose("rounds", 0, step + "_rounds"));
        const QString created = QStringLiteral("GameMenuInterfaceCreate::createGame():");
        const int creates = game->count(created);
        ASSERT_NO_FATAL_FAILURE(click(page("creategame"), "button_ok_active"));
        ASSERT_TRUE(poll([&] { return game->count(created) > creates; }, EndMs));
        const QString chosen = game->lastLine(created);
        EXPECT_TRUE(chosen.contains(QStringLiteral("level: %1 ").arg(step))) << chosen.toStdString();
        EXPECT_TRUE(chosen.contains(QStringLiteral("max players: %1,").arg(row.maxPlayers))) << chosen.toStdString();
        ASSERT_TRUE(chosen.endsWith(QStringLiteral("bots: %1").arg(row.bots))) << chosen.toStdString();
        ASSERT_TRUE(game->waitForLine(QStringLiteral("level: %1").arg(step), EndMs)) << game->errors().toStdString();
        ASSERT_TRUE(waitForTint(reddish, step + "_lounge")) << game->errors().toStdString();
        const PageLayout &lounge = page("lounge");
        lookUntil(step + "_lounge_bot", [&](const QImage &p) { return lightPixels(p, lounge.rect("label_p2")) > 30; });

        const int started = game->count("FuselingClient::data: game");
        ASSERT_NO_FATAL_FAILURE(click(lounge, "button_start_active"));
        ASSERT_TRUE(poll([&] { return game->count("FuselingClient::data: game") > started; }, StartUpMs))
            << game->errors().toStdString();
        const QString levelDirectory = directory.path() + "/data/" + step;
        const FieldView view(levelDirectory, row.width, row.height, window);
        ASSERT_TRUE(view.isValid()) << row.level;
        const LevelLooks looks(levelDirectory);
        FieldProbes seen;
        // The camera settles on the own figure once the intro flight is over; the
        // countdown's last word fades over the field meanwhile.
        const QImage arena = lookUntil(step + "_arena", [&](const QImage &p) {
            const FieldProbes probes = probeField(p, view, looks, row);
            if (probes.settled)
                seen = probes;
            return showsTheArena(p) && probes.settled && probes.missing.isEmpty();
        });
        savePictureBesideLog(markedProbes(arena, view, row), step + "_probes");
        EXPECT_TRUE(showsTheArena(arena)) << row.level;
        ASSERT_TRUE(seen.settled) << row.level << ": the walls never stood where the settled camera shows them";
        EXPECT_TRUE(seen.missing.isEmpty()) << row.level << ": no block drawn on " << cells(seen.missing).toStdString();
        const int stopped = game->count("stopped, all rounds finished: 1");
        ASSERT_TRUE(probe->pressKey("space"));
        ASSERT_TRUE(poll([&] { return game->count("stopped, all rounds finished: 1") > stopped; }, StartUpMs))
            << game->errors().toStdString();
        ASSERT_TRUE(waitForTint(reddish, step + "_lounge_again")) << game->errors().toStdString();
        ASSERT_NO_FATAL_FAILURE(click(lounge, "button_leave_active"));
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
    for (const GameRow &row : Games)
        ASSERT_NO_FATAL_FAILURE(playOneRound(row)) << row.level;

    probe->requestClose();
    ASSERT_TRUE(game->waitForExit(EndMs)) << game->errors().toStdString();
    EXPECT_EQ(game->process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game->process().exitCode(), 0) << game->errors().right(6000).toStdString();
    for (const char *fault : {"mesh not found", "paint: what?", "runtime error", "Sanitizer", "the server claims"})
        EXPECT_FALSE(game->errors().contains(QLatin1String(fault))) << fault;
    std::cout << "presses sent again: " << repeatedPresses << std::endl;
}

} // namespace
