/*
 * Tests how a skinned figure is split into clusters of at most eight bones, how these reach the
 * vertex and index buffers, and what the materials expose. The helpers build geometries whose
 * vertex v carries its own number in position, normal and texture coordinate, so a value read back
 * tells which vertex it came from. Clustering runs ClusterBuilder alone, while SkinnedUpload sends
 * geometries through a material's bind into a RecordingDevice and reads the bytes. Uploaded
 * clusters are shared by the whole class, so that fixture releases them around each test.
 */
#include "MaterialFixtures.h"
#include "MemoryStream.h"
#include "tests/common/MessageCapture.h"
#include "RecordingDevice.h"

#include "engine/materials/ClusterBuilder.h"
#include "engine/materials/InvisibilityMaterial.h"
#include "engine/materials/PlayerMaterial.h"
#include "engine/scene/BoundedChunk.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

using namespace MaterialFixtures;

namespace {

using Influences = std::vector<std::vector<std::pair<int, float>>>;

// A geometry of numbered vertices whose vertex v is moved by the bones
// (pose slot, weight) of influences[v].
Geometry *skinned(Mesh *mesh, const Influences &influences, const std::vector<unsigned short> &faces)
{
    Shape shape = numbered(int(influences.size()), 0);
    shape.faces = faces;
    Geometry *g = addGeometry(mesh, shape);
    // The map groups weights by slot and is walked in ascending key order, so the geometry's bones
    // come out sorted by slot however the influences were listed. With {{6, 0.75}, {2, 0.25}} on a
    // vertex, bone 2 precedes bone 6 and each gets one weight naming that vertex.
    std::map<int, Bone> bones;
    for (size_t v = 0; v < influences.size(); ++v) {
        for (const auto &influence : influences[v]) {
            Bone &bone = bones[influence.first];
            bone.nodeIndex = influence.first;
            Weight w;
            w.vertex = int(v);
            w.weight = influence.second;
            bone.weights.append(w);
        }
    }
    for (const auto &bone : bones)
        g->bones().append(bone.second);
    return g;
}

// Every vertex on one bone of its own: vertex v on bone v.
Influences oneBoneEach(int n)
{
    Influences influences;
    influences.resize(size_t(n));
    for (int v = 0; v < n; ++v)
        influences[size_t(v)] = {{v, 1.0f}};
    return influences;
}

std::vector<int> values(const Array<int> &a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

std::vector<unsigned short> values(const Array<unsigned short> &a)
{
    return std::vector<unsigned short>(a.data(), a.data() + a.count());
}

struct Clustering : testing::Test
{
    SceneGraph graph;
    Mesh *mesh = new Mesh(&graph);

    // Builds the clusters of g with stdout captured, because the builder prints there; the text
    // goes to printed when a test wants to check it. The fixture keeps ownership of the returned
    // pointers, so a test must not delete them.
    Array<PlayerMaterialBase::Cluster *> cluster(Geometry *g, std::string *printed = nullptr)
    {
        testing::internal::CaptureStdout();
        Array<PlayerMaterialBase::Cluster *> result = ClusterBuilder(g).build();
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        owned.push_back(result);
        return result;
    }
    ~Clustering() override
    {
        for (auto &list : owned)
            for (int i = 0; i < list.count(); ++i)
                delete list[i];
    }
    std::vector<Array<PlayerMaterialBase::Cluster *>> owned;
};

// One row of the table: bones holds pose slots, vertices holds vertex numbers of the geometry, and
// indices holds positions within that cluster's own vertices. Entry i of each list describes
// cluster i.
struct ClusterCase
{
    const char *what;
    Influences influences;
    std::vector<unsigned short> faces;
    // Per cluster: bones, vertices, local indices.
    std::vector<std::vector<int>> bones;
    std::vector<std::vector<int>> vertices;
    std::vector<std::vector<unsigned short>> indices;
};

TEST_F(Clustering, SplitsTrianglesIntoClustersOfAtMostEightBones)
{
    // Vertex v on bone v; among triangles bringing as few new bones, the later
    // one is taken, so the chain is walked from its end.
    const ClusterCase cases[] = {
        {"one triangle is one cluster equal to the geometry", oneBoneEach(3), {0, 1, 2}, {{0, 1, 2}}, {{0, 1, 2}},
         {{0, 1, 2}}},
        {"seven bones make one cluster with every triangle", oneBoneEach(7), {0, 1, 2, 2, 3, 4, 4, 5, 6},
         {{4, 5, 6, 2, 3, 0, 1}}, {{4, 5, 6, 2, 3, 0, 1}}, {{0, 1, 2, 3, 4, 0, 5, 6, 3}}},
        {"the ninth bone opens a second cluster holding the shared vertex again", oneBoneEach(9),
         {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8},
         {{6, 7, 8, 4, 5, 2, 3}, {0, 1, 2}},
         {{6, 7, 8, 4, 5, 2, 3}, {0, 1, 2}},
         {{0, 1, 2, 3, 4, 0, 5, 6, 3}, {0, 1, 2}}},
        {"three vertices on the same three bones", Influences(3, {{0, 0.5f}, {1, 0.25f}, {2, 0.25f}}), {0, 1, 2},
         {{0, 1, 2}}, {{0, 1, 2}}, {{0, 1, 2}}},
        {"triangles past the vertices are not clustered", oneBoneEach(3), {0, 1, 2, 0, 1, 7}, {{0, 1, 2}},
         {{0, 1, 2}}, {{0, 1, 2}}},
    };
    // In the nine bone row the last triangle opens the cluster with bones 6, 7, 8. Triangle 4 5 6
    // adds two, 2 3 4 adds two more, and 0 1 2 would raise seven to nine, so it starts a second
    // cluster. Triangle 2 3 4 is stored as 5, 6, 3, the places of those vertices in 6 7 8 4 5 2 3.
    for (const ClusterCase &c : cases) {
        SCOPED_TRACE(c.what);
        const Array<PlayerMaterialBase::Cluster *> clusters = cluster(skinned(mesh, c.influences, c.faces));
        ASSERT_EQ(size_t(clusters.count()), c.bones.size());
        for (int i = 0; i < clusters.count(); ++i) {
            EXPECT_EQ(values(clusters[i]->bones), c.bones[size_t(i)]) << i;
            EXPECT_EQ(values(clusters[i]->vertices), c.vertices[size_t(i)]) << i;
            EXPECT_EQ(values(clusters[i]->indices), c.indices[size_t(i)]) << i;
            EXPECT_EQ(clusters[i]->weights.count(), clusters[i]->vertices.count());
        }
    }
}

TEST_F(Clustering, ATriangleNeedingNineBonesIsLeftOutAndTheRestClustered)
{
    // Vertex 0 on bones 0-2, vertex 1 on 3-5, vertex 2 on 6-8: nine in one triangle.
    Influences influences = {{{0, 0.4f}, {1, 0.3f}, {2, 0.3f}}, {{3, 0.4f}, {4, 0.3f}, {5, 0.3f}},
                             {{6, 0.4f}, {7, 0.3f}, {8, 0.3f}}, {{0, 1}}};
    std::string printed;
    const Array<PlayerMaterialBase::Cluster *> clusters =
        cluster(skinned(mesh, influences, {0, 1, 2, 0, 3, 0}), &printed);
    // Only the second triangle survives. Its corners 0, 3, 0 use bones 0 to 2 and become local 0,
    // 1, 0: a repeated corner reuses its vertex, and a triangle with two equal corners is kept.
    ASSERT_EQ(clusters.count(), 1);
    EXPECT_EQ(values(clusters[0]->indices), (std::vector<unsigned short>{0, 1, 0}));
    EXPECT_NE(printed.find("needs 9 bones"), std::string::npos) << printed;
}

TEST_F(Clustering, WeightsFollowTheClustersBonesAndTheLinesArePrinted)
{
    Influences influences = oneBoneEach(9);
    // The extra influence changes the order of growth: 4 5 6 and 6 7 8 now need four bones each,
    // so 2 3 4, the later of the two needing three, starts the cluster. Then 4 5 6 adds bones 5
    // and 6, 6 7 8 adds 7 and 8, and 0 1 2 no longer fits.
    influences[6] = {{6, 0.75f}, {2, 0.25f}};
    std::string printed;
    const Array<PlayerMaterialBase::Cluster *> clusters =
        cluster(skinned(mesh, influences, {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8}), &printed);
    ASSERT_EQ(clusters.count(), 2);
    EXPECT_EQ(printed, "cluster 0:  3 tris   7 bones \n cluster 0: \ncluster 1: \n");
    // Vertex 6 is fifth in the first cluster, whose bones start 2, 3, 4, 5, 6.
    const PlayerMaterialBase::Cluster &first = *clusters[0];
    EXPECT_EQ(values(first.bones), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(first.vertices[4], 6);
    // A weight sits at its bone's place within the cluster, not at the slot number: bone 2 is at
    // place 0 and bone 6 at place 4.
    const std::array<float, 8> expected = {0.25f, 0, 0, 0, 0.75f, 0, 0, 0};
    EXPECT_EQ(first.weights[4], expected);
    // The shared vertex 2 weighs 1 on bone 2 in both clusters.
    EXPECT_EQ(values(clusters[1]->bones), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(first.weights[0][0], 1.0f);
    EXPECT_EQ(clusters[1]->weights[2][2], 1.0f);
}

TEST_F(Clustering, APaletteFillsTheClustersBonesThenIdentities)
{
    Pose pose(nullptr, 4);
    // Slot s moves by s + 1 along x, so a palette matrix reveals its slot: bones 2, 0, 3 must give
    // 3, 1, 4.
    for (int slot = 0; slot < 4; ++slot) {
        Matrix m;
        m.makeTranslation(float(slot + 1), 0, 0);
        pose.node(slot)->setTransformation(m);
    }
    mesh->setPose(&pose);
    PlayerMaterialBase::Cluster c;
    for (int bone : {2, 0, 3})
        c.bones.append(bone);
    const auto palette = PlayerMaterialBase::palette(c, mesh);
    EXPECT_EQ(palette[0].getTranslation().x, 3.0f);
    EXPECT_EQ(palette[1].getTranslation().x, 1.0f);
    EXPECT_EQ(palette[2].getTranslation().x, 4.0f);
    const Matrix identity;
    for (int k = 3; k < 8; ++k)
        EXPECT_EQ(std::memcmp(palette[size_t(k)].m, identity.m, sizeof(identity.m)), 0) << k;
    // A slot the pose lacks gets the identity too.
    c.bones.append(9);
    EXPECT_EQ(std::memcmp(PlayerMaterialBase::palette(c, mesh)[3].m, identity.m, sizeof(identity.m)), 0);
    // The pose is a local that dies with this test body while the mesh lives on in the fixture, so
    // the mesh must let go of it first.
    mesh->setPose(nullptr);
}

struct SkinnedUpload : testing::Test
{
    RecordingDevice device;
    SceneGraph graph;
    Mesh *mesh = new Mesh(&graph);
    PlayerMaterial *material = new PlayerMaterial(&graph, nullptr, nullptr, nullptr, nullptr);

    // This runs after the members are built, and the destructor's release runs before they go, so
    // the device exists for both. Clusters left by an earlier test would otherwise decide which
    // figure this one may upload.
    SkinnedUpload() { PlayerMaterialBase::releaseClusters(); }
    ~SkinnedUpload() override { PlayerMaterialBase::releaseClusters(); }
};

TEST_F(SkinnedUpload, WritesEachClustersVerticesWithTheirWeightsAndOffsetIndices)
{
    Influences influences = oneBoneEach(9);
    influences[6] = {{6, 0.75f}, {2, 0.25f}};
    Geometry *g = skinned(mesh, influences, {0, 1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8});
    material->addGeometry(g);
    testing::internal::CaptureStdout();
    // The qualified name skips virtual dispatch and runs the base class's bind, which uploads the
    // geometries added so far. Stdout is captured because uploading builds the clusters.
    material->Material::bind();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(material->bufferCount(), 1);
    const Material::GpuBuffers *record = material->buffer(0).buffers;
    const std::vector<unsigned char> &bytes = device.buffers.at(record->vertexBuffer).bytes;
    // A vertex takes 64 bytes: position, normal and texture coordinate as eight floats, then eight
    // weights. Seven and three vertices give 640 bytes.
    ASSERT_EQ(bytes.size(), size_t(7 + 3) * 64);
    // Clusters (2 3 4 5 6 7 8) and (0 1 2): vertex 2 is stored at 0 and at 9.
    for (int at : {0, 9}) {
        float f[8];
        std::memcpy(f, &bytes[size_t(at) * 64], 32);
        EXPECT_EQ(f[0], 2.0f);
        EXPECT_EQ(f[3], -2.0f);
        EXPECT_EQ(f[6], 2 / 8.0f);
    }
    const auto weights = [&](int at) {
        std::array<float, 8> w;
        std::memcpy(w.data(), &bytes[size_t(at) * 64 + 32], 32);
        return w;
    };
    // Weights 0-3 from byte 32, 4-7 from byte 48.
    EXPECT_EQ(weights(4), (std::array<float, 8>{0.25f, 0, 0, 0, 0.75f, 0, 0, 0}));
    EXPECT_EQ(weights(0), (std::array<float, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(weights(9), (std::array<float, 8>{0, 0, 1, 0, 0, 0, 0, 0}));
    // The second cluster's local indices 0, 1, 2 are raised by the seven vertices stored before
    // it, giving 7, 8, 9.
    EXPECT_EQ(shortsOf(device.buffers.at(record->indexBuffer).bytes),
              (std::vector<unsigned short>{0, 1, 2, 2, 3, 4, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(record->indexCount, 12);
}

TEST_F(SkinnedUpload, AnotherFigureModelIsRefusedWithAMessage)
{
    Geometry *figure = skinned(mesh, oneBoneEach(3), {0, 1, 2});
    Mesh *other = new Mesh(&graph);
    Geometry *bigger = skinned(other, oneBoneEach(4), {0, 1, 2, 1, 2, 3});
    // The copy has the figure's three vertices but belongs to another mesh, and is expected to
    // share the figure's buffers. Uploads run last added first, so figure is the model already in
    // place when bigger, with four vertices, and then copy are reached.
    Geometry *copy = new Geometry(*figure);
    other->addGeometry(copy);
    material->addGeometry(copy);
    material->addGeometry(bigger);
    material->addGeometry(figure);
    MessageCapture log;
    testing::internal::CaptureStdout();
    material->Material::bind();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(material->bufferCount(), 2);
    EXPECT_EQ(material->geometry(0), figure);
    EXPECT_EQ(material->geometry(1), copy);
    EXPECT_EQ(material->buffer(0).buffers, material->buffer(1).buffers);
    EXPECT_TRUE(log.contains("PlayerMaterialBase::uploadGeometry: a figure of 4 vertices"));
}

TEST_F(SkinnedUpload, ScreenBoundsWithoutGeometryStayAtTheirStart)
{
    Vector min(1, 1, 1), max(1, 1, 1);
    material->screenBounds(min, max, Matrix());
    // The values passed in are overwritten. With no position to take in, min stays above max in x
    // and y, which marks the range as empty.
    EXPECT_EQ(min.x, 10000.0f);
    EXPECT_EQ(min.y, 10000.0f);
    EXPECT_EQ(min.z, 0.0f);
    EXPECT_EQ(max.x, -10000.0f);
    EXPECT_EQ(max.y, -10000.0f);
}

TEST_F(SkinnedUpload, ScreenBoundsBracketTheSkinnedPositions)
{
    Geometry *g = skinned(mesh, oneBoneEach(3), {0, 1, 2});
    Pose pose(nullptr, 3);
    mesh->setPose(&pose);
    material->addGeometry(g);
    testing::internal::CaptureStdout();
    material->Material::bind();
    testing::internal::GetCapturedStdout();
    Matrix scale;
    scale.makeScale(2, 3, 1);
    Vector min, max;
    // The pose was left as constructed and moves nothing, so only the scale matters: x runs from 0
    // * 2 to 2 * 2, and y from 0.25 * 3 to 2.25 * 3.
    material->screenBounds(min, max, scale);
    // Positions (v, v + 0.25, ...) for v = 0..2, scaled.
    EXPECT_FLOAT_EQ(min.x, 0);
    EXPECT_FLOAT_EQ(max.x, 4);
    EXPECT_FLOAT_EQ(min.y, 0.75f);
    EXPECT_FLOAT_EQ(max.y, 6.75f);
    mesh->setPose(nullptr);
}

TEST_F(SkinnedUpload, ProgramsTexturesAndSlots)
{
    MemoryStream in(materialChunk(0x202, {"no image a", "no image b"}));
    BoundedChunk body(&in);
    material->read(&body);
    InvisibilityMaterial invisible(nullptr);
    material->Material::bind();
    invisible.Material::bind();
    ASSERT_NE(material->program(), 0);
    EXPECT_EQ(device.programs.at(material->program()).vertexFile, "playermaterial-vert.glsl");
    for (const char *name : PlayerMaterial::Names)
        EXPECT_GE(material->location(name), 0) << name;
    ASSERT_NE(invisible.program(), 0);
    EXPECT_EQ(device.programs.at(invisible.program()).fragmentFile, "invisibility-frag.glsl");
    for (const char *name : InvisibilityMaterial::Names)
        EXPECT_GE(invisible.location(name), 0) << name;
    // Slot 0 colour, "diffuse_level", slot 1 specular; nothing for ambient.
    EXPECT_NE(material->texture(0).id(), 0u);
    EXPECT_NE(material->texture(1).id(), 0u);
    EXPECT_NE(material->texture(2).id(), 0u);
    EXPECT_EQ(material->texture(3).id(), 0u);
    EXPECT_NE(invisible.gradient().id(), 0u);
    // Setting a texture from outside replaces place 2, the one filled from slot 1 above.
    material->setTexture(Texture(77));
    EXPECT_EQ(material->texture(2).id(), 77u);
    invisible.setTexture(55);
    EXPECT_EQ(invisible.sceneTexture(), 55);
}

} // namespace
