#include "ArenaFixture.h"
#include "ArenaWindow.h"

#include "engine/materials/InvisibilityMaterial.h"
#include "engine/render/FrameBuffer.h"
#include "engine/scene/SceneGraph.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/effects/InfectedParticleEmitter.h"
#include "game/effects/InfectedParticles.h"
#include "game/effects/InvisibilityEffect.h"
#include "game/effects/InvincibilityEffect.h"
#include "game/effects/RibbonAnimationFactory.h"
#include "game/effects/ShroomFade.h"
#include "game/levels/Level.h"

#include <QDir>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>

namespace {

// A castle painted in a real window with two figures, the own one red (1) and
// another blue (2), both standing on the field.
class InfectionOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        logDirectory = QDir::currentPath();
        fixture = openScene(window, builtData);
        ASSERT_NE(fixture, nullptr);
        ASSERT_TRUE(fixture->loadLevel("level-castle"));
        scene().setCameraShakes(false);
        scene().setVisible(true);
        addFigures();
    }

    void addFigures()
    {
        scene().setPlayerId(1);
        scene().addPlayer(1, "own", Constants::ColorRed);
        scene().addPlayer(2, "other", Constants::ColorBlue);
        scene().setPlayerPosition(1, 5.5f, 5.5f, 0);
        scene().setPlayerPosition(2, 7.5f, 5.5f, 0);
        ASSERT_NE(figure(1)->material(), nullptr);
        ASSERT_NE(figure(2)->material(), nullptr);
    }

    GameDrawable &scene() { return fixture->scene(); }
    PlayerItem *figure(int id) { return scene().players().value(id); }
    InfectedParticles &swarms() { return *scene().infectedParticles(); }

    int swarmsOf(int id)
    {
        int n = 0;
        for (Material *m : swarms().emitters())
            n += m == figure(id)->material() ? 1 : 0;
        return n;
    }

    // Frames of the given length in seconds (62.5 frame units each), animated
    // by the window alone: a second animate at the same time would give the
    // effects a step of 0 and stop their clocks.
    void paint(int frames, float seconds = 0.05f)
    {
        for (int i = 0; i < frames; ++i) {
            clock += seconds;
            fixture->setClock(clock);
            window.setClock(clock);
            window.frame();
        }
    }

    ArenaWindow window{1024, 576};
    // Empty: small figures of the test's own.
    QString builtData;
    QString logDirectory;
    std::unique_ptr<ArenaFixture> fixture;
    float clock = 1.0f;
};

TEST_F(InfectionOnScreen, EachSkullStartsItsEffectOnTheFiguresMaterialAndTheCureStopsThem)
{
    ASSERT_NE(scene().infectedParticles(), nullptr);
    struct Case
    {
        const char *what;
        Constants::SkullType skull;
        int infector;
        int swarms, halos, ribbons;
        bool shroom;
    };
    const Case cases[] = {
        {"auto bomb", Constants::SkullAutoBomb, 2, 1, 0, 0, false},
        {"minimum", Constants::SkullMinimum, 2, 1, 0, 0, false},
        {"inverted keys", Constants::SkullInvertKeys, 2, 1, 0, 0, false},
        {"mushroom", Constants::SkullMushroom, 2, 1, 0, 0, true},
        {"invisible: no swarm", Constants::SkullInvisible, 2, 0, 0, 0, false},
        {"invulnerable from another player: halo, no ribbon", Constants::SkullInvulnerable, 2, 0, 1, 0, false},
        {"invulnerable picked up: halo and ribbon", Constants::SkullInvulnerable, -1, 0, 1, 1, false},
        {"maximum", Constants::SkullMaximum, 2, 1, 0, 0, false},
        {"slow", Constants::SkullSlow, 2, 1, 0, 0, false},
        {"fast", Constants::SkullFast, 2, 1, 0, 0, false},
        {"no bombs", Constants::SkullNoBombs, 2, 1, 0, 0, false},
    };
    bool mushroomSeen = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int ribbonsBefore = scene().ribbons()->ribbons().size();
        scene().playerInfected(1, c.skull, c.infector, 3, 4);
        paint(2);
        EXPECT_EQ(swarmsOf(1), c.swarms);
        EXPECT_EQ(swarmsOf(2), 0);
        EXPECT_EQ(scene().invincibility()->entries().size(), c.halos);
        EXPECT_EQ(scene().ribbons()->ribbons().size() - ribbonsBefore, c.ribbons);
        // Only the own mushroom starts the fade (which then fades out, untested here).
        mushroomSeen = mushroomSeen || c.shroom;
        if (c.shroom || !mushroomSeen)
            EXPECT_EQ(scene().shroomFade()->isActive(), c.shroom);
        scene().playerInfected(1, Constants::SkullCured, -1, 0, 0);
        EXPECT_EQ(swarmsOf(1), 0);
        // The swarm stays where it was and dissolves over 300 frame units; the
        // halo fades out over 40.
        paint(12, 0.5f);
        EXPECT_TRUE(swarms().emitters().isEmpty());
        EXPECT_TRUE(scene().invincibility()->entries().isEmpty());
    }
    window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    window.doneCurrent();
}

