/*
 * Builds an arena in fixed stages and hands out its scenes, materials and camera. load makes the
 * level's directory searchable and calls the virtual buildScene, from which a concrete level
 * passes its Style to buildLevel. The stages run in order because later ones use what earlier ones
 * made: the shadow camera comes out of the level scene, and the materials need that camera and the
 * item meshes. An abort or an unreadable scene skips the remaining stages, so pointers may still
 * be null afterwards. The camera methods forward to the controller and tolerate its absence.
 */
#include "game/levels/Level.h"

#include "engine/core/FileStream.h"
#include "engine/image/ImageShare.h"
#include "engine/materials/BlockMaterial.h"
#include "engine/materials/DestructionMaterial.h"
#include "engine/materials/EnvironmentTextureMaterial.h"
#include "engine/materials/ExtraMapping.h"
#include "engine/materials/InvisibilityMaterial.h"
#include "engine/materials/PlayerMaterial.h"
#include "engine/materials/ShadowBillboard.h"
#include "engine/materials/SkullMaterial.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Dummy.h"
#include "engine/scene/Material.h"
#include "engine/scene/MaterialFactory.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/levels/CameraController.h"
#include "game/levels/ExtraTextures.h"

#include <QCoreApplication>
#include <QReadLocker>
#include <QWriteLocker>

#include <cmath>

namespace {
// Indexed by Level::Type, so the order must match the enum. The ids double as directory names
// under data/ and as the path endings LevelFactory looks for.
const char *const Ids[] = {"level-castle", "level-mansion", "level-space", "level-dummy"};
const char *const Titles[] = {
    QT_TRANSLATE_NOOP("Level", "the castle"),
    QT_TRANSLATE_NOOP("Level", "the mansion"),
    QT_TRANSLATE_NOOP("Level", "space"),
    QT_TRANSLATE_NOOP("Level", "dummy"),
};
const char *const ItemFiles[] = {"block.kmh", "bomb.kmh", "extra.kmh", "skull.kmh"};
const char *const DebrisFiles[] = {"block-destruct0.kmh", "block-destruct1.kmh", "block-destruct2.kmh",
                                   "block-destruct.kmh"};
const float HalfPi = 1.57079633f;

int knownType(int type)
{
    // Keeps the index within both tables: a type of 7 yields the castle's id and title.
    return type >= Level::Castle && type <= Level::Dummy ? type : Level::Castle;
}
} // namespace

Level::Level(int type)
    : m_itemScene(nullptr)
    , m_levelScene(nullptr)
    , m_playerScene(nullptr)
    , m_itemShadowMaterial(nullptr)
    , m_aborted(false)
    , m_unreadable(false)
    , m_type(type)
    , m_camera(nullptr)
    , m_shadowCamera(nullptr)
    , m_stoneMaterial(nullptr)
    , m_blockMaterial(nullptr)
    , m_skullMaterial(nullptr)
    , m_destructionMaterial(nullptr)
    , m_bombMaterial(nullptr)
    , m_blockShadowMaterial(nullptr)
{
}

Level::~Level()
{
    // Sets never handed to a game scene are still the level's.
    for (int i = 0; i < m_destructionSets.count(); ++i)
        deleteTree(m_destructionSets[i]);
    // The controller points at nodes of the level scene, so it goes before that scene does.
    delete m_camera;
    delete m_itemScene;
    delete m_levelScene;
    delete m_playerScene;
    qDeleteAll(m_debrisScenes);
}

// Empty defaults let a level override just the hooks it needs; LevelMansion, for one, leaves
// drawEffects, update and reset alone.
void Level::initialize() {}
void Level::drawEffects() {}
void Level::update(float) {}
void Level::reset() {}
void Level::buildScene() {}

void Level::drawBackground()
{
    if (RenderDevice *device = RenderDevice::instance())
        device->clear();
}

QString Level::levelName(int type)
{
    return QString::fromLatin1(Ids[knownType(type)]);
}

QString Level::levelTitle(int type)
{
    // The context has to be the one given to QT_TRANSLATE_NOOP above, or the lookup finds no
    // translation.
    return QCoreApplication::translate("Level", Titles[knownType(type)]);
}

