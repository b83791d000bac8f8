#include "ArenaFixture.h"
#include "ArenaPicture.h"
#include "ArenaWindow.h"
#include "FieldPilot.h"
#include "HostedGame.h"

#include "client/FuselingClient.h"
#include "game/GameDrawable.h"
#include "game/PlayerItem.h"
#include "game/effects/ExtraExplosion.h"
#include "game/effects/ExtraReveal.h"
#include "game/effects/FuseParticle.h"
#include "game/effects/InfectedParticles.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "server/common/Constants.h"
#include "server/world/FieldBounds.h"
#include "server/world/MapItem.h"
#include "server/world/SkullList.h"
#include "tests/common/WaitCeiling.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

const int Width = 1024;
const int Height = 576;
// Bombs on stones before the test gives up looking for an extra under one.
const int MostBombs = 12;
// The own player's colour, the third: the two standing players join first.
const QColor OwnColour = QColor::fromRgb(0xe81c1c);

// The figure's red, lit, in shade or paled by the light.
bool isOwnRed(const QColor &c)
{
    return c.hsvSaturationF() > 0.35 && c.valueF() > 0.3 && hueDistance(hueOf(c), hueOf(OwnColour)) < 25.0f;
}

// A hosted round on the small castle field against two players who stand
// still, its scene painted in a real window on a held frame clock: only the
// test's own key presses change the field, and each effect is painted at the
// moment of its life the test chooses.
class HostedEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fixture = openScene(window, FUSELING_DATA_DIR);
        ASSERT_NE(fixture, nullptr);
        scene().setCameraShakes(false);
        // The hosted server reads its settings from the working directory.
        QFile settings("data/server.ini");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("skip_countdown=true\ntick_count=2500\n");
    }

    void TearDown() override
    {
        if (game)
            game->end();
    }

    GameDrawable &scene() const { return fixture->scene(); }

    // Creates the round; a skull's disease is that one whenever it is collected.
    void startRound(int extras, std::optional<int> disease)
    {
        game = std::make_unique<HostedGame>(scene());
        // The standing players take the start places in the sun's glare.
        ASSERT_TRUE(game->login(2));
        ASSERT_TRUE(game->create("level-castle", Constants::DimensionSmall, extras));
        if (disease)
            SkullList::set(QList<int>(6, *disease));
        ASSERT_TRUE(game->addStandingPlayer());
        ASSERT_TRUE(game->addStandingPlayer());
        ASSERT_TRUE(game->join());
        ASSERT_TRUE(game->start());
        ASSERT_TRUE(QTest::qWaitFor([this] { return scene().players().size() == 3 && own(); }, WaitCeiling));
        ASSERT_EQ(own()->colour(), Constants::Color(3));
        // Counted once the scene has taken the blast, which it does queued.
        QObject::connect(&game->client(), &FuselingClient::detonation, &scene(), [this] { ++blasts; },
                         Qt::QueuedConnection);
        const FieldBounds field = FieldBounds::forDimension(Constants::DimensionSmall);
        pilot = std::make_unique<FieldPilot>(game->client(), scene(), field.width(), field.height());
        // Past the intro: the camera follows the own figure.
        paintAt(100.0f);
        paintAt(106.0f);
    }

    PlayerItem *own() const { return scene().players().value(scene().ownPlayerId()); }

    ArenaPicture paintAt(float seconds)
    {
        now = seconds;
        // The frame's time, and the clock the effects' timers read.
        fixture->setClock(seconds);
        window.setClock(seconds);
        const QImage picture = window.frame();
        return ArenaPicture(picture, scene());
    }

    ArenaPicture paintAfter(float seconds) { return paintAt(now + seconds); }

    // Walks to a free neighbour of the cell, its own player standing still there.
    bool walkNextTo(QPoint cell)
    {
        for (const QPoint &step : {QPoint(0, -1), QPoint(0, 1), QPoint(-1, 0), QPoint(1, 0)}) {
            const QPoint next = cell + step;
            if (next == pilot->ownCell())
                return true;
            if (!scene().grid().at(next.x(), next.y()) && pilot->walkTo(next))
                return true;
        }
        return false;
    }

    // Carries the plan out and waits until the scene has the blast.
    bool blast(const FieldPilot::Plan &plan)
    {
        const int before = blasts;
        return pilot->carryOut(plan) && QTest::qWaitFor([&] { return blasts > before; }, WaitCeiling);
    }

    // Where the own figure stands, in cells.
    QPointF ownPlace() const { return QPointF(own()->position().x, -own()->position().y); }

    // Bombs stones until one uncovers an extra; its cell, (-1, -1) when none
    // did, (-2, -2) when the own player could not carry a bomb out.
    QPoint uncoverExtra()
    {
        for (int bomb = 0; bomb < MostBombs; ++bomb) {
            const std::optional<FieldPilot::Plan> plan =
                pilot->plan([](const FieldPilot::Plan &p) { return int(p.stones.size()); });
            if (!plan || !blast(*plan))
                return QPoint(-2, -2);
            for (const QPoint &stone : plan->stones) {
                if (pilot->itemAt(stone, MapItem::Extra))
                    return stone;
            }
        }
        return QPoint(-1, -1);
    }

    void save(const ArenaPicture &picture, const QString &suffix)
    {
        savePictureIn(logDirectory, picture.image(), suffix);
    }

    ArenaWindow window{Width, Height};
    QString logDirectory = QDir::currentPath();
    std::unique_ptr<ArenaFixture> fixture;
    std::unique_ptr<HostedGame> game;
    std::unique_ptr<FieldPilot> pilot;
    float now = 0.0f;
    int blasts = 0;
};

} // namespace

