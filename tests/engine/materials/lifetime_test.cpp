/*
 * Checks that materials forget a mesh's geometries when the mesh is deleted, whether these are
 * uploaded or still pending and whichever graph the material belongs to, and that a deleted
 * material is no longer told. The fixture gives the same two meshes to three materials in two
 * graphs, and the tests then delete in different orders and count what is left.
 */
#include "MaterialFixtures.h"
#include "RecordingDevice.h"

#include "engine/materials/ShadowBillboard.h"
#include "engine/materials/TextureMaterial.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

using namespace MaterialFixtures;

namespace {

// A figure's mesh lives in one graph and is drawn by materials of two.
struct TwoGraphs : testing::Test
{
    // Declared first, so it is destroyed last and still exists while the graphs are torn down.
    RecordingDevice device;
    SceneGraph level;
    SceneGraph figures;
    TextureMaterial *levelMaterial = new TextureMaterial(&level);
    ShadowBillboard *levelShadows = new ShadowBillboard(&level, nullptr);
    TextureMaterial *figureMaterial = new TextureMaterial(&figures);
    Mesh *mesh = new Mesh(&figures);
    Mesh *other = new Mesh(&figures);

    void SetUp() override
    {
        // Two geometries against one: a material starts with three entries, and a count of 1 shows
        // that both of mesh's are gone.
        addGeometry(mesh, numbered(3, 3));
        addGeometry(mesh, numbered(4, 3));
        addGeometry(other, numbered(3, 3));
        for (Material *m : std::initializer_list<Material *>{levelMaterial, levelShadows, figureMaterial}) {
            m->addMesh(mesh);
            m->addMesh(other);
        }
    }
    void uploadAll()
    {
        // The qualified call bypasses the derived bind() and runs the base part, which uploads
        // what is pending.
        for (Material *m : std::initializer_list<Material *>{levelMaterial, levelShadows, figureMaterial})
            m->Material::bind();
    }
};

TEST_F(TwoGraphs, ADeletedMeshLeavesNoMaterialHoldingItsGeometries)
{
    uploadAll();
    Geometry *kept = other->geometry(0);
    figures.removeNode(mesh);
    delete mesh;
    EXPECT_EQ(levelMaterial->bufferCount(), 1);
    EXPECT_EQ(levelMaterial->geometry(0), kept);
    EXPECT_EQ(figureMaterial->bufferCount(), 1);
    EXPECT_EQ(levelShadows->recordCount(), 1);
    EXPECT_EQ(levelShadows->writeQuads(), 1);
    uploadAll();
    EXPECT_EQ(levelMaterial->bufferCount(), 1);
}

TEST_F(TwoGraphs, AMeshDeletedBeforeItsUploadIsDroppedFromThePending)
{
    figures.removeNode(mesh);
    delete mesh;
    // Nothing has been bound yet, so the entry left is other's geometry in the pending list.
    EXPECT_EQ(levelMaterial->pendingGeometryCount(), 1);
    uploadAll();
    EXPECT_EQ(levelMaterial->bufferCount(), 1);
    EXPECT_EQ(levelShadows->recordCount(), 1);
}

TEST_F(TwoGraphs, AMaterialDeletedFirstIsNotToldLater)
{
    TextureMaterial *loose = new TextureMaterial(nullptr);
    loose->addMesh(mesh);
    loose->Material::bind();
    delete loose;
    // ASan sees any call into the deleted material here.
    delete mesh;
    // Only the loose material was bound before, so this one has no buffers yet. Its upload then
    // finds other's geometry alone.
    EXPECT_EQ(figureMaterial->bufferCount(), 0);
    uploadAll();
    EXPECT_EQ(figureMaterial->bufferCount(), 1);
}

} // namespace
