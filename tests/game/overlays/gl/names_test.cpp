// The players' names over their figures and the arrow over the own player,
// drawn under a scene projection as the arena scene draws them.
#include "ClientFixture.h"
#include "OverlayWindow.h"

#include "engine/render/Drawable.h"
#include "engine/scene/Mesh.h"
#include "game/PlayerItem.h"
#include "game/overlays/GamePlayerNameDisplay.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/PlayerKilledPacket.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The arena's part: its projection, then the names while they are active.
class SceneStandIn : public Drawable
{
public:
    enum View { TopDown, Side, Perspective };

    // Only the pointers are kept, so the display and the map must outlive the scene. Figures added
    // to the map later are drawn without telling the scene.
    SceneStandIn(RenderDevice *device, GamePlayerNameDisplay *names, const QMap<int, PlayerItem *> *players)
        : Drawable(device, true)
        , m_names(names)
        , m_players(players)
    {
    }

    void initialize() override { m_names->initialize(); }

    void paint() override
    {
        // Both the orthographic and the perspective view go into the projection matrix alone, and
        // the side view's rotation is multiplied onto it as well.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (view == Perspective)
            glFrustum(-1.0, 1.0, -0.5625, 0.5625, 1.0, 100.0);
        else
            glOrtho(-10.0, 10.0, -5.625, 5.625, -100.0, 100.0);
        // Looking along the field's y axis, so that heights go up the screen.
        if (view == Side)
            glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        // The modelview matrix is left current and plain, so whatever the names do to the current
        // matrix cannot disturb the projection set above.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (m_names->isActive()) {
            // The map is handed over anew in each frame drawn while the names are active. That is
            // how moved, added or dead figures reach the display.
            m_names->setPlayerData(*m_players);
            m_names->draw();
        }
    }

    View view = TopDown;

private:
    GamePlayerNameDisplay *m_names;
    const QMap<int, PlayerItem *> *m_players;
};

class NamesOnGL : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        ASSERT_TRUE(window.open([this](RenderDevice *device) {
            scene = std::make_unique<SceneStandIn>(device, &names, &players);
        }));
    }

    void TearDown() override
    {
        // The map still holds the deleted items' pointers after this, so no frame may be drawn
        // from here on.
        qDeleteAll(players);
        scene.reset();
        ClientFixture::TearDown();
    }

    // Makes a figure and puts it in the map, which keeps it until TearDown() deletes it. Each id
    // must be new within a test: a repeated one would replace the pointer and leak the earlier
    // item.
    PlayerItem *figure(int id, const char *nick, float x, float y, bool withMesh = true)
    {
        PlayerItem *item = new PlayerItem(id, nick, Constants::ColorWhite);
        if (withMesh)
            item->setMesh(new Mesh(nullptr), nullptr);
        item->setPosition(x, y);
        players.insert(id, item);
        return item;
    }

    void joinAlive(int dimension)
    {
        joinGame(dimension);
        receive(new CountdownPacket(CountdownPacket::ShowRound));
    }

    OverlayWindow window;
    GamePlayerNameDisplay names{nullptr};
    QMap<int, PlayerItem *> players;
    std::unique_ptr<SceneStandIn> scene;
};

// The map is sorted by id, so the expected lists run in that order: coder before bob.
TEST_F(NamesOnGL, LivingFiguresGetTheirNamesWhereTheyStandAndTheDeadNone)
{
    figure(1, "coder", 0.0f, 0.0f);
    // Field rows run down the screen: row -2.8125 lies above the middle.
    PlayerItem *bob = figure(2, "bob", 5.0f, -2.8125f);
    figure(3, "dead", -5.0f, 0.0f)->setDead(true);
    figure(4, "meshless", -5.0f, -2.0f, false);
    // This frame sets the time from which start() counts.
    window.frameAt(1.0f);
    names.start();
    const QImage picture = window.frameAt(1.0f);
    window.save(picture);
    EXPECT_EQ(names.names(), QStringList({"coder", "bob"}));
    ASSERT_EQ(names.screenPositions().size(), 2);
    // The view is 20 units wide on 1920 pixels and 11.25 high on 1080, so 96 pixels make one unit
    // both ways. Bob stands at 960 + 5 * 96 = 1440 and 540 - 2.8125 * 96 = 270.
    EXPECT_NEAR(names.screenPositions()[0].x, 960.0f, 0.5f);
    EXPECT_NEAR(names.screenPositions()[0].y, 540.0f, 0.5f);
    EXPECT_NEAR(names.screenPositions()[1].x, 1440.0f, 0.5f);
    EXPECT_NEAR(names.screenPositions()[1].y, 270.0f, 0.5f);
    // The text sits centred under the figure's point, ending 30 pixels lower.
    EXPECT_GT(changedPixels(picture, QRect(900, 545, 120, 25)), 30);
    EXPECT_GT(changedPixels(picture, QRect(1400, 275, 80, 25)), 30);
    // The dead figure's point is at 960 - 5 * 96 = 480 across and 540 down, so its name would fall
    // into this rectangle.
    EXPECT_EQ(changedPixels(picture, QRect(400, 545, 160, 25)), 0);

    // Positions are taken every frame: names follow moving figures.
    bob->setPosition(-5.0f, 2.8125f);
    window.frameAt(1.1f);
    EXPECT_NEAR(names.screenPositions()[1].x, 480.0f, 0.5f);
    EXPECT_NEAR(names.screenPositions()[1].y, 810.0f, 0.5f);
}

