// The results screen's 3D half: the cup scene the build writes, read through
// its material factory, the cup's sway, and the winner's figure in its colour
// beside the cup, drawn into the shared scene buffer of a real GL window.
#include "ClientFixture.h"
#include "OverlayWindow.h"
#include "tests/common/WaitCeiling.h"

#include "client/GameStateMachine.h"
#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/image/PSD.h"
#include "engine/image/PSDLayerRecord.h"
#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"
#include "engine/materials/EnvironmentAmbientMaterial.h"
#include "engine/materials/PlayerMaterialBase.h"
#include "engine/render/FrameBuffer.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/TextureSlot.h"
#include "game/PlayerItem.h"
#include "game/overlays/CupMaterialFactory.h"
#include "game/overlays/GameWinDrawable.h"
#include "server/protocol/CountdownPacket.h"
#include "server/protocol/JoinGameResponsePacket.h"
#include "server/protocol/ListGamesResponsePacket.h"
#include "server/protocol/PlayerKilledPacket.h"
#include "tools/scenewriter/Writer.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char *const AnimationFiles[] = {"player-idle.kmh", "player-walk.kmh", "player-run.kmh", "player-die1.kmh",
                                      "player-win.kmh"};

// The angle that a matrix turns the x axis by about z.
float turnAboutZ(const Matrix &m)
{
    const Vector x = m.transform(Vector(1, 0, 0)) - m.transform(Vector(0, 0, 0));
    return std::atan2(x.y, x.x);
}

TEST(CupMaterials, OnlyTheTwoCupTypesMakeMaterialsOfTheGraph)
{
    SceneGraph graph;
    CupMaterialFactory factory;
    const struct {
        int type;
        int made;
    } cases[] = {{513, 0x201}, {515, 0x203}, {0, -1}, {2, -1}, {512, -1}, {514, -1}, {516, -1}, {0x202, -1}};
    int count = 0;
    for (const auto &c : cases) {
        Material *material = factory.createMaterial(&graph, c.type);
        if (c.made < 0) {
            EXPECT_EQ(material, nullptr) << c.type;
            continue;
        }
        ASSERT_NE(material, nullptr) << c.type;
        EXPECT_EQ(material->type(), c.made);
        EXPECT_EQ(graph.material(count++), material);
    }
    EXPECT_EQ(graph.materialCount(), 2);
    EXPECT_NE(dynamic_cast<EnvironmentAmbientMaterial *>(graph.material(0)), nullptr);
    EXPECT_NE(dynamic_cast<EnvironmentAmbientDiffuseMaterial *>(graph.material(1)), nullptr);
}

TEST(CupMaterials, TheGeneratedCupHasItsNodeCameraMaterialsAndTextures)
{
    const QString cup = FUSELING_SOURCE_DIR "/data/cup";
    FileStream::addSearchPath(cup.toLocal8Bit().constData());
    SceneGraph graph;
    CupMaterialFactory factory;
    ASSERT_TRUE(graph.load("cup.kmh", &factory));
    Node *node = graph.findNode("Cup");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->type(), Node::MeshType);
    EXPECT_GE(static_cast<Mesh *>(node)->geometryCount(), 2);
    ASSERT_NE(graph.camera(), nullptr);
    ASSERT_EQ(graph.materialCount(), 2);
    EXPECT_EQ(graph.material(0)->type(), 513);
    EXPECT_EQ(graph.material(1)->type(), 515);
    for (int m = 0; m < 2; ++m) {
        ASSERT_GT(graph.material(m)->textureSlotCount(), 1) << m;
        for (int s = 0; s < graph.material(m)->textureSlotCount(); ++s) {
            const String name = graph.material(m)->textureSlot(s)->name();
            EXPECT_GT(Image(name.data()).width(), 0) << name.data();
        }
    }
    // The camera sees the cup: it stands in front, the view along -y.
    const Matrix view = graph.camera()->transformation().rigidInverse();
    const Vector atCup = view.transform(node->transformation().getTranslation());
    EXPECT_LT(atCup.z, -100.0f);
    EXPECT_LT(std::fabs(atCup.x), -atCup.z * 0.6f);
    FileStream::removeSearchPath(cup.toLocal8Bit().constData());
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(Image(qPrintable(QString(FUSELING_SOURCE_DIR "/data/winner/player_%1").arg(c))).width(), 256) << c;
    for (const char *name : {"player-ao", "diffuse_level", "specular_level"})
        EXPECT_GT(Image(qPrintable(QString(FUSELING_SOURCE_DIR "/data/winner/") + name)).width(), 0) << name;
}

