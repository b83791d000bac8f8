/*
 * Tests how levels are named, chosen by path, built from scene files and given their materials,
 * shadow camera, textures and debris. Each test that loads a level first sets up a LevelDirectory,
 * then calls load and looks into the level, item and player scenes. Two tests derive from
 * LevelCastle and override createMaterial, which runs during the load, to act in the middle of it.
 * The search path and the texture pool are shared by the whole process, so tests that touch them
 * clean up at their end.
 */
#include "LevelDirectory.h"
#include "RecordingDevice.h"

#include "engine/image/Image.h"
#include "engine/core/FileStream.h"
#include "engine/image/ImageShare.h"
#include "engine/materials/BlockMaterial.h"
#include "engine/materials/DestructionMaterial.h"
#include "engine/materials/DisplacementMaterial.h"
#include "engine/materials/EnvironmentAmbientDiffuseMaterial.h"
#include "engine/materials/EnvironmentMaterial.h"
#include "engine/materials/EnvironmentTextureMaterial.h"
#include "engine/materials/ExtraMapping.h"
#include "engine/materials/InvisibilityMaterial.h"
#include "engine/materials/PlayerMaterial.h"
#include "engine/materials/ShadowBillboard.h"
#include "engine/materials/SkullMaterial.h"
#include "engine/materials/TextureMaterial.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/levels/Level.h"
#include "game/levels/LevelCastle.h"
#include "game/levels/LevelFactory.h"
#include "game/levels/LevelMansion.h"
#include "game/levels/LevelMaterials.h"
#include "game/levels/LevelSpace.h"
#include "server/common/ExtraKinds.h"
#include "tests/common/MessageCapture.h"
#include "tools/scenewriter/Writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(Level, NamesAndTitlesByType)
{
    struct Case
    {
        int type;
        const char *id;
        const char *title;
    };
    // Types outside 0 to 3, here 7 and -1, fall back to the castle for both name and title.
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
    // The id must stand at the very end of the path and in the same case. A trailing slash or
    // capitals match nothing, and a path that matches nothing gives the castle; the dummy alone
    // gives no level.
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
            // There is no level whose type could be checked.
            continue;
        }
        ASSERT_NE(level, nullptr) << c.path;
        EXPECT_EQ(level->type(), c.type) << c.path;
    }
    // The temporary unique_ptr frees the level at the end of the statement, after the cast has
    // been checked.
    EXPECT_NE(dynamic_cast<LevelSpace *>(std::unique_ptr<Level>(LevelFactory::create(2)).get()), nullptr);
    EXPECT_EQ(LevelFactory::create(3), nullptr);
    // An unknown number gives no level, unlike an unknown path or an unknown type passed to
    // levelName, which both fall back to the castle.
    EXPECT_EQ(LevelFactory::create(4), nullptr);
}

