#pragma once

#include "engine/core/Array.h"
#include "engine/core/Matrix.h"

#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QString>

class Camera;
class CameraController;
class Material;
class MaterialFactory;
class Node;
class PlayerInfo;
class SceneGraph;

// The arena of a game: the level scene with its cameras, the item scene with the
// block, bomb, extra and skull meshes and their materials, the player scene with
// the ten colour materials, and the debris sets of destroyed stones. Built on the
// loader thread, then handed to the game scene, which uses it on the GUI thread.
class Level
{
public:
    enum Type { Castle = 0, Mansion = 1, Space = 2, Dummy = 3 };
    // Debris pieces are baked at this step.
    static constexpr float DebrisBakeStep = 160.0f;
    static constexpr int DebrisVariants = 4;
    // The player scene holds one material per colour, then the invisibility material.
    static constexpr int PlayerColours = 10;

    explicit Level(int type);
    virtual ~Level();
    Level(const Level &) = delete;
    Level &operator=(const Level &) = delete;

    virtual void initialize();
    virtual void drawEffects();
    virtual void drawBackground();
    virtual void update(float dt);
    virtual void reset();
    virtual void buildScene();

    static QString levelName(int type);
    static QString levelTitle(int type);
    QString levelId() const { return levelName(m_type); }
    int type() const { return m_type; }

    // Builds the scenes with the level directory searched first (loader thread).
    void load();
    void abort();
    bool isAborted() const;
    // A level or item scene could not be read: the level cannot be played.
    bool isUnreadable() const { return m_unreadable; }

    void setupCamera(float width, float height, float dt);
    void clearCameraTargets();
    void addCameraTarget(PlayerInfo *player);
    bool hasNoCameraTargets() const;
    void stepCamera();
    Matrix viewMatrix(float time);
    CameraController *camera() const { return m_camera; }

    SceneGraph *itemScene() const { return m_itemScene; }
    SceneGraph *levelScene() const { return m_levelScene; }
    SceneGraph *playerScene() const { return m_playerScene; }
    const Array<Node *> &destructionSets() const { return m_destructionSets; }
    // The game scene takes the debris sets over and deletes them before the level.
    Array<Node *> takeDestructionSets();

    Material *stoneMaterial() const { return m_stoneMaterial; }
    Material *blockMaterial() const { return m_blockMaterial; }
    Material *skullMaterial() const { return m_skullMaterial; }
    Material *destructionMaterial() const { return m_destructionMaterial; }
    Material *bombMaterial() const { return m_bombMaterial; }
    Material *itemShadowMaterial() const { return m_itemShadowMaterial; }
    Material *blockShadowMaterial() const { return m_blockShadowMaterial; }
    // The overlay of that Constants::ExtraType, null for no kind of extra.
    Material *extraMaterial(int type) const { return m_extraMaterials.value(type); }

    // Deletes a node tree that belongs to no graph.
    static void deleteTree(Node *node);

protected:
    // What tells the three levels' scenes apart besides their own blocks.
    struct Style
    {
        const char *blockSpecular;
        // Null: the skulls go unshadowed.
        const char *skullCookie;
        const char *playerSpecular;
        // The mansion sets its camera's clip planes before the controller exists.
        bool clipPlanesFirst;
        // Moves the blob shadows under the items, in cells.
        float itemShadowOffsetY;
    };

    // The common build, each block only while the level is not aborted.
    void buildLevel(const Style &style);

    SceneGraph *m_itemScene;
    SceneGraph *m_levelScene;
    SceneGraph *m_playerScene;
    Material *m_itemShadowMaterial;

private:
    void loadLevelScene(const Style &style);
    void readScene(SceneGraph *scene, const char *file, MaterialFactory *factory);
    // Not aborted, and every scene so far read.
    bool goesOn() const;
    void setupShadowCamera(const Style &style);
    void loadItemScene();
    void loadDebrisSets();
    Node *buildDebrisSet(SceneGraph *file);
    void createMaterials(const Style &style);
    void createCamera();

    mutable QReadWriteLock m_lock;
    bool m_aborted;
    // Set while the loader thread builds.
    bool m_unreadable;
    int m_type;
    CameraController *m_camera;
    Camera *m_shadowCamera;
    Array<Node *> m_destructionSets;
    QList<SceneGraph *> m_debrisScenes;
    Material *m_stoneMaterial;
    Material *m_blockMaterial;
    Material *m_skullMaterial;
    Material *m_destructionMaterial;
    QMap<int, Material *> m_extraMaterials;
    Material *m_bombMaterial;
    Material *m_blockShadowMaterial;
};