void Level::load()
{
    // For the castle this is "data/level-castle". The path is searched only during this load, so
    // files of the same name in another level's directory do not get mixed in.
    const QByteArray dir = QString("data/%1").arg(levelId()).toUtf8();
    FileStream::addSearchPath(String(dir.constData()));
    {
        // The materials of one load name the same files many times: each is decoded once.
        ImageShare pictures;
        buildScene();
    }
    FileStream::removeSearchPath(String(dir.constData()));
}

void Level::abort()
{
    // The call comes from another thread than the one building, which polls the flag between
    // stages; a stage already running is not interrupted.
    QWriteLocker lock(&m_lock);
    m_aborted = true;
}

bool Level::isAborted() const
{
    QReadLocker lock(&m_lock);
    return m_aborted;
}

void Level::setupCamera(float width, float height, float dt)
{
    if (m_camera)
        m_camera->setup(width, height, dt);
}

void Level::clearCameraTargets()
{
    if (m_camera)
        m_camera->clearTargets();
}

void Level::addCameraTarget(PlayerInfo *player)
{
    if (m_camera)
        m_camera->addTarget(player);
}

bool Level::hasNoCameraTargets() const
{
    // Without a controller the answer is false, the same as when there are targets.
    return m_camera && m_camera->hasNoTargets();
}

void Level::stepCamera()
{
    if (m_camera)
        m_camera->step();
}

Matrix Level::viewMatrix(float time)
{
    return m_camera ? m_camera->viewMatrix(time) : Matrix();
}

Array<Node *> Level::takeDestructionSets()
{
    // Emptying the level's own list moves the ownership: the destructor then finds no sets to
    // delete.
    Array<Node *> sets = m_destructionSets;
    m_destructionSets = Array<Node *>();
    return sets;
}

void Level::deleteTree(Node *node)
{
    if (!node)
        return;
    // Children go before their parent, last one first. The loop relies on a deleted child leaving
    // its parent's list, since nothing else lowers the count.
    while (node->childCount() > 0)
        deleteTree(node->child(node->childCount() - 1));
    delete node;
}

void Level::buildLevel(const Style &style)
{
    if (!isAborted())
        loadLevelScene(style);
    if (goesOn())
        setupShadowCamera(style);
    if (goesOn())
        loadItemScene();
    if (goesOn())
        loadDebrisSets();
    if (goesOn())
        createMaterials(style);
    // Runs after an aborted build too, but only where a render device exists.
    if (RenderDevice::instance())
        TexturePool::instance()->deletePendingTextures();
    // The game scene supplies the view.
    for (SceneGraph *scene : {m_levelScene, m_itemScene, m_playerScene}) {
        // The scenes are null when the abort came before the first stage.
        if (scene)
            scene->setCamera(nullptr);
    }
}

void Level::loadLevelScene(const Style &style)
{
    m_levelScene = new SceneGraph;
    m_itemScene = new SceneGraph;
    m_playerScene = new SceneGraph;
    // The concrete level may also be a MaterialFactory, which this class is not; the cast finds
    // that side of the object at run time and gives null if there is none.
    readScene(m_levelScene, "level.kmh", dynamic_cast<MaterialFactory *>(this));
    if (!style.clipPlanesFirst && !m_unreadable)
        createCamera();
}

void Level::readScene(SceneGraph *scene, const char *file, MaterialFactory *factory)
{
    // The flag is only ever raised here, so one failed file marks the whole level even if later
    // files load.
    if (!scene->load(file, factory))
        m_unreadable = true;
}

bool Level::goesOn() const
{
    return !isAborted() && !m_unreadable;
}

void Level::setupShadowCamera(const Style &style)
{
    // If the node is missing or is no camera, m_shadowCamera stays null and is passed on to the
    // materials that way.
    Node *shadow = m_levelScene->findNode("Shadow Cam");
    if (shadow && shadow->type() == Node::CameraType) {
        static_cast<Camera *>(shadow)->setPerspective(false);
        m_shadowCamera = static_cast<Camera *>(shadow);
    }
    // Other styles already got their controller in loadLevelScene; creating one here as well would
    // lose the first.
    if (!style.clipPlanesFirst)
        return;
    if (Camera *current = m_levelScene->camera()) {
        current->setNear(5.0f);
        current->setFar(200.0f);
    }
    createCamera();
}