TEST(LevelMaterials, EachLevelAcceptsItsMaterialTypes)
{
    struct Case
    {
        int material;
        bool castle, mansion, space;
    };
    // The castle takes 2, 512, 514, 515 and 2050, the mansion all of these but 2050, and space
    // neither 515 nor 2050. 513 and 2051 lie next to accepted numbers and must still be refused.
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

TEST(LevelMaterials, EachAcceptedTypeGetsItsOwnClass)
{
    struct Case
    {
        // Lambdas without captures convert to this plain function pointer. It is null for types
        // that no level accepts, which relies on the accepts check below skipping them before the
        // call.
        int material;
        bool (*isClass)(Material *);
    };
    const Case cases[] = {
        {2, [](Material *m) { return dynamic_cast<TextureMaterial *>(m) != nullptr; }},
        {512, [](Material *m) { return dynamic_cast<EnvironmentMaterial *>(m) != nullptr; }},
        {514, [](Material *m) { return dynamic_cast<EnvironmentTextureMaterial *>(m) != nullptr; }},
        {515, [](Material *m) { return dynamic_cast<EnvironmentAmbientDiffuseMaterial *>(m) != nullptr; }},
        {2050, [](Material *m) { return dynamic_cast<DisplacementMaterial *>(m) != nullptr; }},
        {513, nullptr},
        {-1, nullptr},
    };
    // The dummy level is included, so create and accepts have to agree for it as well.
    for (int level : {Level::Castle, Level::Mansion, Level::Space, Level::Dummy}) {
        for (const Case &c : cases) {
            // A fresh graph for each pair keeps the expected count at exactly 0 or 1.
            SceneGraph graph;
            Material *material = LevelMaterials::create(level, &graph, c.material);
            if (!LevelMaterials::accepts(level, c.material)) {
                EXPECT_EQ(material, nullptr) << level << " " << c.material;
                // A refused type must not leave a half-made material behind in the graph.
                EXPECT_EQ(graph.materialCount(), 0) << level << " " << c.material;
                continue;
            }
            ASSERT_NE(material, nullptr) << level << " " << c.material;
            EXPECT_TRUE(c.isClass(material)) << level << " " << c.material;
            EXPECT_EQ(material->type(), c.material) << level << " " << c.material;
            // The graph owns what the factory made.
            ASSERT_EQ(graph.materialCount(), 1) << level << " " << c.material;
            EXPECT_EQ(graph.material(0), material);
        }
    }
}

namespace {

// A level.kmh whose floor names one material of each scene-file type, the
// accepted ones and one no level takes.
bool writeMaterialSampler(const QString &levelDir)
{
    kmh::SceneFile file;
    // This reference is used again after five more materials have been added, so addMaterial must
    // keep earlier ones in place.
    kmh::Material &floor = file.addMaterial(2, "floor");
    floor.textures = {"floor"};
    for (int type : {512, 514, 515, 2050, 513})
        file.addMaterial(type, "m" + std::to_string(type)).textures = {"floor", "wall", "floor"};
    kmh::Node &node = file.addNode(1, "Floor");
    kmh::Geometry g;
    // The geometry names its material by pointer, so the material has to belong to the same file.
    g.material = &floor;
    g.positions = {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0)};
    g.normals = {Vector(0, 0, 1), Vector(0, 0, 1), Vector(0, 0, 1)};
    // One UV for each of the three positions; the single face below indexes positions, normals and
    // UVs alike.
    g.uvChannels.push_back({1, {UV(0, 0), UV(1, 0), UV(1, 1)}});
    g.faces = {0, 1, 2};
    node.geometries.push_back(g);
    return kmh::Writer(file).writeFile((levelDir + "/level.kmh").toStdString());
}

// The types are kept in graph order, so comparing the lists checks the order of the materials as
// well as the choice.
std::vector<int> materialTypes(SceneGraph *scene)
{
    std::vector<int> types;
    for (int i = 0; i < scene->materialCount(); ++i)
        types.push_back(scene->material(i)->type());
    return types;
}

} // namespace

TEST(Level, SceneFileMaterialsAreTheOnesTheLevelAccepts)
{
    LevelDirectory dir({"castle", "mansion", "space"});
    ASSERT_TRUE(dir.isValid());
    for (const char *level : {"castle", "mansion", "space"})
        ASSERT_TRUE(writeMaterialSampler(dir.levelPath(level))) << level;
    LevelCastle castle;
    LevelMansion mansion;
    LevelSpace space;
    struct Case
    {
        Level *level;
        std::vector<int> types;
    };
    // The sampler also holds 513, which is in none of these lists: a refused material is dropped
    // and the ones after it move up.
    const Case cases[] = {
        {&castle, {2, 512, 514, 515, 2050}},
        {&mansion, {2, 512, 514, 515}},
        {&space, {2, 512, 514}},
    };
    for (const Case &c : cases) {
        // Loading happens inside the loop, after the sampler has replaced each level's scene file.
        c.level->load();
        ASSERT_NE(c.level->levelScene(), nullptr);
        EXPECT_EQ(materialTypes(c.level->levelScene()), c.types) << c.level->levelId().toStdString();
        // The floor's geometry reached the material it names.
        Material *floor = c.level->levelScene()->material(0);
        EXPECT_EQ(floor->name(), String("floor"));
        EXPECT_EQ(floor->pendingGeometryCount(), 1) << c.level->levelId().toStdString();
    }
}

