/*
 * Keeps the scene in step with the map's items: create copies a template mesh from the item scene,
 * places it on the item's cell and adds it to the materials that draw it, and remove undoes this.
 * Blocks and stones also sit in a grid that tells each one its neighbours. A destroyed stone gives
 * way to debris with a life of its own. The caller drives the animation methods, and has to call
 * adoptLevel before create, since an item created without a scene stays without a node.
 */
#include "game/MapItemViews.h"

#include "engine/scene/Dummy.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/Skull.h"
#include "game/effects/Extra.h"
#include "game/effects/ExtraReveal.h"
#include "game/effects/FuseParticle.h"
#include "game/effects/FuseParticleEmitter.h"
#include "game/levels/Level.h"
#include "server/common/Constants.h"
#include "server/common/ExtraKinds.h"
#include "server/world/ExtraMapItem.h"
#include "server/world/MapItem.h"

#include <algorithm>
#include <cmath>

namespace {
const float HalfPi = 1.5707964f;

// Builds a new matrix from the scale and the old position alone, so earlier scales and turns are
// dropped and calls in every frame do not add up.
Matrix scaleKeepingTranslation(const Matrix &current, float x, float y, float z)
{
    Matrix m;
    m.makeScale(x, y, z);
    m.setTranslation(current.getTranslation());
    return m;
}

// A bomb's breathing scale at the given phase, in place.
Matrix pulsed(const Matrix &current, float phase)
{
    // The shape flattens as it widens: a sine of 1 gives 1.2, 1.2 and 0.7, a sine of -1 gives 0.8,
    // 0.8 and 1.3.
    const float pulse = std::sin(phase);
    return scaleKeepingTranslation(current, 1 + 0.2f * pulse, 1 + 0.2f * pulse, 1 - 0.3f * pulse);
}

// Engine order: the point is scaled, then moved.
Matrix scaledAt(float s, float x, float y)
{
    Matrix scale, move;
    scale.makeScale(s, s, s);
    move.makeTranslation(x, y, 0);
    return scale * move;
}
} // namespace

MapItemViews::MapItemViews()
    : m_itemScene(nullptr)
    , m_stoneMaterial(nullptr)
    , m_blockMaterial(nullptr)
    , m_skullMaterial(nullptr)
    , m_destructionMaterial(nullptr)
    , m_bombMaterial(nullptr)
    , m_itemShadowMaterial(nullptr)
    , m_blockShadowMaterial(nullptr)
{
}

MapItemViews::~MapItemViews()
{
    qDeleteAll(m_fuseEmitters);
    qDeleteAll(m_extraReveals);
}

void MapItemViews::adoptLevel(Level *level)
{
    m_itemScene = level->itemScene();
    for (const ExtraKind &kind : ExtraKinds::all())
        m_extraMaterials.insert(kind.type, level->extraMaterial(kind.type));
    // The sets now belong to this object; deleteDestructionSets frees them.
    m_destructionSets = level->takeDestructionSets();
    m_bombMaterial = level->bombMaterial();
    m_itemShadowMaterial = level->itemShadowMaterial();
    m_blockShadowMaterial = level->blockShadowMaterial();
    m_stoneMaterial = level->stoneMaterial();
    m_blockMaterial = level->blockMaterial();
    m_skullMaterial = level->skullMaterial();
    m_destructionMaterial = level->destructionMaterial();
    if (m_destructionMaterial)
        m_destructionMaterial->clearGeometries();
}

void MapItemViews::releaseLevel()
{
    // The groups go with the item scene.
    m_debris.clear();
    m_shakingStones.clear();
    // Debris sets die before their level.
    deleteDestructionSets();
    m_itemScene = nullptr;
    m_extraMaterials.clear();
    m_stoneMaterial = m_blockMaterial = m_skullMaterial = m_destructionMaterial = nullptr;
    m_bombMaterial = m_itemShadowMaterial = m_blockShadowMaterial = nullptr;
}

void MapItemViews::deleteDestructionSets()
{
    for (int i = 0; i < m_destructionSets.count(); ++i)
        Level::deleteTree(m_destructionSets[i]);
    m_destructionSets = Array<Node *>();
}