TEST(CupSway, TheClosedFormIsTheSumOfTheTurnsOfSixtyFramesASecond)
{
    // What one frame after another turns at 60 frames a second, t in 1/62.5 s.
    Matrix m;
    const float step = 62.5f / 60.0f;
    float largest = 0;
    for (int frame = 1; frame <= 1300; ++frame) {
        const float t = float(frame) * step;
        const float b = 0.005f * std::sin(0.01f * t);
        Matrix z, y;
        z.makeRotationZ(b);
        y.makeRotationY(b * 0.001f);
        m = y * z * m;
        largest = std::max(largest, GameWinDrawable::cupTurn(t));
        if (frame % 100 == 0) {
            EXPECT_NEAR(GameWinDrawable::cupTurn(t), turnAboutZ(m), 0.01f) << t;
        }
    }
    // To and fro over about 10 s, at the amplitude the frames give.
    EXPECT_NEAR(largest, 0.96f, 0.01f);
    EXPECT_NEAR(GameWinDrawable::cupTurn(0), 0.0f, 1e-6f);
    EXPECT_NEAR(GameWinDrawable::cupTurn(2 * float(M_PI) / 0.01f), 0.0f, 1e-4f);
}

// A round of three on a scripted server, the results screen on a window with
// a scene buffer, the figure's animations loaded as the arena's scene does.
class WinnerOnGL : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        prepareData();
        FileStream::addSearchPath("data/game");
        for (const char *file : animationFiles())
            ASSERT_GE(AnimationSet::instance().load(file), 0) << file;
        ASSERT_TRUE(window.open([this](RenderDevice *device) {
            scene = std::make_unique<FrameBuffer>(1920, 1080, 0, 0);
            window.setSceneBuffer(scene.get());
            results = new GameWinDrawable(device);
        }));
        window.makeCurrent();
        target = std::make_unique<FrameBuffer>(1920, 1080, 0, 0);
        window.doneCurrent();
        window.setFrameTarget(target.get());
        receive(new ListGamesResponsePacket({listedGame(1, 1)}, false));
        receive(new JoinGameResponsePacket(true, 1, 1, "coder", Constants::ColorGreen));
        receive(new JoinGameResponsePacket(true, 1, 2, "bob", Constants::ColorRed));
        receive(new JoinGameResponsePacket(true, 1, 5, "eve", Constants::ColorWhite));
        receive(new CountdownPacket(CountdownPacket::ShowRound));
        GameStateMachine::instance()->setState(Constants::GameRunning);
    }

    // Leaves data/ as the window links it.
    virtual void prepareData() {}
    virtual std::vector<const char *> animationFiles() const
    {
        return std::vector<const char *>(std::begin(AnimationFiles), std::end(AnimationFiles));
    }

    void TearDown() override
    {
        window.setFrameTarget(nullptr);
        window.setSceneBuffer(nullptr);
        window.makeCurrent();
        delete results;
        target.reset();
        scene.reset();
        window.doneCurrent();
        AnimationSet::instance().clearAll();
        PlayerMaterialBase::releaseClusters();
        FileStream::removeSearchPath("data/game");
        ClientFixture::TearDown();
    }

    // The round ends with only that player alive; the picture 3 s later.
    QImage endRoundWith(int survivor)
    {
        for (int id : {1, 2, 5}) {
            if (id != survivor)
                receive(new PlayerKilledPacket(id, 1, 0, 1.0f));
        }
        window.frameAt(1.0f);
        GameStateMachine::instance()->setState(Constants::GameStopped);
        window.frameAt(1.0f);
        // The figure starts winning on a half-second timer; one started after it fires after it.
        bool started = false;
        QTimer::singleShot(600, [&started] { started = true; });
        EXPECT_TRUE(QTest::qWaitFor([&started] { return started; }, WaitCeiling));
        return window.frameAt(4.0f);
    }

    OverlayWindow window;
    std::unique_ptr<FrameBuffer> target;
    std::unique_ptr<FrameBuffer> scene;
    GameWinDrawable *results = nullptr;
};