TEST(Level, BuildsTheItemAndPlayerMaterialsInOrder)
{
    LevelDirectory dir({"castle", "mansion", "space"});
    ASSERT_TRUE(dir.isValid());
    LevelCastle castle;
    LevelMansion mansion;
    LevelSpace space;
    // The list type is spelled out because the three pointers have different types, from which
    // none could be deduced.
    for (Level *level : std::initializer_list<Level *>{&castle, &mansion, &space}) {
        const std::string id = level->levelId().toStdString();
        level->load();
        SceneGraph *items = level->itemScene();
        ASSERT_NE(items, nullptr) << id;
        // The debris material first, then the item materials in build order.
        Material *const expected[] = {
            level->destructionMaterial(),
            level->itemShadowMaterial(),
            level->blockShadowMaterial(),
            level->bombMaterial(),
            level->stoneMaterial(),
            level->blockMaterial(),
            level->skullMaterial(),
            level->extraMaterial(Constants::ExtraFlame),
            level->extraMaterial(Constants::ExtraBomb),
            level->extraMaterial(Constants::ExtraSpeedup),
            level->extraMaterial(Constants::ExtraKick),
            level->extraMaterial(Constants::ExtraSkull),
        };
        // One debris material, two shadows, bomb, stone, block, skull and five extras make 12.
        ASSERT_EQ(items->materialCount(), 12) << id;
        for (int i = 0; i < 12; ++i) {
            ASSERT_NE(expected[i], nullptr) << id << " " << i;
            // Pointer equality shows that the getters return the very materials the item scene
            // holds, in the same places.
            EXPECT_EQ(items->material(i), expected[i]) << id << " " << i;
        }
        EXPECT_NE(dynamic_cast<DestructionMaterial *>(level->destructionMaterial()), nullptr) << id;
        EXPECT_NE(dynamic_cast<ShadowBillboard *>(level->itemShadowMaterial()), nullptr) << id;
        EXPECT_NE(dynamic_cast<ShadowBillboard *>(level->blockShadowMaterial()), nullptr) << id;
        EXPECT_NE(dynamic_cast<EnvironmentTextureMaterial *>(level->bombMaterial()), nullptr) << id;
        EXPECT_NE(dynamic_cast<SkullMaterial *>(level->skullMaterial()), nullptr) << id;
        // Goes through the server's list of kinds, so an extra added there without a material in
        // the level fails here.
        for (const ExtraKind &kind : ExtraKinds::all())
            EXPECT_NE(dynamic_cast<ExtraMapping *>(level->extraMaterial(kind.type)), nullptr) << id << " " << kind.name;

        // Blocks and stones are shadowed by the level's orthographic shadow camera.
        Node *shadowCam = level->levelScene()->findNode("Shadow Cam");
        ASSERT_NE(shadowCam, nullptr) << id;
        for (Material *m : {level->stoneMaterial(), level->blockMaterial()}) {
            auto *block = dynamic_cast<BlockMaterial *>(m);
            ASSERT_NE(block, nullptr) << id;
            // The same node is expected for each, so that blocks, stones and skulls get their
            // shadows from one camera.
            EXPECT_EQ(block->shadowCamera(), shadowCam) << id;
        }
        EXPECT_EQ(static_cast<SkullMaterial *>(level->skullMaterial())->shadowCamera(), shadowCam) << id;

        // Ten colour materials, then the invisibility material.
        SceneGraph *players = level->playerScene();
        // The colours fill indices 0 to PlayerColours - 1, which leaves index PlayerColours for
        // the invisibility material.
        ASSERT_EQ(players->materialCount(), Level::PlayerColours + 1) << id;
        for (int i = 0; i < Level::PlayerColours; ++i)
            EXPECT_NE(dynamic_cast<PlayerMaterial *>(players->material(i)), nullptr) << id << " " << i;
        EXPECT_NE(dynamic_cast<InvisibilityMaterial *>(players->material(Level::PlayerColours)), nullptr) << id;

        // The debris pieces wait in the debris material.
        int pieces = 0;
        // A set holds its variants as children, and each variant its pieces. The total must equal
        // the waiting geometries, one for each piece.
        for (int set = 0; set < level->destructionSets().count(); ++set) {
            for (int k = 0; k < Level::DebrisVariants; ++k)
                pieces += level->destructionSets()[set]->child(k)->childCount();
        }
        EXPECT_EQ(level->destructionMaterial()->pendingGeometryCount(), pieces) << id;
    }
}