void Level::createCamera()
{
    m_camera = new CameraController(m_levelScene->findNode("Camera001"), m_levelScene->findNode("Upper"),
                                    m_levelScene->findNode("Lower"));
}

void Level::loadItemScene()
{
    // All four files are read into the same graph, so the materials can be set up on one scene.
    for (const char *file : ItemFiles)
        readScene(m_itemScene, file, nullptr);
}

void Level::loadDebrisSets()
{
    // Has to exist before the sets are built, because buildDebrisSet adds each piece to it.
    m_destructionMaterial = new DestructionMaterial(m_itemScene, "stone-unwrap", "diffuse_level", "specular_level",
                                                    "shadow-cookie", m_shadowCamera);
    for (const char *name : DebrisFiles) {
        if (isAborted())
            return;
        auto *file = new SceneGraph;
        // Unlike a level or item scene, a debris file that fails is skipped without marking the
        // level unreadable, so there can be fewer than four sets.
        if (!file->load(name, nullptr)) {
            delete file;
            continue;
        }
        m_debrisScenes.append(file);
        m_destructionSets.append(buildDebrisSet(file));
    }
}

Node *Level::buildDebrisSet(SceneGraph *file)
{
    // Baking comes first, as the variants below are copied from these nodes.
    for (int i = 0; i < file->childCount(); ++i)
        file->child(i)->bake(DebrisBakeStep);
    // The leading colons are needed: inside this class, plain Dummy is the enumerator of Type. The
    // root has no parent, so no graph deletes the set; that takes deleteTree.
    Node *set = new ::Dummy(nullptr);
    for (int k = 0; k < DebrisVariants; ++k) {
        Node *variant = new ::Dummy(set);
        Matrix turn;
        // The variants differ only in how the texture box is turned: k from 0 to 3 gives -90, 0,
        // 90 and 180 degrees about z.
        turn.makeRotationZ(float(k - 1) * HalfPi);
        for (int i = 0; i < file->childCount(); ++i) {
            Node *source = file->child(i);
            if (source->type() != Node::MeshType)
                continue;
            auto *piece = new Mesh(variant);
            piece->copyFrom(*static_cast<Mesh *>(source));
            piece->update(0.0f);
            // The box is one cell wide, centred in x and y and standing on z = 0.
            piece->applyBoxMapping(Vector(-0.5f, -0.5f, 0.0f), Vector(0.5f, 0.5f, 1.0f), turn);
            piece->setTimeOffset(0.0f);
            if (m_destructionMaterial)
                m_destructionMaterial->addMesh(piece);
        }
    }
    return set;
}

void Level::createMaterials(const Style &style)
{
    auto *itemShadow = new ShadowBillboard(m_itemScene, "shadowdrop-3x3");
    itemShadow->setOffset(0.0f, style.itemShadowOffsetY);
    m_itemShadowMaterial = itemShadow;
    m_blockShadowMaterial = new ShadowBillboard(m_itemScene, "shadow_block");
    m_bombMaterial = new EnvironmentTextureMaterial(m_itemScene, "bomb", "diffuse_level", "diffuse_bomb");
    m_stoneMaterial = new BlockMaterial(m_itemScene, "stone-unwrap", "diffuse_level", style.blockSpecular,
                                        "shadow-cookie", m_shadowCamera, true);
    m_blockMaterial = new BlockMaterial(m_itemScene, "block-unwrap", "diffuse_level", style.blockSpecular,
                                        "shadow-cookie", m_shadowCamera, true);
    m_skullMaterial = new SkullMaterial(m_itemScene, "skull", "diffuse_level", "specular_level", style.skullCookie,
                                        m_shadowCamera);
    // Makes player_1 to player_10 in that order. The invisibility material must follow the loop to
    // keep its place after the colours in the player scene.
    for (int i = 1; i <= PlayerColours; ++i) {
        const QByteArray texture = QString("player_%1").arg(i).toUtf8();
        new PlayerMaterial(m_playerScene, texture.constData(), "diffuse_level", style.playerSpecular, "player-ao");
    }
    new InvisibilityMaterial(m_playerScene);
    // Keyed by type rather than by position, so extraMaterial does not depend on the order of the
    // list.
    for (const ExtraTextures::Texture &texture : ExtraTextures::all())
        m_extraMaterials.insert(texture.type, new ExtraMapping(m_itemScene, texture.name));
}