// Null and known items are ignored, so a second call makes no second node. If the template mesh is
// missing, the item still becomes known, just without a node.
void MapItemViews::create(MapItem *item, float startTime)
{
    if (!item || m_knownItems.contains(item))
        return;
    Node *node = nullptr;
    switch (item->getType()) {
    case MapItem::Block: node = createBlockNode(m_blockMaterial, item->getX(), item->getY(), 0.9f); break;
    case MapItem::Stone: node = createBlockNode(m_stoneMaterial, item->getX(), item->getY(), 0.8f); break;
    case MapItem::Bomb:
        node = createBombNode(item->getX(), item->getY(), startTime);
        if (node)
            m_fuseEmitters.insert(item, new FuseParticleEmitter(node->transformation().getTranslation() + FuseParticle::tipOffset()));
        break;
    case MapItem::Extra:
        // Both methods file their node themselves, skulls in m_skulls and other extras in
        // m_itemNodes, so node stays null here. The split lets animateItems cast each extra it
        // meets to Extra.
        if (static_cast<ExtraMapItem *>(item)->getExtraType() == Constants::ExtraSkull)
            createSkull(item);
        else
            createExtra(item);
        break;
    default: return;
    }
    m_knownItems.insert(item);
    if (node)
        m_itemNodes.insert(item, node);
    // The node must be in m_itemNodes by now, as neighbourMask skips grid items without one.
    if (item->getType() == MapItem::Block || item->getType() == MapItem::Stone) {
        m_grid.set(item->getX(), item->getY(), item);
        updateNeighbourFlags(item->getX(), item->getY());
    }
}

// Rows are negated for the scene and half a unit leads to the cell's middle: cell (2, 3) lands at
// (2.5, -3.5).
Mesh *MapItemViews::createBlockNode(Material *material, int x, int y, float scale)
{
    Node *source = m_itemScene ? m_itemScene->findNode("Block") : nullptr;
    if (!source || source->type() != Node::MeshType)
        return nullptr;
    auto *mesh = new Mesh(*static_cast<Mesh *>(source), m_itemScene);
    mesh->setFrozen(true);
    mesh->setTransformation(scaledAt(scale, float(x) + 0.5f, -(float(y) + 0.5f)));
    if (material)
        material->addMesh(mesh);
    if (m_blockShadowMaterial)
        m_blockShadowMaterial->addMesh(mesh);
    return mesh;
}

Mesh *MapItemViews::createBombNode(int x, int y, float startTime)
{
    Node *source = m_itemScene ? m_itemScene->findNode("lunte") : nullptr;
    if (!source || source->type() != Node::MeshType)
        return nullptr;
    auto *mesh = new Mesh(*static_cast<Mesh *>(source), m_itemScene);
    // animateItems adds this to its clock, so bombs with different start times pulse out of step.
    mesh->setStartTime(startTime);
    mesh->setFrozen(true);
    Matrix place;
    place.makeTranslation(float(x) + 0.4f, -(float(y) + 0.5f), 0);
    mesh->setTransformation(place);
    if (m_bombMaterial)
        m_bombMaterial->addMesh(mesh);
    if (m_itemShadowMaterial)
        m_itemShadowMaterial->addMesh(mesh);
    return mesh;
}

void MapItemViews::createExtra(MapItem *item)
{
    const int kind = static_cast<ExtraMapItem *>(item)->getExtraType();
    // A type the game does not know has no look of its own: no node and no beam.
    if (!ExtraKinds::find(kind))
        return;
    Node *source = m_itemScene ? m_itemScene->findNode("Extra") : nullptr;
    if (source && source->type() == Node::MeshType && static_cast<Mesh *>(source)->geometryCount() > 0) {
        auto *extra = new Extra(kind, static_cast<Mesh *>(source)->geometry(0), float(item->getX()), float(item->getY()));
        if (Material *material = m_extraMaterials.value(kind))
            material->addMesh(extra);
        m_itemNodes.insert(item, extra);
    }
    auto *reveal = new ExtraReveal;
    reveal->setCell(item->getX(), item->getY());
    m_extraReveals.append(reveal);
}

void MapItemViews::createSkull(MapItem *item)
{
    Node *source = m_itemScene ? m_itemScene->findNode("skull") : nullptr;
    if (!source || source->type() != Node::MeshType)
        return;
    auto *skull = new Skull(static_cast<Mesh *>(source), item->getX(), item->getY(), m_itemScene);
    if (m_skullMaterial)
        m_skullMaterial->addMesh(skull);
    m_skulls.insert(item, skull);
}

// Bits run row by row: bit 0 is (x-1, y-1), bit 4 the cell itself, bit 8 (x+1, y+1). A stone whose
// one neighbour is at x+1 gets 16 + 32 = 48. Cells beyond the edge read as null and leave their
// bits clear.
int MapItemViews::neighbourMask(int x, int y) const
{
    int mask = 0;
    int bit = 0;
    for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx, ++bit) {
            MapItem *neighbour = m_grid.at(nx, ny);
            if (neighbour && m_itemNodes.contains(neighbour))
                mask |= 1 << bit;
        }
    }
    return mask;
}