TEST(Level, AbortedBeforeTheMaterialsLeavesThemUnmade)
{
    LevelDirectory dir;
    struct AbortingCastle : LevelCastle
    {
        // Aborts while the level scene loads: the items, the debris and the materials are skipped.
        Material *createMaterial(SceneGraph *graph, int type) override
        {
            // The material is still made and returned after the abort, so the scene load in
            // progress can finish and levelScene is not null.
            abort();
            return LevelCastle::createMaterial(graph, type);
        }
    } level;
    level.load();
    ASSERT_NE(level.levelScene(), nullptr);
    // The item and player scenes exist at this point, but nothing has been put in them.
    EXPECT_EQ(level.destructionSets().count(), 0);
    EXPECT_EQ(level.stoneMaterial(), nullptr);
    EXPECT_EQ(level.destructionMaterial(), nullptr);
    EXPECT_EQ(level.itemScene()->findNode("Block"), nullptr);
    EXPECT_EQ(level.playerScene()->materialCount(), 0);
}

namespace {

// Counts the mesh children of one variant. A missing variant counts as 0 pieces, so a caller sees
// a wrong number and not a crash.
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
    // The load runs on the calling thread, so the scenes can be checked as soon as it returns.
    level.load();

    ASSERT_NE(level.levelScene(), nullptr);
    ASSERT_NE(level.itemScene(), nullptr);
    ASSERT_NE(level.playerScene(), nullptr);
    for (const char *name : {"Camera001", "Upper", "Lower", "Floor"})
        EXPECT_NE(level.levelScene()->findNode(name), nullptr) << name;
    auto *shadow = dynamic_cast<Camera *>(level.levelScene()->findNode("Shadow Cam"));
    ASSERT_NE(shadow, nullptr);
    // Not a perspective camera, so the shadow projection is orthographic.
    EXPECT_FALSE(shadow->isPerspective());
    for (const char *name : {"Block", "lunte", "Extra", "skull"})
        EXPECT_NE(level.itemScene()->findNode(name), nullptr) << name;
    EXPECT_NE(level.camera(), nullptr);
    // The level has a camera of its own, while none of its graphs reports one.
    for (SceneGraph *scene : {level.levelScene(), level.itemScene(), level.playerScene()})
        EXPECT_EQ(scene->camera(), nullptr);

    // Four sets of four variants; the files hold 3, 4, 6 and 8 pieces.
    ASSERT_EQ(level.destructionSets().count(), 4);
    const int pieces[] = {3, 4, 6, 8};
    // All variants of a set hold the same number of pieces, so the castle has 4 * (3 + 4 + 6 + 8)
    // = 84 in all.
    for (int set = 0; set < 4; ++set) {
        ASSERT_EQ(level.destructionSets()[set]->childCount(), Level::DebrisVariants);
        for (int k = 0; k < Level::DebrisVariants; ++k)
            EXPECT_EQ(piecesOf(level.destructionSets()[set], k), pieces[set]) << set << " " << k;
    }
}