TEST_F(HostedEffects, AnUncoveredExtraShowsItsBeamAndTheNextBlastBurnsItRed)
{
    ASSERT_NO_FATAL_FAILURE(startRound(Constants::ExtraFlame, std::nullopt));
    const QPoint extra = uncoverExtra();
    ASSERT_GE(extra.x(), 0) << "no extra under the stones of " << MostBombs << " bombs";
    const QPointF middle = QPointF(extra) + QPointF(0.5, 0.5);

    // The beam stands over the blast's flames on its cell, white on white
    // under llvmpipe: it is shown at its moments on the held clock, by the
    // beam the scene draws there and how far its life has run.
    const auto beamOver = [&]() -> const ExtraReveal * {
        for (const ExtraReveal *reveal : scene().extraReveals()) {
            if (reveal->column() == extra.x() && reveal->row() == extra.y())
                return reveal;
        }
        return nullptr;
    };
    ASSERT_NE(beamOver(), nullptr);
    EXPECT_EQ(beamOver()->age(), 0.0f);
    // 50 frame units old it stands whole; at 76 it has faded out.
    save(paintAfter(0.8f), "beam");
    ASSERT_NE(beamOver(), nullptr);
    EXPECT_FLOAT_EQ(beamOver()->age(), ExtraReveal::GrowTime);
    EXPECT_EQ(ExtraReveal::shapeAt(beamOver()->age()).alpha, 1.0f);
    save(paintAfter(0.416f), "beam_gone");
    ASSERT_NE(beamOver(), nullptr);
    EXPECT_TRUE(beamOver()->isFinished());
    paintAfter(0.1f);
    EXPECT_EQ(beamOver(), nullptr);
    paintAfter(3.0f);

    // The next blast that reaches the extra burns it.
    bool burnt = false;
    QObject::connect(&game->client(), qOverload<int, int, bool, Constants::ExtraType, int>(&FuselingClient::extraRemoved),
                     &scene(), [&](int x, int y, bool destroyed, Constants::ExtraType, int) {
                         burnt = burnt || (destroyed && QPoint(x, y) == extra);
                     }, Qt::QueuedConnection);
    const auto reaching = [&](const FieldPilot::Plan &p) { return p.extras.contains(extra) ? 1 : 0; };
    std::optional<FieldPilot::Plan> burn = pilot->plan(reaching);
    for (int bomb = 0; bomb < MostBombs && !burn; ++bomb) {
        const std::optional<FieldPilot::Plan> opening =
            pilot->plan([](const FieldPilot::Plan &p) { return int(p.stones.size()); });
        ASSERT_TRUE(opening && blast(*opening));
        burn = pilot->plan(reaching);
    }
    ASSERT_TRUE(burn) << "no bomb place reaches the extra";
    ASSERT_TRUE(blast(*burn));
    ASSERT_TRUE(QTest::qWaitFor([&] { return burnt; }, WaitCeiling));
    // Under the blast's white-hot flames its red sphere cannot be told apart
    // on llvmpipe's pixels: the burning is shown at its moments instead.
    // The same blast may burn another extra as well.
    const auto explosionOver = [&]() -> const ExtraExplosion * {
        for (const ExtraExplosion *explosion : scene().extraExplosions()) {
            if (explosion->position().x == float(middle.x()) && explosion->position().y == -float(middle.y()))
                return explosion;
        }
        return nullptr;
    };
    ASSERT_NE(explosionOver(), nullptr);
    EXPECT_TRUE(explosionOver()->isRed());
    EXPECT_FALSE(pilot->itemAt(extra, MapItem::Extra));
    save(paintAfter(0.25f), "burning");
    ASSERT_NE(explosionOver(), nullptr);
    EXPECT_NEAR(explosionOver()->elapsed(), 250.0f, 1.0f);
    save(paintAfter(0.3f), "burnt");
    EXPECT_EQ(explosionOver(), nullptr);
}

