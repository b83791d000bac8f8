#pragma once

#include "engine/core/Array.h"
#include "game/Map2d.h"

#include <QList>
#include <QMap>
#include <QSet>

class Dummy;
class ExtraReveal;
class FuseParticleEmitter;
class Level;
class MapItem;
class Material;
class Mesh;
class Node;
class SceneGraph;
class Skull;

// The scene nodes of the map items (blocks, stones, bombs, extras, skulls), the
// debris of destroyed stones and the shakes of hit ones. The nodes live in the
// item scene of the level it was given; the level stays its owner's.
class MapItemViews
{
public:
    // Past this offset a stone's debris is gone.
    static constexpr float DebrisEnd = 4000.0f;

    MapItemViews();
    ~MapItemViews();
    MapItemViews(const MapItemViews &) = delete;
    MapItemViews &operator=(const MapItemViews &) = delete;

    // Takes the level's item scene, materials and debris sets into use.
    void adoptLevel(Level *level);
    // Lets go of all of the level before it is deleted; call removeAll first.
    void releaseLevel();

    // A bomb's pulse starts at startTime.
    void create(MapItem *item, float startTime);
    void remove(MapItem *item);
    void destroy(MapItem *item, float flameCount);
    void removeAll();
    void shake(MapItem *item);
    void setPosition(MapItem *item, float x, float y, float z);
    void setFieldSize(int width, int height);
    void clearGrid();
    void deleteFuseEmitters();

    void animateItems(float t);
    void animateDebris(float dt);
    void animateSkulls(float t);
    void advanceShakes(float d);
    void renderReveals(float dt);

    Node *itemNode(MapItem *item) const { return m_itemNodes.value(item); }
    Skull *skull(MapItem *item) const { return m_skulls.value(item); }
    bool isKnown(MapItem *item) const { return m_knownItems.contains(item); }
    int knownItemCount() const { return int(m_knownItems.size()); }
    QList<MapItem *> knownItems() const { return m_knownItems.values(); }
    const QList<Dummy *> &debris() const { return m_debris; }
    FuseParticleEmitter *fuseEmitter(MapItem *item) const { return m_fuseEmitters.value(item); }
    int fuseEmitterCount() const { return int(m_fuseEmitters.size()); }
    const QList<ExtraReveal *> &extraReveals() const { return m_extraReveals; }
    const Map2d<MapItem> &grid() const { return m_grid; }
    float shakeOf(MapItem *item) const { return m_shakingStones.value(item, 0.0f); }
    bool isShaking(MapItem *item) const { return m_shakingStones.contains(item); }
    // Mask of a cell's 3 x 3 neighbourhood holding grid items with nodes.
    int neighbourMask(int x, int y) const;
    // Debris set by flame count and variant by flame direction.
    static int destructionSetFor(float flameCount);
    static int variantFor(int direction);

private:
    Mesh *createBlockNode(Material *material, int x, int y, float scale);
    Mesh *createBombNode(int x, int y, float startTime);
    void createSkull(MapItem *item);
    void createExtra(MapItem *item);
    void updateNeighbourFlags(int x, int y);
    Dummy *createDebris(int x, int y, int direction, float flameCount);
    void deleteDebris(Dummy *group);
    void removeFromSceneMaterials(Mesh *mesh);
    void deleteDestructionSets();

    SceneGraph *m_itemScene;
    Array<Node *> m_destructionSets;
    QSet<MapItem *> m_knownItems;
    QMap<MapItem *, Node *> m_itemNodes;
    QMap<MapItem *, Skull *> m_skulls;
    QMap<int, Material *> m_extraMaterials;
    QMap<MapItem *, float> m_shakingStones;
    QMap<MapItem *, FuseParticleEmitter *> m_fuseEmitters;
    QList<ExtraReveal *> m_extraReveals;
    QList<Dummy *> m_debris;
    Map2d<MapItem> m_grid;
    Material *m_stoneMaterial;
    Material *m_blockMaterial;
    Material *m_skullMaterial;
    Material *m_destructionMaterial;
    Material *m_bombMaterial;
    Material *m_itemShadowMaterial;
    Material *m_blockShadowMaterial;
};
