#pragma once

// GL test support of the materials, CMake target engine_materials_gl_support:
// a small arena written as a scene file at test time, completed in code the
// way the level code completes its scenes, and drawn by a drawable.

#include "engine/render/Drawable.h"
#include "engine/scene/MaterialFactory.h"
#include "engine/scene/SceneGraph.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

class BlockMaterial;
class Camera;
class ExtraMapping;
class Mesh;
class ShadedMaterial;
class ShadowBillboard;

// The scene-file types of the arena: texture, environment, displacement.
class ArenaMaterialFactory : public MaterialFactory
{
public:
    Material *createMaterial(SceneGraph *graph, int materialType) override;
};

// A 9 x 5 field seen from straight above: cell (column, row) covers x column to
// column + 1 and y -(row + 1) to -row, so the field's top-left corner is the
// world origin and the picture's top-left. The floor's checker has a red
// top-left texel. Blocks sit in row 1 at columns 1 (no neighbours), 3 (a back
// neighbour) and 5 (a front neighbour), a stone with every neighbour at column
// 7; a blob shadow at (2, 3), white round its ink, a quad of a missing image at (5, 3), an
// environment sphere at (7, 3) and a rippling quad at (8, 0).
class MiniArena
{
public:
    static constexpr int Columns = 9;
    static constexpr int Rows = 5;

    MiniArena();
    ~MiniArena();

    // Writes the scene file and its checker, loads them and adds the code-made
    // materials and meshes; false when the file cannot be loaded.
    bool build();

    SceneGraph &graph() { return m_graph; }
    // Every GLSL material of the arena, from the file and from code.
    std::vector<ShadedMaterial *> materials();
    Mesh *blobObject() const { return m_blobObject; }
    ShadowBillboard *blobShadows() const { return m_shadows; }
    Mesh *block(int index) const { return m_blocks[size_t(index)]; }
    Mesh *source(const char *name);
    Camera *shadowCamera() const { return m_shadowCamera; }

    static float cellX(float column) { return column + 0.5f; }
    static float cellY(float row) { return -(row + 0.5f); }

private:
    bool writeScene(const QString &path);
    bool writeChecker(const QString &path);
    bool writeBlob(const QString &path);
    void addBlocks();
    Mesh *place(Mesh *source, float x, float y, float z, int flags);

    QTemporaryDir m_dir;
    SceneGraph m_graph;
    ArenaMaterialFactory m_factory;
    Camera *m_shadowCamera;
    BlockMaterial *m_blockMaterial;
    BlockMaterial *m_stoneMaterial;
    ShadowBillboard *m_shadows;
    ExtraMapping *m_extra;
    std::vector<Mesh *> m_blocks;
    Mesh *m_blobObject;
};

// Draws a graph every frame at the frame clock, then a hook (the logo parts).
class SceneDrawable : public Drawable
{
public:
    SceneDrawable(RenderDevice *device, SceneGraph *graph);

    void initialize() override;
    void paint() override;
    void animate(float t) override { m_time = t; }

    std::function<void()> onInitialize;
    std::function<void()> afterRender;

private:
    SceneGraph *m_graph;
    float m_time;
};
