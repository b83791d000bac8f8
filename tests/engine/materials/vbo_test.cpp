/*
 * Checks the vertex and index buffers made from scene geometry by reading them back from a
 * RecordingDevice, which keeps buffer bytes, textures and programs in memory under their handles.
 * A test adds a numbered geometry to the fixture's mesh, wraps it in a GeometryVbo or a bomb or
 * sphere variant, calls initialize() and looks the resulting handles up in the device's maps.
 * initialize() has to come before those lookups, because a fresh object has handle 0. The test of
 * the bomb parts compares model matrices alone and needs no device.
 */
#include "MaterialFixtures.h"
#include "RecordingDevice.h"

#include "engine/materials/BombFuzeGeometryVbo.h"
#include "engine/materials/BombSocketGeometryVbo.h"
#include "engine/materials/SphereGeometryVbo.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>

using namespace MaterialFixtures;

namespace {

struct GeometryVboTest : testing::Test
{
    // Declared first, so it is constructed before the graph and destroyed after it. Constructing
    // it registers it as the RenderDevice instance, which is why no test passes it to a
    // GeometryVbo.
    RecordingDevice device;
    SceneGraph graph;
    Mesh *mesh = new Mesh(&graph);
};

// A vertex takes 52 bytes and an index 2, so 100 vertices give 5200 bytes and 60 indices give 120.
TEST_F(GeometryVboTest, HundredVerticesAndSixtyIndicesGive5200And120Bytes)
{
    GeometryVbo vbo(addGeometry(mesh, numbered(100, 60)));
    EXPECT_EQ(vbo.vertexBuffer(), 0);
    vbo.initialize();
    EXPECT_EQ(device.buffers.at(vbo.vertexBuffer()).bytes.size(), 5200u);
    EXPECT_EQ(device.buffers.at(vbo.indexBuffer()).bytes.size(), 120u);
    EXPECT_FALSE(device.buffers.at(vbo.vertexBuffer()).dynamic);
    EXPECT_TRUE(device.buffers.at(vbo.indexBuffer()).index);
    EXPECT_EQ(vbo.indexCount(), 60);
}

TEST_F(GeometryVboTest, VerticesHoldPositionNormalAndUVWithAZeroThirdComponent)
{
    GeometryVbo vbo(addGeometry(mesh, numbered(3, 3)));
    vbo.initialize();
    const std::vector<unsigned char> &bytes = device.buffers.at(vbo.vertexBuffer()).bytes;
    ASSERT_EQ(bytes.size(), 3u * 52);
    for (int v = 0; v < 3; ++v) {
        // 13 floats fill the 52-byte stride. For v = 2 the first nine are 2, 2.25, 2.5, then -2,
        // 1, 0.5, then 0.25, 0.75, 0.
        float f[13];
        std::memcpy(f, &bytes[size_t(v) * 52], 52);
        const float expected[9] = {float(v), v + 0.25f, v + 0.5f, float(-v), 1, 0.5f, v / 8.0f, 1 - v / 8.0f, 0};
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(f[k], expected[k]) << v << " " << k;
        // The 16 bytes behind are not written: the device's buffer starts zeroed.
        for (int k = 9; k < 13; ++k)
            EXPECT_EQ(f[k], 0.0f);
    }
    EXPECT_EQ(shortsOf(device.buffers.at(vbo.indexBuffer()).bytes), (std::vector<unsigned short>{0, 1, 2}));
}

TEST_F(GeometryVboTest, TrianglesPastTheVerticesAndAMissingChannelAreHandled)
{
    Shape shape = numbered(3, 3);
    // The second triangle names vertex 3 while only 0 to 2 exist. It is dropped whole, which
    // leaves 3 indices, or 6 bytes.
    shape.faces = {0, 1, 2, 1, 2, 3};
    shape.uvs.clear();
    GeometryVbo vbo(addGeometry(mesh, shape));
    vbo.initialize();
    EXPECT_EQ(vbo.indexCount(), 3);
    EXPECT_EQ(device.buffers.at(vbo.indexBuffer()).bytes.size(), 6u);
    float uv[2];
    // Skips vertex 0 (52 bytes) and the position and normal of vertex 1 (24 bytes). With its
    // channel that vertex would hold 0.125 and 0.875, so zeros show that none was read.
    std::memcpy(uv, &device.buffers.at(vbo.vertexBuffer()).bytes[52 + 24], 8);
    EXPECT_EQ(uv[0], 0.0f);
    EXPECT_EQ(uv[1], 0.0f);
}

TEST_F(GeometryVboTest, PartsFetchTheirTexturesAndPrograms)
{
    struct Case
    {
        GeometryVbo *vbo;
        const char *vertexFile;
        // Functions, not values: the table is filled before initialize() runs in the loop, and the
        // program and texture are asked for after it.
        std::function<int()> program;
        std::function<unsigned()> texture;
    };
    Geometry *g = addGeometry(mesh, numbered(3, 3));
    SphereGeometryVbo sphere(g);
    BombSocketGeometryVbo socket(g);
    BombFuzeGeometryVbo fuze(g);
    const Case cases[] = {
        {&sphere, "simplelight-vert.glsl", [&] { return sphere.program(); }, [&] { return sphere.texture().id(); }},
        {&socket, "socketlight-vert.glsl", [&] { return socket.program(); }, [&] { return socket.texture().id(); }},
        {&fuze, "socketlight-vert.glsl", [&] { return fuze.program(); }, [&] { return fuze.texture().id(); }}};
    for (const Case &c : cases) {
        c.vbo->initialize();
        ASSERT_NE(c.program(), 0);
        EXPECT_EQ(device.programs.at(c.program()).vertexFile, c.vertexFile);
        ASSERT_NE(c.texture(), 0u);
        EXPECT_EQ(device.textures.at(int(c.texture())).flags, 3);
    }
    EXPECT_GE(socket.fresnelLocation(), 0);
    EXPECT_EQ(socket.fresnelFactor().u, 1.3f);
    EXPECT_EQ(socket.fresnelFactor().v, 8.0f);
    EXPECT_EQ(fuze.fresnelFactor().u, 1.02f);
    EXPECT_EQ(fuze.fresnelFactor().v, 3.0f);
    EXPECT_EQ(device.currentProgram(), 0);
}

TEST(BombParts, TheSocketTurnsAboutItsAxisAndStartsWhereTheFuzeIs)
{
    const Matrix start = BombSocketGeometryVbo::modelTransformAt(0);
    // A null geometry is enough here, since the part is never initialized and only its transform
    // is read.
    BombFuzeGeometryVbo fuze(nullptr);
    const Matrix fixed = fuze.modelTransform();
    for (int k = 0; k < 16; ++k)
        EXPECT_FLOAT_EQ(start.m[k], fixed.m[k]) << k;
    // Ten seconds later the first turn is 1.745 radians about y.
    Matrix turn;
    // 1.745 radians is about 100 degrees.
    turn.makeRotationY(1.745f);
    const Matrix later = BombSocketGeometryVbo::modelTransformAt(10);
    const Matrix expected = turn * fixed;
    for (int k = 0; k < 16; ++k)
        EXPECT_NEAR(later.m[k], expected.m[k], 1e-5f) << k;
    EXPECT_GT(std::fabs(later.m[0] - start.m[0]), 0.1f);
}

} // namespace
