#include "ArenaFixture.h"
#include "ArenaWindow.h"
#include "HostedGame.h"

#include "client/FuselingClient.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/effects/LensFlare.h"
#include "game/effects/LensFlareFactory.h"
#include "game/levels/Level.h"
#include "server/common/Random.h"
#include "server/world/MapItem.h"
#include "server/world/PlayerInfo.h"
#include "tools/levelgen/LevelTextures.h"

#include <QColor>
#include <QLineF>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const int Width = 1024;
const quint32 FieldSeed = 2;
const int Height = 576;
// A ceiling only: the hosted game's answers come late on a loaded machine.
const int AnswerMs = 120000;

// The figures' colours as their textures paint their bodies, by colour number.
const unsigned FigureColours[] = {0xf6ffe6, 0x24223c, 0xe81c1c, 0x48d818, 0x1060f0,
                                  0xc8b4c0, 0xf0b000, 0x9030f0, 0x00d8f0, 0xff6000};

float hueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

float hueOf(unsigned rgb)
{
    return float(QColor::fromRgb(rgb).hsvHueF() * 360.0);
}

// Whether a lit pixel of a figure can be of that base colour: greys by their
// brightness, the dark colour by its hue or its lack of one, the others by hue.
bool looksLike(const QColor &pixel, unsigned base)
{
    const QColor expected = QColor::fromRgb(base);
    const float hue = hueDistance(float(pixel.hsvHueF() * 360), hueOf(base));
    if (expected.hsvSaturationF() < 0.3)
        return pixel.hsvSaturationF() < 0.3 && std::fabs(pixel.valueF() - expected.valueF()) < 0.3;
    if (expected.valueF() < 0.3)
        return pixel.valueF() > 0.1 && pixel.valueF() < 0.45 && (pixel.hsvSaturationF() < 0.15 || hue < 35.0f);
    return pixel.hsvSaturationF() > 0.4 && hue < 15.0f;
}

// The bomb's dull metal: grey, neither the white figure nor the green floor.
bool isBombGrey(const QColor &pixel)
{
    return pixel.hsvSaturationF() < 0.2 && pixel.valueF() > 0.15 && pixel.valueF() < 0.55;
}