// The changed cell counts in its own mask and in those of the eight around it, so all nine are set
// again. The cast holds because grid items get their nodes from createBlockNode.
void MapItemViews::updateNeighbourFlags(int x, int y)
{
    for (int cy = y - 1; cy <= y + 1; ++cy) {
        for (int cx = x - 1; cx <= x + 1; ++cx) {
            MapItem *item = m_grid.at(cx, cy);
            Node *node = item ? m_itemNodes.value(item) : nullptr;
            if (node)
                static_cast<Mesh *>(node)->setNeighbourFlags(neighbourMask(cx, cy));
        }
    }
}

void MapItemViews::removeFromSceneMaterials(Mesh *mesh)
{
    for (int i = 0; m_itemScene && i < m_itemScene->materialCount(); ++i)
        m_itemScene->material(i)->removeMesh(mesh);
}

// Takes the node out of the tables and materials before deleting it, so that none keeps a pointer
// to a dead mesh. Null passes through, but any other item must still be alive, because its type is
// read.
void MapItemViews::remove(MapItem *item)
{
    if (m_knownItems.contains(item)) {
        m_shakingStones.remove(item);
        if (Node *node = m_itemNodes.value(item)) {
            auto *mesh = static_cast<Mesh *>(node);
            const bool gridItem = item->getType() == MapItem::Block || item->getType() == MapItem::Stone;
            // Must precede updateNeighbourFlags, or the neighbours would still count this item.
            m_itemNodes.remove(item);
            if (gridItem) {
                m_grid.set(item->getX(), item->getY(), nullptr);
                updateNeighbourFlags(item->getX(), item->getY());
            }
            for (Material *m : {m_stoneMaterial, m_blockShadowMaterial, m_blockMaterial, m_bombMaterial,
                                m_itemShadowMaterial}) {
                if (m)
                    m->removeMesh(mesh);
            }
            for (Material *m : std::as_const(m_extraMaterials)) {
                if (m)
                    m->removeMesh(mesh);
            }
            removeFromSceneMaterials(mesh);
            delete mesh;
        } else if (Skull *skull = m_skulls.take(item)) {
            if (m_skullMaterial)
                m_skullMaterial->removeMesh(skull);
            removeFromSceneMaterials(skull);
            delete skull;
        }
        m_knownItems.remove(item);
    }
    // deleteFuseEmitters may have emptied the table already; take then gives null, which delete
    // accepts.
    if (item && item->getType() == MapItem::Bomb)
        delete m_fuseEmitters.take(item);
}

void MapItemViews::removeAll()
{
    // A copy, because remove changes m_knownItems during the loop.
    const QList<MapItem *> items = m_knownItems.values();
    for (MapItem *item : items)
        remove(item);
}

// A bound belongs to the higher set: 2.9 gives 0, 3 gives 1, 5 gives 2 and 8 gives 3.
int MapItemViews::destructionSetFor(float flameCount)
{
    if (flameCount < 3)
        return 0;
    if (flameCount < 5)
        return 1;
    if (flameCount < 8)
        return 2;
    return 3;
}

// createDebris uses the number twice: as child index in the set and as the group's count of
// quarter turns.
int MapItemViews::variantFor(int direction)
{
    switch (direction) {
    case Constants::DirectionUp: return 1;
    case Constants::DirectionDown: return 3;
    case Constants::DirectionLeft: return 2;
    default: return 0;
    }
}

void MapItemViews::destroy(MapItem *item, float flameCount)
{
    if (m_knownItems.contains(item) && item->getType() == MapItem::Stone) {
        if (Dummy *group = createDebris(item->getX(), item->getY(), item->getDestroyDirection(), flameCount))
            m_debris.append(group);
    }
    remove(item);
}

Dummy *MapItemViews::createDebris(int x, int y, int direction, float flameCount)
{
    const int set = destructionSetFor(flameCount);
    if (!m_itemScene || set >= m_destructionSets.count())
        return nullptr;
    const int k = variantFor(direction);
    Node *variant = m_destructionSets[set]->child(k);
    if (!variant)
        return nullptr;
    auto *group = new Dummy(m_itemScene);
    group->setFrozen(true);
    Matrix turn, scale, move;
    turn.makeRotationZ(float(k) * HalfPi);
    scale.makeScale(0.8f, 0.8f, 0.8f);
    move.makeTranslation(float(x) + 0.5f, -(float(y) + 0.5f), 0);
    // The debris turns about its own origin, shrinks to the 0.8 that create gives a stone, then
    // moves to the cell. Moved first, it would swing around the scene's origin.
    group->setTransformation(turn * scale * move);
    for (int i = 0; i < variant->childCount(); ++i) {
        Node *source = variant->child(i);
        if (source->type() != Node::MeshType)
            continue;
        auto *piece = new Mesh(*static_cast<Mesh *>(source), group);
        piece->setFrozen(false);
        piece->setTimeOffset(0);
        if (m_destructionMaterial)
            m_destructionMaterial->addMesh(piece);
    }
    return group;
}

