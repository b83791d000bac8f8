#include "LevelDirectory.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/levels/Level.h"
#include "game/levels/LevelCastle.h"
#include "game/levels/LevelFactory.h"
#include "game/levels/LevelMaterials.h"
#include "game/levels/LevelMansion.h"
#include "game/levels/LevelSpace.h"

#include <gtest/gtest.h>

#include <memory>

TEST(Level, NamesAndTitlesByType)
{
    struct Case
    {
        int type;
        const char *id;
        const char *title;
    };
    const Case cases[] = {
        {0, "level-castle", "the castle"}, {1, "level-mansion", "the mansion"}, {2, "level-space", "space"},
        {3, "level-dummy", "dummy"},       {7, "level-castle", "the castle"},   {-1, "level-castle", "the castle"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Level::levelName(c.type), c.id) << c.type;
        EXPECT_EQ(Level::levelTitle(c.type), c.title) << c.type;
    }
}

TEST(LevelFactory, BuildsTheLevelWhoseIdEndsThePath)
{
    struct Case
    {
        const char *path;
        int type; // -1: no level
    };
    const Case cases[] = {
        {"data/level-castle", Level::Castle},
        {"data/level-mansion", Level::Mansion},
        {"data/level-space", Level::Space},
        {"data/LEVEL-SPACE", Level::Castle},
        {"data/level-dummy", -1},
        {"data/level-space/", Level::Castle},
        {"", Level::Castle},
    };
    for (const Case &c : cases) {
        std::unique_ptr<Level> level(LevelFactory::createForPath(c.path));
        if (c.type < 0) {
            EXPECT_EQ(level, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(level, nullptr) << c.path;
        EXPECT_EQ(level->type(), c.type) << c.path;
    }
    EXPECT_NE(dynamic_cast<LevelSpace *>(std::unique_ptr<Level>(LevelFactory::create(2)).get()), nullptr);
    EXPECT_EQ(LevelFactory::create(3), nullptr);
    EXPECT_EQ(LevelFactory::create(4), nullptr);
}

TEST(LevelMaterials, EachLevelAcceptsItsMaterialTypes)
{
    struct Case
    {
        int material;
        bool castle, mansion, space;
    };
    const Case cases[] = {
        {2, true, true, true},      {512, true, true, true}, {514, true, true, true},
        {515, true, true, false},   {2050, true, false, false}, {513, false, false, false},
        {0, false, false, false},   {2051, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LevelMaterials::accepts(Level::Castle, c.material), c.castle) << c.material;
        EXPECT_EQ(LevelMaterials::accepts(Level::Mansion, c.material), c.mansion) << c.material;
        EXPECT_EQ(LevelMaterials::accepts(Level::Space, c.material), c.space) << c.material;
    }
}

namespace {

int piecesOf(Node *set, int variant)
{
    Node *v = set->child(variant);
    int meshes = 0;
    for (int i = 0; v && i < v->childCount(); ++i)
        meshes += v->child(i)->type() == Node::MeshType ? 1 : 0;
    return meshes;
}

} // namespace

TEST(Level, CastleBuildsItsScenesFromItsDirectory)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.isValid());
    LevelCastle level;
    level.load();

    ASSERT_NE(level.levelScene(), nullptr);
    ASSERT_NE(level.itemScene(), nullptr);
    ASSERT_NE(level.playerScene(), nullptr);
    for (const char *name : {"Camera001", "Upper", "Lower", "Floor"})
        EXPECT_NE(level.levelScene()->findNode(name), nullptr) << name;
    auto *shadow = dynamic_cast<Camera *>(level.levelScene()->findNode("Shadow Cam"));
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->isPerspective());
    for (const char *name : {"Block", "lunte", "Extra", "skull"})
        EXPECT_NE(level.itemScene()->findNode(name), nullptr) << name;
    EXPECT_NE(level.camera(), nullptr);
    for (SceneGraph *scene : {level.levelScene(), level.itemScene(), level.playerScene()})
        EXPECT_EQ(scene->camera(), nullptr);

    // Four sets of four variants; the files hold 3, 4, 6 and 8 pieces.
    ASSERT_EQ(level.destructionSets().count(), 4);
    const int pieces[] = {3, 4, 6, 8};
    for (int set = 0; set < 4; ++set) {
        ASSERT_EQ(level.destructionSets()[set]->childCount(), Level::DebrisVariants);
        for (int k = 0; k < Level::DebrisVariants; ++k)
            EXPECT_EQ(piecesOf(level.destructionSets()[set], k), pieces[set]) << set << " " << k;
    }
}

TEST(Level, MissingDebrisFileMovesTheLaterSetsUp)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.remove("castle", "block-destruct1.kmh"));
    LevelCastle level;
    level.load();
    ASSERT_EQ(level.destructionSets().count(), 3);
    const int pieces[] = {3, 6, 8};
    for (int set = 0; set < 3; ++set)
        EXPECT_EQ(piecesOf(level.destructionSets()[set], 0), pieces[set]) << set;
}

TEST(Level, DebrisPiecesAreBakedAndSinkBeforeTheGroupEnds)
{
    LevelDirectory dir;
    LevelCastle level;
    level.load();
    ASSERT_GE(level.destructionSets().count(), 1);
    Node *piece = level.destructionSets()[0]->child(1)->child(0);
    ASSERT_NE(piece, nullptr);
    EXPECT_GT(piece->baked().count(), 0);
    piece->update(0.0f);
    EXPECT_GT(piece->transformation().getTranslation().z, 0.0f);
    piece->update(3999.0f);
    EXPECT_LT(piece->transformation().getTranslation().z, 0.0f);
}

TEST(Level, AbortedLevelBuildsNothing)
{
    LevelDirectory dir;
    LevelMansion level;
    level.abort();
    EXPECT_TRUE(level.isAborted());
    level.load();
    EXPECT_EQ(level.levelScene(), nullptr);
    EXPECT_EQ(level.itemScene(), nullptr);
    EXPECT_EQ(level.destructionSets().count(), 0);
}

TEST(Level, MissingDirectoryLeavesEmptyScenesAndNoCameraTargets)
{
    LevelDirectory dir({});
    LevelSpace level;
    level.load();
    ASSERT_NE(level.levelScene(), nullptr);
    EXPECT_EQ(level.levelScene()->findNode("Camera001"), nullptr);
    EXPECT_EQ(level.itemScene()->findNode("Block"), nullptr);
    EXPECT_EQ(level.destructionSets().count(), 0);
    // The controller exists over no nodes: the identity view with scale 1.
    const Matrix view = level.viewMatrix(30000.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view.m[i], Matrix().m[i]) << i;
}

TEST(Level, SpaceTurnsItsPlanet)
{
    LevelSpace level;
    level.update(100.0f);
    level.update(50.0f);
    EXPECT_FLOAT_EQ(level.planetAngle(), 1.5f);
}

TEST(Level, CameraPassThroughsWithoutCameraAreNeutral)
{
    LevelCastle level;
    level.setupCamera(13, 11, 1);
    level.addCameraTarget(nullptr);
    level.stepCamera();
    level.clearCameraTargets();
    EXPECT_FALSE(level.hasNoCameraTargets());
    const Matrix view = level.viewMatrix(100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view.m[i], Matrix().m[i]);
}