// A hosted 25 x 21 castle game against a player who stands still, its scene
// painted into a real window with the build's figures, textures and shaders.
class CastlePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A field with a stone within reach of the own bomb, hiding no extra.
        Random::fixSeed(FieldSeed);
        fixture = openScene(window, FUSELING_DATA_DIR);
        ASSERT_NE(fixture, nullptr);
        scene().setCameraShakes(false);
        game = std::make_unique<HostedGame>(scene());
        ASSERT_TRUE(game->login());
        ASSERT_TRUE(game->create("level-castle", Constants::DimensionLarge));
        ASSERT_TRUE(game->join());
        ASSERT_TRUE(game->addStandingPlayer());
        ASSERT_TRUE(game->start());
        // The figures arrive queued after the scene is shown.
        ASSERT_TRUE(QTest::qWaitFor([this] { return scene().players().size() == 2; }, AnswerMs));
    }

    void TearDown() override
    {
        if (game)
            game->end();
    }

    GameDrawable &scene() const { return fixture->scene(); }

    // Paints the frame at that clock second and keeps the level's view-projection.
    QImage paintAt(float seconds)
    {
        window.setClock(seconds);
        const QImage picture = window.frame().convertToFormat(QImage::Format_RGB32);
        Matrix frustum;
        const float aspect = float(Width) / float(Height);
        frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
        viewProjection = scene().level()->viewMatrix(scene().sceneClock()) * frustum;
        keepFlareSun();
        return picture;
    }

    // Where the frame's lens flare put its sun, in pixels.
    void keepFlareSun()
    {
        const LensFlare *flare = LensFlareFactory::instance()->currentFlare();
        flareSun.reset();
        if (flare && flare->isBuilt())
            flareSun = QPointF((flare->screenX() * 0.5f + 0.5f) * Width,
                               (0.5f - flare->screenY() / 0.5625f * 0.5f) * Height);
    }

    // How far a pixel lies from the flare: from its sun's glare and from the
    // line through the sun and the screen centre its ghosts sit on.
    float flareDistance(const QPoint &pixel) const
    {
        if (!flareSun)
            return INFINITY;
        const QPointF p(pixel);
        const float fromSun = float(QLineF(*flareSun, p).length());
        const QPointF axis = QPointF(Width / 2.0, Height / 2.0) - *flareSun;
        const float axisLength = float(std::hypot(axis.x(), axis.y()));
        if (axisLength < 1.0f)
            return fromSun;
        const QPointF d = p - *flareSun;
        const float fromAxis = float(std::fabs(axis.x() * d.y() - axis.y() * d.x())) / axisLength;
        return std::min(fromSun, fromAxis);
    }

    // The pixel a point of the item or player scene (cells, z up) lands on.
    std::optional<QPoint> project(float x, float y, float z) const
    {
        const Vector world(x * scene().inverseScaleX(), y * scene().inverseScaleY(), z * scene().inverseScaleX());
        const Quat clip = viewProjection.transform4(Quat(world.x, world.y, world.z, 1.0f));
        if (clip.w <= 0.0f)
            return std::nullopt;
        const float px = (clip.x / clip.w * 0.5f + 0.5f) * float(Width);
        const float py = (0.5f - clip.y / clip.w * 0.5f) * float(Height);
        if (px < 0 || py < 0 || px >= Width || py >= Height)
            return std::nullopt;
        return QPoint(int(px), int(py));
    }

    // Pixels of the middle of a cell's square at height z that pass the test;
    // its rim may show the tops of the neighbours.
    template <class Test>
    int pixelsWhere(const QImage &picture, int x, int y, float z, Test test) const
    {
        const float rim = 0.15f;
        const std::optional<QPoint> a = project(x + rim, -(y + rim), z);
        const std::optional<QPoint> b = project(x + 1 - rim, -(y + 1 - rim), z);
        if (!a || !b)
            return -1;
        const QRect square = QRect(*a, *b).normalized();
        int n = 0;
        for (int py = square.top(); py <= square.bottom(); ++py) {
            for (int px = square.left(); px <= square.right(); ++px)
                n += test(QColor::fromRgb(picture.pixel(px, py))) ? 1 : 0;
        }
        return n;
    }

    // Pixels of a cell's square at height z whose hue lies near the colour's.
    int pixelsInHue(const QImage &picture, int x, int y, float z, unsigned colour) const
    {
        return pixelsWhere(picture, x, y, z, [colour](const QColor &c) {
            return c.hsvSaturationF() > 0.25 && hueDistance(float(c.hsvHueF() * 360), hueOf(colour)) < 20.0f;
        });
    }

    // The top centre of a cell's item (or the floor) at height z.
    std::optional<QPoint> cellTop(int x, int y, float z) const { return project(x + 0.5f, -(y + 0.5f), z); }

    void save(const QImage &picture, const QString &suffix)
    {
        savePictureIn(logDirectory, picture, suffix);
    }

    bool isFree(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= 25 || y >= 21 || scene().grid().at(x, y))
            return false;
        for (MapItem *item : scene().knownItems()) {
            if (item->getX() == x && item->getY() == y)
                return false;
        }
        for (PlayerItem *p : scene().players()) {
            if (std::fabs(p->position().x - (x + 0.5f)) < 2.0f && std::fabs(-p->position().y - (y + 0.5f)) < 2.0f)
                return false;
        }
        return true;
    }

    // Cells of a kind that nothing south of them can hide from a camera in the
    // south, those farthest from the flare's glare and ghosts first.
    std::vector<QPoint> cellsOf(int type, float height, int wanted) const
    {
        std::vector<std::pair<float, QPoint>> found;
        for (int y = 1; y < 20; ++y) {
            for (int x = 1; x < 24; ++x) {
                MapItem *item = scene().grid().at(x, y);
                const bool kind = type < 0 ? isFree(x, y) : item && item->getType() == type;
                const std::optional<QPoint> at = cellTop(x, y, height);
                if (kind && at && !scene().grid().at(x, y + 1))
                    found.emplace_back(flareDistance(*at), QPoint(x, y));
            }
        }
        std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<QPoint> cells;
        for (std::size_t i = 0; i < found.size() && int(cells.size()) < wanted; ++i)
            cells.push_back(found[i].second);
        return cells;
    }

    ArenaWindow window{Width, Height};
    QString logDirectory = QDir::currentPath();
    std::unique_ptr<ArenaFixture> fixture;
    std::unique_ptr<HostedGame> game;
    Matrix viewProjection;
    std::optional<QPointF> flareSun;
};