// Where the cup and the figure stand on the 1920 x 1080 screen, beside the table.
const QRect CupArea(60, 230, 270, 410);
const QRect FigureArea(1620, 460, 200, 320);

// Pixels of the rectangle near the colour (no channel further than 60 off).
int pixelsNear(const QImage &picture, const QRect &rect, const QColor &colour)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
        for (int x = rect.left(); x <= rect.right(); x += 2)
            n += colourDistance(QColor(picture.pixel(x, y)), colour) < 60 ? 1 : 0;
    }
    return n;
}

// Gold: red above green above blue, bright.
int goldPixels(const QImage &picture, const QRect &rect)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2) {
        for (int x = rect.left(); x <= rect.right(); x += 2) {
            const QColor c(picture.pixel(x, y));
            n += c.red() > 150 && c.red() > c.green() + 20 && c.green() > c.blue() + 30 ? 1 : 0;
        }
    }
    return n;
}

TEST_F(WinnerOnGL, TheWinnerStandsInItsColourBesideTheCupAndADrawShowsNeither)
{
    ASSERT_NE(results->cup(), nullptr);
    ASSERT_NE(results->winnerMesh(), nullptr);
    const QImage green = endRoundWith(1);
    window.save(green, "green");
    ASSERT_TRUE(results->isVisible());
    EXPECT_TRUE(results->winnerItem()->isWinning());
    EXPECT_GT(goldPixels(green, CupArea), 400);
    EXPECT_GT(pixelsNear(green, FigureArea, QColor(40, 160, 40)), 300);
    EXPECT_LT(pixelsNear(green, FigureArea, QColor(180, 40, 40)), 30);

    receive(new CountdownPacket(CountdownPacket::ShowRound));
    GameStateMachine::instance()->setState(Constants::GameRunning);
    const QImage red = endRoundWith(2);
    window.save(red, "red");
    EXPECT_GT(pixelsNear(red, FigureArea, QColor(180, 40, 40)), 300);
    EXPECT_LT(pixelsNear(red, FigureArea, QColor(40, 160, 40)), 30);

    receive(new CountdownPacket(CountdownPacket::ShowRound));
    GameStateMachine::instance()->setState(Constants::GameRunning);
    receive(new PlayerKilledPacket(1, 1, 0, 1.0f));
    window.frameAt(1.0f);
    GameStateMachine::instance()->setState(Constants::GameStopped);
    ASSERT_TRUE(results->isDraw());
    window.frameAt(1.0f);
    const QImage draw = window.frameAt(4.0f);
    window.save(draw, "draw");
    EXPECT_EQ(goldPixels(draw, CupArea), 0);
    EXPECT_EQ(changedPixels(draw, FigureArea), 0);
}

QRect rectOf(const PSDLayerRecord *record)
{
    return record ? QRect(record->left, record->top, record->width(), record->height()) : QRect();
}

// The bounds of the pixels of the rectangle that neither the bar nor the
// panel under it could give: a colour dot's fill.
QRect dotIn(const QImage &picture, const QRect &rect, const QColor &bar, const QColor &panel)
{
    QRect dot;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c(picture.pixel(x, y));
            if (colourDistance(c, bar) > 80 && colourDistance(c, panel) > 80)
                dot |= QRect(x, y, 1, 1);
        }
    }
    return dot;
}