TEST_F(NamesOnGL, AFigureBehindTheCameraHasNoName)
{
    // Element 14 is the shift along z, and the camera looks down the negative z axis: -10 lies
    // between the near plane at 1 and the far one at 100, while +10 lies behind. A point at the
    // eye itself has a clip w of 0 and cannot be divided into a screen position.
    figure(1, "ahead", 0.0f, 0.0f)->mesh()->transformation().m[14] = -10.0f;
    figure(2, "behind", 0.0f, 0.0f)->mesh()->transformation().m[14] = 10.0f;
    figure(3, "on the eye", 0.0f, 0.0f);
    scene->view = SceneStandIn::Perspective;
    names.start();
    window.frameAt(1.0f);
    EXPECT_EQ(names.names(), QStringList({"ahead"}));
}

TEST_F(NamesOnGL, NamesShowEightSecondsAndFadeOverThreeTheArrowThreeAndTwo)
{
    // Names hold for 8000 ms and then lose a third per second: at 9500 ms, 1 - 1500 / 3000 = 0.5.
    // The arrow holds for 3000 ms and is gone 2000 ms later: at 4000 ms, 1 - 1000 / 2000 = 0.5.
    const struct {
        float ms, names, arrow;
    } cases[] = {{0, 1, 1}, {3000, 1, 1}, {4000, 1, 0.5f}, {5000, 1, 0}, {8000, 1, -1.5f}, {9500, 0.5f, -2.25f},
                 {11000, 0, -3}};
    for (const auto &c : cases) {
        EXPECT_NEAR(GamePlayerNameDisplay::namesAlpha(c.ms), c.names, 1e-5f) << c.ms;
        if (c.ms <= 5000)
            EXPECT_NEAR(GamePlayerNameDisplay::arrowAlpha(c.ms), c.arrow, 1e-5f) << c.ms;
    }
    // The display counts as active even before its first start().
    EXPECT_TRUE(names.isActive());
    window.frameAt(20.0f);
    names.start();
    window.frameAt(30.9f);
    EXPECT_TRUE(names.isActive());
    // Started at 20 s, the names end after 8 + 3 seconds, at 31 s.
    window.frameAt(31.0f);
    EXPECT_FALSE(names.isActive());
}

TEST_F(NamesOnGL, TheArrowFloatsOverTheOwnPlayerOnlyOnTheLargerFieldsWhileItLives)
{
    // Far above the figure's point at row 540, so the name below that point adds nothing to the
    // count.
    const QRect above(960 - 60, 100, 120, 110);
    struct Case {
        int dimension;
        bool ownDead;
        bool arrow;
    };
    const Case cases[] = {{143, false, false}, {323, false, true}, {525, false, true}, {525, true, false}};
    scene->view = SceneStandIn::Side;
    figure(1, "coder", 0.0f, 0.0f);
    float clock = 1.0f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dimension);
        joinAlive(c.dimension);
        if (c.ownDead)
            receive(new PlayerKilledPacket(1, 2, 0, 1.0f));
        window.frameAt(clock);
        names.start();
        // Whether the arrow is active depends on the field's size alone. With the own player dead
        // it stays active, yet nothing is drawn.
        EXPECT_EQ(names.isArrowActive(), c.dimension != 143);
        const QImage picture = window.frameAt(clock);
        window.save(picture, QString("%1%2").arg(c.dimension).arg(c.ownDead ? "dead" : ""));
        if (c.arrow)
            EXPECT_GT(changedPixels(picture, above), 1000);
        else
            EXPECT_EQ(changedPixels(picture, above), 0);
        // Twenty seconds are more than the eleven of a run, so each case starts after the last one
        // has ended.
        clock += 20.0f;
        client->clearGame();
    }
}

} // namespace