struct Probe
{
    const char *what;
    int type; // -1: the floor
    float height;
    unsigned colour;
};

} // namespace

TEST_F(CastlePictures, FloorBlocksStonesAndFiguresShowInTheirHuesBeforeAndAfterTheIntro)
{
    const Probe probes[] = {
        {"floor", -1, 0.0f, LevelTextures::floorColour("castle")},
        {"block", MapItem::Block, 0.9f, LevelTextures::blockColour("castle")},
        {"stone", MapItem::Stone, 0.8f, LevelTextures::stoneColour("castle")},
    };
    const float shown = 100.0f;
    paintAt(shown);
    struct Shot
    {
        const char *name;
        float seconds;
    };
    // The intro camera alone, then the camera that follows the own figure.
    const Shot shots[] = {{"intro", shown + 1.6f}, {"rails", shown + 6.0f}};
    for (const Shot &shot : shots) {
        QTest::qWait(50);
        const QImage picture = paintAt(shot.seconds);
        save(picture, shot.name);
        const float clock = scene().sceneClock();
        if (std::string(shot.name) == "intro")
            ASSERT_LT(clock, 9600.0f);
        else
            ASSERT_GT(clock, 20800.0f);

        for (const Probe &probe : probes) {
            const std::vector<QPoint> cells = cellsOf(probe.type, probe.height, 6);
            ASSERT_EQ(cells.size(), 6u) << probe.what;
            for (const QPoint &cell : cells) {
                const std::optional<QPoint> at = cellTop(cell.x(), cell.y(), probe.height);
                ASSERT_TRUE(at) << shot.name << " " << probe.what;
                const QRgb pixel = picture.pixel(*at);
                const QColor c = QColor::fromRgb(pixel);
                std::printf("%s %s cell %d,%d px %d,%d rgb %06x hue %.0f sat %.2f\n", shot.name, probe.what,
                            cell.x(), cell.y(), at->x(), at->y(), pixel & 0xffffff, c.hsvHueF() * 360, c.hsvSaturationF());
                // Nearest of the three arena hues, and near its own.
                float nearest = 360;
                const char *nearestWhat = "";
                for (const Probe &other : probes) {
                    const float d = hueDistance(float(c.hsvHueF() * 360), hueOf(other.colour));
                    if (d < nearest)
                        nearest = d, nearestWhat = other.what;
                }
                EXPECT_STREQ(nearestWhat, probe.what) << shot.name << " cell " << cell.x() << "," << cell.y();
                EXPECT_LT(hueDistance(float(c.hsvHueF() * 360), hueOf(probe.colour)), 20.0f)
                    << shot.name << " " << probe.what << " cell " << cell.x() << "," << cell.y();
                EXPECT_GT(c.hsvSaturationF(), 0.25) << shot.name << " " << probe.what;
            }
        }

        for (PlayerItem *figure : scene().players()) {
            if (figure->isDead())
                continue;
            const std::optional<QPoint> at = project(figure->position().x, figure->position().y, 0.45f);
            ASSERT_TRUE(at) << shot.name << " figure " << figure->id();
            const unsigned colour = FigureColours[figure->colour() - 1];
            // The torso round the projected point shows the figure's colour.
            int matching = 0;
            for (int dy = -3; dy <= 3; ++dy) {
                for (int dx = -3; dx <= 3; ++dx) {
                    const QPoint p = *at + QPoint(dx, dy);
                    matching += picture.rect().contains(p) && looksLike(QColor::fromRgb(picture.pixel(p)), colour);
                }
            }
            std::printf("%s figure %d colour %d px %d,%d matching %d\n", shot.name, figure->id(), figure->colour(),
                        at->x(), at->y(), matching);
            EXPECT_GE(matching, 5) << shot.name << " figure " << figure->id() << " colour " << figure->colour();
        }
    }
}