// Laid out by the results document: the table stands clear of the swaying
// cup, and each row's colour dot inside its row.
TEST_F(WinnerOnGL, TheCupStandsClearOfTheTableAndEachColourDotInsideItsRow)
{
    PSD document;
    ASSERT_TRUE(document.load("data/game/results.psd"));
    const QRect table = rectOf(document.findLayer("results-panel"));
    const QRect icon = rectOf(document.findLayer("white-icon"));
    ASSERT_FALSE(table.isEmpty());
    ASSERT_FALSE(icon.isEmpty());
    const QRect rank = rectOf(document.findLayer("p1-rank"));
    ASSERT_FALSE(rank.isEmpty());
    const QImage picture = endRoundWith(1);
    window.save(picture, "table");
    // The cup would reach into the table from its left edge; the first rank is gold too.
    EXPECT_EQ(goldPixels(picture, QRect(table.left(), table.top(), rank.left() - table.left(), table.height())), 0);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QRect bar = rectOf(document.findLayer(("bar-bg-" + std::to_string(n)).c_str()));
        ASSERT_FALSE(bar.isEmpty());
        // From the gap above the bar to the gap below it, in the icons' column.
        const QRect column(icon.left(), bar.top() - 10, icon.width(), bar.height() + 20);
        const QRect dot = dotIn(picture, column, picture.pixelColor(bar.right() - 20, bar.center().y()),
            picture.pixelColor(table.center().x(), table.bottom() - 40));
        ASSERT_GT(dot.height(), 20);
        EXPECT_TRUE(bar.contains(dot)) << dot.top() << "-" << dot.bottom() << " outside " << bar.top() << "-"
                                       << bar.bottom();
        EXPECT_LE(std::abs(dot.center().y() - bar.center().y()), 3);
    }
}

TEST_F(WinnerOnGL, TheCupSwaysAboutItsOwnAxisInPlaceAtAnyFrameRate)
{
    ASSERT_NE(results->cup(), nullptr);
    const Vector place(200, 0, 50);
    for (float rate : {30.0f, 60.0f, 144.0f}) {
        const float start = 100.0f;
        const float end = 400.0f;
        for (float t = start; t < end; t += 62.5f / rate)
            results->animate(t);
        results->animate(end);
        const Matrix &m = results->cup()->transformation();
        const Vector at = m.getTranslation();
        EXPECT_NEAR(at.x, place.x, 1e-3f) << rate;
        EXPECT_NEAR(at.y, place.y, 1e-3f) << rate;
        EXPECT_NEAR(at.z, place.z, 1e-3f) << rate;
        const Vector up = m.transform(Vector(0, 0, 1)) - at;
        EXPECT_NEAR(up.z, 1.0f, 1e-3f) << rate;
        results->animate(0.0f);
        const float rest = turnAboutZ(results->cup()->transformation());
        results->animate(end);
        EXPECT_NEAR(turnAboutZ(results->cup()->transformation()) - rest, GameWinDrawable::cupTurn(end), 1e-3f)
            << rate;
    }
}

// A cup file without "Cup" and a skeleton without "fuseling".
class WithoutCupAndFigure : public WinnerOnGL
{
protected:
    void prepareData() override
    {
        QFile::remove("data/cup");
        ASSERT_TRUE(QDir().mkpath("data/cup"));
        kmh::SceneFile cup;
        cup.addNode(4, "Camera").positions = {{0, Vector(0, 400, 0)}};
        cup.addNode(1, "Vase");
        ASSERT_TRUE(kmh::Writer(cup).writeFile("data/cup/cup.kmh"));
        kmh::SceneFile skeleton;
        skeleton.addNode(2, "Root").positions = {{0, Vector(0, 0, 0)}, {100, Vector(0, 0, 1)}};
        ASSERT_TRUE(kmh::Writer(skeleton).writeFile("data/bare-skeleton.kmh"));
    }
    std::vector<const char *> animationFiles() const override { return {"data/bare-skeleton.kmh"}; }
};

TEST_F(WithoutCupAndFigure, TheScreenShowsItsTableWithNeitherCupNorFigure)
{
    EXPECT_EQ(results->cup(), nullptr);
    EXPECT_EQ(results->winnerMesh(), nullptr);
    const QImage picture = endRoundWith(1);
    window.save(picture);
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(results->headline(), "coder wins!");
    EXPECT_EQ(results->ranking().size(), 3);
    EXPECT_EQ(results->winnerItem()->mesh(), nullptr);
    EXPECT_EQ(changedPixels(picture, FigureArea), 0);
    EXPECT_EQ(goldPixels(picture, CupArea), 0);
}

} // namespace