// The same with the build's figures and the invisibility material's images.
class InvisibleFigureOnScreen : public InfectionOnScreen
{
protected:
    InvisibleFigureOnScreen() { builtData = FUSELING_DATA_DIR; }

    InvisibilityMaterial *material() const
    {
        SceneGraph *players = fixture->scene().level()->playerScene();
        return dynamic_cast<InvisibilityMaterial *>(players->material(InvisibilityEffect::MaterialIndex));
    }
};

int meanBrightness(const QImage &picture)
{
    qint64 sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            sum += qRed(c) + qGreen(c) + qBlue(c);
        }
    }
    return int(sum / (qint64(picture.width()) * picture.height() * 3));
}

TEST_F(InvisibleFigureOnScreen, SeesTheSceneDrawnSoFarThroughACopyOfTheFrameBuffer)
{
    ASSERT_NE(material(), nullptr);
    paint(2);
    // Nobody invisible: the material is not handed the scene.
    EXPECT_EQ(material()->sceneTexture(), 0);
    scene().playerInfected(1, Constants::SkullInvisible, 2, 0, 0);
    // Five seconds in the figure is wholly see-through (its fade ends at three).
    paint(10, 0.5f);
    const QImage invisible = window.frame();
    savePictureIn(logDirectory, invisible, "invisible");
    FrameBuffer *fb = window.frameBuffer(0);
    window.makeCurrent();
    const int copy = fb->resolveTexture();
    // Sampled while fb is the target: a texture of its own, not fb's colour texture.
    EXPECT_NE(copy, 0);
    EXPECT_NE(unsigned(copy), fb->colourTexture());
    EXPECT_EQ(material()->sceneTexture(), copy);
    // What the figure shows is the level, not black.
    const QImage behind = readTexture(unsigned(copy));
    EXPECT_EQ(behind.size(), QSize(fb->width(), fb->height()));
    EXPECT_GT(meanBrightness(behind), 20);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    window.doneCurrent();
}

TEST_F(InfectionOnScreen, AKillStopsTheSwarmAndAnotherPlayersCureLeavesTheOwnOne)
{
    scene().playerInfected(1, Constants::SkullMinimum, 2, 0, 0);
    scene().playerInfected(2, Constants::SkullSlow, 1, 0, 0);
    paint(2);
    scene().playerInfected(2, Constants::SkullCured, -1, 0, 0);
    EXPECT_EQ(swarmsOf(1), 1);
    EXPECT_EQ(swarms().emitters().size(), 2);
    scene().removePlayer(1);
    EXPECT_EQ(swarmsOf(1), 0);
    for (InfectedParticleEmitter *emitter : swarms().emitters().keys())
        EXPECT_TRUE(emitter->stopped);
}

TEST_F(InfectionOnScreen, ALevelChangeWithASwarmAndAHaloRunningLeavesNothingBehind)
{
    scene().playerInfected(1, Constants::SkullFast, 2, 0, 0);
    scene().playerInfected(2, Constants::SkullInvulnerable, 1, 0, 0);
    paint(10);
    ASSERT_EQ(swarms().emitters().size(), 1);
    ASSERT_EQ(scene().invincibility()->entries().size(), 1);
    // The level's materials go with it; the effects must not keep them.
    ASSERT_TRUE(fixture->loadLevel("level-castle"));
    EXPECT_TRUE(swarms().emitters().isEmpty());
    EXPECT_TRUE(scene().invincibility()->entries().isEmpty());
    paint(3);
    addFigures();
    scene().playerInfected(1, Constants::SkullFast, 2, 0, 0);
    scene().playerInfected(2, Constants::SkullInvulnerable, 1, 0, 0);
    paint(10);
    EXPECT_EQ(swarms().emitters().size(), 1);
    EXPECT_EQ(scene().invincibility()->entries().size(), 1);
    window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    window.doneCurrent();
}

} // namespace