// Pictures loaded while the level builds share one decoded copy per name, which
// outlives the build in its copies.
TEST(Level, ItsBuildDecodesEachNamedPictureOnce)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.isValid());
    struct PeekingCastle : LevelCastle
    {
        Material *createMaterial(SceneGraph *graph, int type) override
        {
            // Runs once for each material the scene asks for, so the same picture is requested
            // several times within a single load.
            pictures.emplace_back(ImageShare::load("floor"));
            return LevelCastle::createMaterial(graph, type);
        }
        // Owns the copies, which are compared after the load has returned.
        std::vector<std::unique_ptr<Image>> pictures;
    } level;
    level.load();
    // With fewer than two pictures the comparison below would prove nothing.
    ASSERT_GE(level.pictures.size(), 2u);
    EXPECT_FALSE(level.pictures[0]->path().isEmpty());
    // Compares the addresses of the first rows: equal ones mean that the copies share one block of
    // pixels.
    for (const std::unique_ptr<Image> &picture : level.pictures)
        EXPECT_EQ(picture->scanline(0), level.pictures[0]->scanline(0));
}

namespace {

// The built castle with every material bound once, as the first frame binds them.
std::unique_ptr<LevelCastle> boundCastle()
{
    auto castle = std::make_unique<LevelCastle>();
    castle->load();
    for (SceneGraph *scene : {castle->levelScene(), castle->itemScene(), castle->playerScene()}) {
        // The qualified name Material::bind calls the base class's version even where a derived
        // material overrides it.
        for (int i = 0; i < scene->materialCount(); ++i)
            scene->material(i)->Material::bind();
    }
    return castle;
}

// The id of the texture a material binds for the named sampler, or 0 if it has no such sampler.
// The material must be a ShadedMaterial, since the cast is not checked.
unsigned textureOn(Material *material, const char *sampler)
{
    auto *shaded = static_cast<ShadedMaterial *>(material);
    for (int unit = 0; unit < shaded->samplerCount(); ++unit) {
        // The sampler names come first among the uniform names, in the order of the texture units,
        // so one index serves for both.
        if (std::string(shaded->uniformNames()[size_t(unit)]) == sampler)
            return shaded->texture(unit).id();
    }
    return 0;
}

} // namespace

// The debris and the stones draw the stone's picture from one texture, both block
// materials the atlas; a castle built after the first is gone gets textures that exist.
TEST(Level, OneLoadDrawsEachFileFromOneTextureAndTheNextLoadFromItsOwn)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.isValid());
    // Made before the first castle so that its textures are recorded, and declared before both
    // castles so that it outlives them.
    RecordingDevice device;
    std::unique_ptr<LevelCastle> first = boundCastle();
    const unsigned stone = textureOn(first->stoneMaterial(), "texturemap");
    const unsigned atlas = textureOn(first->stoneMaterial(), "ambientmap");
    // 0 would mean that no texture was found, and the comparisons below could then match by
    // accident.
    ASSERT_NE(stone, 0u);
    EXPECT_EQ(textureOn(first->destructionMaterial(), "texturemap"), stone);
    // The blocks have a picture of their own; what they share with the stones is the atlas.
    EXPECT_NE(textureOn(first->blockMaterial(), "texturemap"), stone);
    EXPECT_EQ(textureOn(first->blockMaterial(), "ambientmap"), atlas);
    // Freeing the castle queues its textures for deletion and does not delete them yet.
    first.reset();

    // The next build deletes what the first left queued.
    std::unique_ptr<LevelCastle> second = boundCastle();
    EXPECT_EQ(device.textures.count(int(stone)), 0u);
    EXPECT_EQ(device.textures.count(int(atlas)), 0u);
    // Each id the second castle uses must be alive on the device. An id taken over from the first
    // load would already be deleted and count 0.
    for (const char *sampler : {"texturemap", "ambientmap"})
        EXPECT_EQ(device.textures.count(int(textureOn(second->stoneMaterial(), sampler))), 1u) << sampler;
    EXPECT_EQ(textureOn(second->blockMaterial(), "ambientmap"), textureOn(second->stoneMaterial(), "ambientmap"));
    second.reset();
    // Empties the queue while the recording device still exists, so that no ids are left over for
    // a later test.
    TexturePool::instance()->deletePendingTextures();
}