TEST_F(HostedEffects, AFuseSparksUnderItsOwnerWhoDiesInItsBlastIntoACloudOfItsColour)
{
    ASSERT_NO_FATAL_FAILURE(startRound(Constants::ExtraFlame, std::nullopt));
    MapItem *bomb = pilot->layBomb();
    ASSERT_NE(bomb, nullptr);
    // Its sparks are points of a pixel or two, round the fuse under the figure
    // that stands on the bomb: they are shown at their moments, as the frames
    // on the held clock fly them, by where the scene draws them.
    const Vector tip(float(bomb->getX()) + 0.4f, -(float(bomb->getY()) + 0.5f), 0.0f);
    const auto flying = [&] {
        int near = 0;
        for (int i = 0; i < FuseParticle::particles().count(); ++i) {
            const FuseParticle *spark = FuseParticle::particles()[i];
            const Vector d = spark->position() - tip;
            near += spark->isVisible() && std::fabs(d.x) < 1.0f && std::fabs(d.y) < 1.0f ? 1 : 0;
        }
        return near;
    };
    save(paintAfter(0.0f), "fuse_new");
    EXPECT_EQ(flying(), 0) << "no spark at once";
    ArenaPicture lit;
    for (int frame = 0; frame < 8; ++frame)
        lit = paintAfter(0.05f);
    save(lit, "fuse_lit");
    std::printf("sparks flying round the fuse: %d of %d\n", flying(), FuseParticle::particles().count());
    EXPECT_GE(flying(), 10);
    int visible = 0;
    for (int i = 0; i < FuseParticle::particles().count(); ++i)
        visible += FuseParticle::particles()[i]->isVisible() ? 1 : 0;
    EXPECT_EQ(flying(), visible) << "sparks far from the only bomb";
    ASSERT_TRUE(QTest::qWaitFor([&] { return own()->isDead(); }, WaitCeiling));
    const QPointF place = ownPlace();
    const auto cloud = [&](const ArenaPicture &p) { return p.count(place, 0.3f, 0.5f, isOwnRed); };
    const ArenaPicture dying = paintAfter(1.2f);
    const ArenaPicture spawned = paintAfter(1.3f);
    ASSERT_FALSE(own()->mesh()->geometry(0)->isVisible());
    const ArenaPicture risen = paintAfter(0.02f);
    const ArenaPicture drifted = paintAfter(4.0f);
    save(dying, "dying");
    save(risen, "cloud");
    save(drifted, "cloud_drifted");
    std::printf("cloud: %d dying %d spawned %d risen %d drifted\n", cloud(dying), cloud(spawned), cloud(risen),
                cloud(drifted));
    // The figure gone, its particles stand in its place and colour, then drift away.
    EXPECT_GT(cloud(risen), 80);
    EXPECT_LT(cloud(drifted) * 4, cloud(risen));
}