TEST_F(CastlePictures, BombShowsAndTheStoneItBreaksBecomesDebrisThenFloor)
{
    const unsigned floor = LevelTextures::floorColour("castle");
    const unsigned stone = LevelTextures::stoneColour("castle");
    float seconds = 100.0f;
    paintAt(seconds);
    paintAt(seconds += 6.0f);
    PlayerInfo *own = game->client().ownPlayerInfo();
    ASSERT_NE(own, nullptr);
    const int bx = int(own->getX()), by = int(own->getY());
    // The own flame reaches two cells along the row and the column.
    QPoint target(-1, -1);
    for (const QPoint &cell : {QPoint(bx + 1, by), QPoint(bx + 2, by), QPoint(bx, by + 1), QPoint(bx, by + 2)}) {
        MapItem *item = scene().grid().at(cell.x(), cell.y());
        if (target.x() < 0 && item && item->getType() == MapItem::Stone)
            target = cell;
    }
    ASSERT_GE(target.x(), 0) << "no stone within reach of " << bx << "," << by;
    const QImage before = paintAt(seconds += 0.1f);
    save(before, "before");
    const int stonePixels = pixelsInHue(before, target.x(), target.y(), 0.8f, stone);
    std::printf("stone %d,%d: %d stone pixels\n", target.x(), target.y(), stonePixels);
    ASSERT_GT(stonePixels, 0);

    MapItem *destroyed = nullptr;
    QObject::connect(&game->client(), &FuselingClient::destroyMapItem, [&](MapItem *item, float) {
        if (item->getX() == target.x() && item->getY() == target.y())
            destroyed = item;
    });
    game->client().processKeyPressed(Qt::Key_Space);
    game->client().processKeyReleased(Qt::Key_Space);
    MapItem *bomb = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (MapItem *item : scene().knownItems()) {
            if (item->getType() == MapItem::Bomb && item->getX() == bx && item->getY() == by)
                bomb = item;
        }
        return bomb != nullptr;
    }, AnswerMs));
    const QImage laid = paintAt(seconds += 0.1f);
    save(laid, "bomb");
    // Grey metal appears on the own cell, round the figure that stands on it.
    const int greyBefore = pixelsWhere(before, bx, by, 0.4f, isBombGrey);
    const int greyLaid = pixelsWhere(laid, bx, by, 0.4f, isBombGrey);
    std::printf("bomb cell %d,%d: %d grey pixels before, %d with the bomb\n", bx, by, greyBefore, greyLaid);
    EXPECT_GT(greyLaid, greyBefore + 20);

    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed != nullptr; }, AnswerMs));
    ASSERT_EQ(scene().grid().at(target.x(), target.y()), nullptr);
    QTest::qWait(100);
    for (MapItem *item : scene().knownItems())
        ASSERT_FALSE(item->getX() == target.x() && item->getY() == target.y()) << "the stone hid an extra";
    ASSERT_EQ(scene().debris().size(), 1);
    // 1.9 seconds on the pieces lie on the floor and the flames have died down;
    // 2.6 seconds on the pieces are gone.
    paintAt(seconds += 0.1f);
    const QImage debris = paintAt(seconds += 1.8f);
    save(debris, "debris");
    const int debrisPixels = pixelsInHue(debris, target.x(), target.y(), 0.15f, stone);
    const int debrisFloor = pixelsInHue(debris, target.x(), target.y(), 0.0f, floor);
    ASSERT_EQ(scene().debris().size(), 1);
    const QImage after = paintAt(seconds += 0.7f);
    save(after, "after");
    EXPECT_TRUE(scene().debris().isEmpty());
    const int afterStone = pixelsInHue(after, target.x(), target.y(), 0.0f, stone);
    const int afterFloor = pixelsInHue(after, target.x(), target.y(), 0.0f, floor);
    std::printf("debris %d stone %d floor; after %d stone %d floor\n", debrisPixels, debrisFloor, afterStone, afterFloor);
    EXPECT_GT(debrisPixels, 0);
    EXPECT_LT(debrisPixels, stonePixels);
    // Only the rim of the neighbours' tops may lean in.
    EXPECT_LT(afterStone * 8, stonePixels);
    EXPECT_GT(afterFloor, debrisFloor);
}