// With the game's own pictures beside its directory, each level finds every
// picture its load names: none is asked for by an empty name (space's skulls,
// which have no shadow cookie) and none is logged missing.
TEST(Level, ALoadFindsEveryPictureItNames)
{
    LevelDirectory dir({"castle", "mansion", "space"});
    ASSERT_TRUE(dir.isValid());
    const String game(FUSELING_DATA_DIR "/game");
    // Added after the LevelDirectory is set up and removed at the end, because search paths hold
    // for the whole process and would change what later tests find.
    FileStream::addSearchPath(game);
    LevelCastle castle;
    LevelMansion mansion;
    LevelSpace space;
    for (Level *level : std::initializer_list<Level *>{&castle, &mansion, &space}) {
        // A new capture for each level, so that a failure prints the messages of that level alone.
        MessageCapture messages;
        level->load();
        EXPECT_NE(level->skullMaterial(), nullptr);
        EXPECT_FALSE(messages.contains("not found")) << messages.lines().join('\n').toStdString();
    }
    FileStream::removeSearchPath(game);
}

TEST(Level, MissingDebrisFileMovesTheLaterSetsUp)
{
    LevelDirectory dir;
    ASSERT_TRUE(dir.remove("castle", "block-destruct1.kmh"));
    LevelCastle level;
    level.load();
    ASSERT_EQ(level.destructionSets().count(), 3);
    // The castle's sets hold 3, 4, 6 and 8 pieces. Without the file of the second, the 6 and the 8
    // move up one place and no empty set is left between.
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
    // The first piece of the second variant in the first set.
    Node *piece = level.destructionSets()[0]->child(1)->child(0);
    ASSERT_NE(piece, nullptr);
    // The updates below move the piece by these baked keys, so they must exist first.
    EXPECT_GT(piece->baked().count(), 0);
    piece->update(0.0f);
    EXPECT_GT(piece->transformation().getTranslation().z, 0.0f);
    // The piece starts above z = 0 and must be below it by time 3999, so that it is out of sight
    // before the group ends.
    piece->update(3999.0f);
    EXPECT_LT(piece->transformation().getTranslation().z, 0.0f);
}

TEST(Level, AbortedLevelBuildsNothing)
{
    LevelDirectory dir;
    LevelMansion level;
    // Aborting before the load leaves even the scenes unmade, whereas an abort during the load, as
    // tested above, leaves them there but empty.
    level.abort();
    EXPECT_TRUE(level.isAborted());
    level.load();
    EXPECT_EQ(level.levelScene(), nullptr);
    EXPECT_EQ(level.itemScene(), nullptr);
    EXPECT_EQ(level.destructionSets().count(), 0);
}

TEST(Level, MissingDirectoryLeavesEmptyScenesAndNoCameraTargets)
{
    // An empty list of levels, so there are no scene files to find.
    LevelDirectory dir(QStringList{});
    LevelSpace level;
    level.load();
    // The scenes are made even when their files are missing, so callers can search them and get
    // null.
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
    // The angle adds up over the calls: 100 + 50 = 150, and at 0.01 for each unit of time that is
    // 1.5. No load is needed for it.
    level.update(50.0f);
    EXPECT_FLOAT_EQ(level.planetAngle(), 1.5f);
}

TEST(Level, CameraPassThroughsWithoutCameraAreNeutral)
{
    LevelCastle level;
    // Without a load there is no camera, so each of these calls has to return without touching
    // one, and even a null target must do no harm.
    level.setupCamera(13, 11, 1);
    level.addCameraTarget(nullptr);
    level.stepCamera();
    level.clearCameraTargets();
    // Without a camera the answer is false, although there are no targets; a controller without
    // targets would answer true.
    EXPECT_FALSE(level.hasNoCameraTargets());
    // The view falls back to the identity, the same result as a controller over no nodes gives.
    const Matrix view = level.viewMatrix(100.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(view.m[i], Matrix().m[i]);
}