TEST_F(HostedEffects, ASkullItsCollectorWalksOntoWrapsItInTheSwarm)
{
    ASSERT_NO_FATAL_FAILURE(startRound(Constants::ExtraSkull, Constants::SkullMinimum));
    const QPoint skull = uncoverExtra();
    ASSERT_GE(skull.x(), 0) << "no skull under the stones of " << MostBombs << " bombs";
    paintAfter(3.0f);
    ASSERT_TRUE(walkNextTo(skull));
    // The swarm's points, light green, stand where the green skull stood a frame
    // before, beside a figure that may stop anywhere next to it: it is shown by
    // the emitter on the figure's own material.
    const auto swarms = [&](PlayerItem *figure) {
        int n = 0;
        for (Material *material : scene().infectedParticles()->emitters())
            n += material == figure->material() ? 1 : 0;
        return n;
    };
    save(paintAfter(0.1f), "healthy");
    EXPECT_EQ(swarms(own()), 0);
    bool infected = false;
    QObject::connect(&game->client(), &FuselingClient::playerInfected, &scene(),
                     [&](int id, Constants::SkullType) { infected = infected || id == scene().ownPlayerId(); });
    ASSERT_TRUE(pilot->walkTo(skull));
    ASSERT_TRUE(QTest::qWaitFor([&] { return infected; }, WaitCeiling));
    save(paintAfter(0.1f), "swarm");
    EXPECT_EQ(swarms(own()), 1);
    save(paintAfter(0.5f), "swarm_later");
    EXPECT_EQ(swarms(own()), 1);
    for (PlayerItem *figure : scene().players()) {
        if (figure != own()) {
            EXPECT_EQ(swarms(figure), 0) << figure->id();
        }
    }
}

TEST_F(HostedEffects, AnInvulnerabilitySkullLightsAHaloRoundItsCollectorAlone)
{
    ASSERT_NO_FATAL_FAILURE(startRound(Constants::ExtraSkull, Constants::SkullInvulnerable));
    const QPoint skull = uncoverExtra();
    ASSERT_GE(skull.x(), 0) << "no skull under the stones of " << MostBombs << " bombs";
    paintAfter(3.0f);
    ASSERT_TRUE(walkNextTo(skull));
    int disease = -1;
    QObject::connect(&game->client(), &FuselingClient::playerInfected, &scene(), [&](int id, Constants::SkullType type) {
        if (id == scene().ownPlayerId())
            disease = type;
    });
    ASSERT_TRUE(pilot->walkTo(skull));
    ASSERT_TRUE(QTest::qWaitFor([&] { return disease >= 0; }, WaitCeiling));
    ASSERT_EQ(disease, Constants::SkullInvulnerable);
    // The glow is a few pixels wide round a figure fifteen pixels tall, under the
    // ribbon of the skull: it is shown by the strength each frame hands the
    // figure's shader, at the moments of its fade-in.
    const auto strength = [](PlayerItem *figure) { return figure->mesh()->parameter(2); };
    save(paintAfter(0.0f), "halo_start");
    EXPECT_EQ(strength(own()), 0.0f);
    save(paintAfter(0.32f), "halo_half");
    EXPECT_NEAR(strength(own()), 0.5f, 0.01f);
    save(paintAfter(0.32f), "halo");
    EXPECT_EQ(strength(own()), 1.0f);
    for (PlayerItem *figure : scene().players()) {
        if (figure != own()) {
            EXPECT_EQ(strength(figure), 0.0f) << figure->id();
        }
    }
}