void MapItemViews::deleteDebris(Dummy *group)
{
    // The loop ends because deleting a piece takes it out of its parent.
    while (group->childCount() > 0) {
        auto *piece = static_cast<Mesh *>(group->child(group->childCount() - 1));
        if (m_destructionMaterial)
            m_destructionMaterial->removeMesh(piece);
        removeFromSceneMaterials(piece);
        delete piece;
    }
    delete group;
}

// A new hit overwrites what is left of the last shake and starts again at 1.
void MapItemViews::shake(MapItem *item)
{
    if (m_itemNodes.contains(item))
        m_shakingStones.insert(item, 1.0f);
}

// Writes a bare translation, so the scale is lost; a bomb regains its own at the next
// animateItems.
void MapItemViews::setPosition(MapItem *item, float x, float y, float z)
{
    if (Node *node = m_itemNodes.value(item)) {
        Matrix place;
        place.makeTranslation(x + 0.5f, -(y + 0.5f), z);
        node->setTransformation(place);
    }
}

void MapItemViews::setFieldSize(int width, int height)
{
    m_grid.resize(width, height);
}

void MapItemViews::clearGrid()
{
    m_grid.clear();
}

void MapItemViews::deleteFuseEmitters()
{
    qDeleteAll(m_fuseEmitters);
    m_fuseEmitters.clear();
    // The emitters mark their sparks dying; these go at once.
    FuseParticle::clear();
}

void MapItemViews::animateItems(float t)
{
    for (auto it = m_itemNodes.constBegin(); it != m_itemNodes.constEnd(); ++it) {
        if (it.key()->getType() == MapItem::Extra)
            static_cast<Extra *>(it.value())->update(t);
        if (it.key()->getType() != MapItem::Bomb)
            continue;
        auto *mesh = static_cast<Mesh *>(it.value());
        // In radians, so a full pulse takes about 63 units of t.
        const float phase = mesh->startTime() + t * 0.1f;
        mesh->setTransformation(pulsed(mesh->transformation(), phase));
        // The sparks run slightly ahead of the pulse.
        if (FuseParticleEmitter *emitter = m_fuseEmitters.value(it.key()))
            emitter->setPosition(pulsed(mesh->transformation(), phase + 0.1f).transform(FuseParticle::tipOffset()));
    }
}

void MapItemViews::animateDebris(float dt)
{
    // Backwards, so removeAt does not shift groups still to come. The pieces of a group start at 0
    // and advance alike, so they pass DebrisEnd together, after a little over 133 units of dt.
    for (int g = m_debris.size() - 1; g >= 0; --g) {
        Dummy *group = m_debris[g];
        bool finished = false;
        for (int i = 0; i < group->childCount(); ++i) {
            Node *piece = group->child(i);
            piece->setTimeOffset(piece->timeOffset() + dt * 30.0f);
            finished = finished || piece->timeOffset() > DebrisEnd;
        }
        if (finished) {
            m_debris.removeAt(g);
            deleteDebris(group);
        }
    }
}

void MapItemViews::animateSkulls(float t)
{
    for (Skull *skull : std::as_const(m_skulls))
        skull->follow(t * 0.016f);
}

// Each value is the strength left, from 1 down to 0, and its square shrinks the swing as it fades.
// At both ends the sums give 0.8 on all three axes, the size create gives a stone, so a shake
// starts and stops without a jump.
void MapItemViews::advanceShakes(float d)
{
    for (auto it = m_shakingStones.begin(); it != m_shakingStones.end();) {
        const float r = std::max(0.0f, it.value() - d);
        Node *node = m_itemNodes.value(it.key());
        if (node) {
            const float s = r * r, u = 1.0f - r;
            node->setTransformation(scaleKeepingTranslation(node->transformation(),
                                                            0.8f + 0.1f * s * std::sin(14 * u),
                                                            0.8f - 0.1f * s * std::sin(12 * u),
                                                            0.6f + 0.2f * s * std::cos(16 * u) + 0.2f * (1 - s)));
        }
        // A shake that reached 0 is dropped after its resting scale was written above; erase
        // returns the next entry.
        if (r > 0 && node) {
            it.value() = r;
            ++it;
        } else {
            it = m_shakingStones.erase(it);
        }
    }
}

void MapItemViews::renderReveals(float dt)
{
    // Finished reveals go before drawing, so one that ends during render stays in the list until
    // the next call.
    for (int i = m_extraReveals.size() - 1; i >= 0; --i) {
        if (m_extraReveals[i]->isFinished())
            delete m_extraReveals.takeAt(i);
    }
    for (ExtraReveal *reveal : std::as_const(m_extraReveals))
        reveal->render(dt);
}
