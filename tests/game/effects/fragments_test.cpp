// The logo bomb's fragments: which meshes take part, their batches, buffers
// and the cycle every fragment runs through.
#include "RecordingDevice.h"

#include "engine/image/Image.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "game/effects/SphereFragmentContainer.h"
#include "game/effects/SphereFragmentGroup.h"
#include "game/effects/SphereFragmentsDrawable.h"
#include "server/common/Random.h"
#include "tools/scenewriter/Writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr float Pi = 3.14159265358979f;

// A triangle (or a fan of the given vertex count) with normals and UV channel 1.
kmh::Geometry piece(int vertices)
{
    kmh::Geometry g;
    g.uvChannels.push_back(kmh::UVChannel{1, {}});
    for (int i = 0; i < vertices; ++i) {
        const float a = 2 * Pi * i / vertices;
        g.positions.push_back(Vector(0.1f * std::cos(a), 0.1f * std::sin(a), 0.0f));
        g.normals.push_back(Vector(0.0f, 0.0f, 1.0f));
        // The u differs from vertex to vertex, so a test can tell which vertex a UV belongs to;
        // vertex 1 has 0.6.
        g.uvChannels[0].uvs.push_back(UV(0.5f + 0.1f * i, 0.25f));
    }
    // The fan starts every triangle at vertex 0, so n vertices give n - 2 faces: one for a
    // triangle, 197 for 199 vertices.
    for (int i = 1; i + 1 < vertices; ++i)
        for (int v : {0, i, i + 1})
            g.faces.push_back(std::uint16_t(v));
    return g;
}

// Puts a piece of type 1 at the given centre. The returned node lets a test turn it or hang a
// child under it before the file is written.
kmh::Node &addPiece(kmh::SceneFile &file, const std::string &name, const Vector &centre, int vertices = 3)
{
    kmh::Node &node = file.addNode(1, name);
    node.positions.push_back(kmh::PositionKey{0, centre});
    node.geometries.push_back(piece(vertices));
    return node;
}

class Fragments : public ::testing::Test
{
protected:
    void SetUp() override { Random::seed(4242); }

    // Sends the scene through a real file, so the tests see what the loader makes of it. Every
    // call writes a new file name. The fixture keeps the graph, so the returned pointer is good
    // until the test ends and must not be deleted.
    SceneGraph *load(const kmh::SceneFile &file)
    {
        const QString path = dir.filePath(QString("scene%1.kmh").arg(++files));
        kmh::Writer writer(file);
        EXPECT_TRUE(writer.writeFile(path.toStdString())) << writer.error();
        auto *graph = new SceneGraph;
        EXPECT_TRUE(graph->load(path.toUtf8().constData(), nullptr));
        graphs.emplace_back(graph);
        return graph;
    }

    // With one colour everywhere, the order value does not depend on where a fragment looks into
    // the picture.
    static Image flatOrder(unsigned colour)
    {
        Image order(4, 4);
        order.fill(colour);
        return order;
    }

    // Members are destroyed in reverse order, so the scenes go first and the device last. A group
    // held by a derived fixture or by a test body is gone before either.
    RecordingDevice device;
    QTemporaryDir dir;
    int files = 0;
    std::vector<std::unique_ptr<SceneGraph>> graphs;
};

TEST_F(Fragments, OnlyActiveSmallMeshesOfTheRootTakePart)
{
    kmh::SceneFile file;
    addPiece(file, "a", Vector(1, 0, 0));
    // 200 vertices are already too many, while 199 below still pass.
    addPiece(file, "big", Vector(0, 1, 0), 200);
    addPiece(file, "b", Vector(0, 0, 1), 199);
    file.addNode(2, "marker");
    addPiece(file, "hidden", Vector(0, -1, 0));
    // The child is a small active mesh as well, but it hangs under "c" and not directly under the
    // root, so it is left out.
    addPiece(file, "c", Vector(-1, 0, 0)).addChild(1, "child").geometries.push_back(piece(3));
    SceneGraph *graph = load(file);
    graph->childByName("hidden")->setActive(false);
    QStringList names;
    for (Mesh *mesh : SphereFragmentContainer::fragmentMeshes(graph))
        names << mesh->name().data();
    EXPECT_EQ(names, QStringList({"a", "b", "c"}));
}

TEST_F(Fragments, SixteenFragmentsMakeOneGroupSeventeenTwo)
{
    // Groups are filled to 16 before the next one starts, so 33 fragments give 16, 16 and 1.
    const struct
    {
        int fragments;
        std::vector<int> groups;
    } cases[] = {{0, {}}, {1, {1}}, {16, {16}}, {17, {16, 1}}, {33, {16, 16, 1}}};
    for (const auto &c : cases) {
        kmh::SceneFile file;
        for (int i = 0; i < c.fragments; ++i)
            addPiece(file, "f" + std::to_string(i), Vector(std::cos(float(i)), std::sin(float(i)), 0.3f));
        // With 240 vertices this mesh is over the limit and adds no fragment, which is why the
        // case of 0 still expects no groups.
        addPiece(file, "inner_sphere", Vector(0, 0, 0), 240);
        SphereFragmentContainer container(load(file));
        std::vector<int> sizes;
        for (const SphereFragmentGroup *group : container.groups())
            sizes.push_back(group->fragmentCount());
        EXPECT_EQ(sizes, c.groups) << c.fragments << " fragments";
    }
}

TEST_F(Fragments, VerticesCarryTheirFragmentNumberFacingAndTangent)
{
    kmh::SceneFile file;
    addPiece(file, "a", Vector(0, 0, 2));
    // Turned a quarter about y: its normal (0, 0, 1) then points along x.
    kmh::Node &turned = addPiece(file, "b", Vector(0, 0, 2));
    turned.rotations[0].rotation = kmh::turn(Vector(0, 1, 0), Pi / 2);
    SceneGraph *graph = load(file);
    SphereFragmentGroup group(SphereFragmentContainer::fragmentMeshes(graph), flatOrder(0xff000000));
    ASSERT_EQ(group.vertexTotal(), 6);
    ASSERT_EQ(group.indexTotal(), 6);
    const auto &vertices = device.buffers.at(group.vertexBuffer()).bytes;
    // Thirteen floats of four bytes: position, normal, UV, fragment number, facing and three
    // floats for unit 1.
    ASSERT_EQ(vertices.size(), 6u * 52);
    float v[6][13];
    std::memcpy(v, vertices.data(), sizeof(v));
    // Vertex 1 of fragment 0: position and normal in the mesh's own coordinates.
    EXPECT_NEAR(v[1][0], 0.1f * std::cos(2 * Pi / 3), 1e-6f);
    EXPECT_NEAR(v[1][1], 0.1f * std::sin(2 * Pi / 3), 1e-6f);
    EXPECT_FLOAT_EQ(v[1][5], 1.0f);
    EXPECT_FLOAT_EQ(v[1][6], 0.6f);
    EXPECT_FLOAT_EQ(v[1][7], 0.25f);
    // The fragment number is the same for all vertices of a mesh: vertices 0 to 2 carry 0 and 3 to
    // 5 carry 1.
    EXPECT_FLOAT_EQ(v[1][8], 0.0f);
    EXPECT_FLOAT_EQ(v[4][8], 1.0f);
    // Facing: the normal turned by the node against the direction to the vertex.
    const Vector p = Vector(v[0][0], v[0][1], 2.0f).normalized();
    EXPECT_NEAR(v[0][9], p.z * p.z, 1e-5f);
    EXPECT_NEAR(v[3][9], 0.0f, 1e-4f) << "a normal across the view direction faces nowhere";
    // Unit 1: minus the normal's y, its x, zero.
    EXPECT_FLOAT_EQ(v[0][10], -0.0f);
    EXPECT_FLOAT_EQ(v[0][11], 0.0f);
    EXPECT_FLOAT_EQ(v[0][12], 0.0f);
    unsigned short indices[6];
    std::memcpy(indices, device.buffers.at(group.indexBuffer()).bytes.data(), sizeof(indices));
    // The second mesh's indices are moved up by the three vertices before it, since both share one
    // buffer.
    EXPECT_EQ(std::vector<unsigned short>(indices, indices + 6), (std::vector<unsigned short>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Fragments, TheOrderPictureSetsThePhase)
{
    kmh::SceneFile file;
    addPiece(file, "a", Vector(0.3f, 0.4f, 0.5f));
    SceneGraph *graph = load(file);
    SphereFragmentGroup group(SphereFragmentContainer::fragmentMeshes(graph), flatOrder(0xff306090));
    // The sum of the three colour channels over 96, alpha left out: (48 + 96 + 144) / 96 = 3.
    EXPECT_FLOAT_EQ(group.orderValue(0), (0x30 + 0x60 + 0x90) / 96.0f);
    EXPECT_GE(group.amplitude(0), 0.0f);
    EXPECT_LT(group.amplitude(0), 1.0f);
    // Only the direction of the centre matters, not its length: (2, 0, 0) counts as (1, 0, 0) and
    // gives u = 0.5 + 1 / (2 x sqrt(2)), about 0.854. Straight back along -z also lands in the
    // middle.
    const struct
    {
        Vector centre;
        float u, v;
    } cases[] = {
        {Vector(0, 0, 3), 0.5f, 0.5f},
        {Vector(2, 0, 0), 0.5f + 0.5f / std::sqrt(2.0f), 0.5f},
        {Vector(0, -1, 0), 0.5f, 0.5f - 0.5f / std::sqrt(2.0f)},
        // No direction: the middle of the picture.
        {Vector(0, 0, 0), 0.5f, 0.5f},
        {Vector(0, 0, -2), 0.5f, 0.5f},
    };
    for (const auto &c : cases) {
        // Starts outside the picture, so a coordinate that is never written fails the check.
        float u = -1, v = -1;
        SphereFragmentGroup::orderCoordinates(c.centre, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-6f);
        EXPECT_NEAR(v, c.v, 1e-6f);
        EXPECT_TRUE(std::isfinite(u) && std::isfinite(v));
    }
}

class FragmentCycle : public Fragments
{
protected:
    void SetUp() override
    {
        Fragments::SetUp();
        kmh::SceneFile file;
        kmh::Node &node = addPiece(file, "a", Vector(0.2f, 0.6f, 0.77f));
        node.rotations[0].rotation = kmh::turn(Vector(0, 0, 1), 0.4f);
        group = std::make_unique<SphereFragmentGroup>(SphereFragmentContainer::fragmentMeshes(load(file)),
                                                      flatOrder(0xff000000));
        // Replaces the randomly drawn amplitude, so the expected positions and scales hold for any
        // seed.
        group->setAmplitude(0, 0.5f);
        global = SphereFragmentContainer::globalMatrix(3.0f);
    }
    // Compares what the two matrices do to three points of a fragment's size instead of comparing
    // their elements.
    void expectPlace(const Matrix &actual, const Matrix &expected)
    {
        for (const Vector &p : {Vector(0, 0, 0), Vector(0.1f, 0, 0), Vector(0, 0.1f, 0.05f)}) {
            const Vector a = actual.transform(p), e = expected.transform(p);
            EXPECT_NEAR(a.x, e.x, 1e-4f);
            EXPECT_NEAR(a.y, e.y, 1e-4f);
            EXPECT_NEAR(a.z, e.z, 1e-4f);
        }
    }
    std::unique_ptr<SphereFragmentGroup> group;
    Matrix global;
};

TEST_F(FragmentCycle, AtRestAFragmentSitsInItsPlaceTurnedWithTheBomb)
{
    // A cycle is 4 pi of phase long and its second half, from 6.283 to 12.566, is at rest. 6.4, 7
    // and 12 fall into that half, and 0 is the very start of the outward move.
    for (float order : {0.0f, 6.4f, 7.0f, 12.0f}) {
        group->setOrderValue(0, order);
        group->animate(0.0f, global);
        // The fragment's own place first, then the bomb's turn.
        expectPlace(group->currentMatrices()[0], group->baseMatrix(0) * global);
        EXPECT_NEAR(group->glowFactors()[0], 1.0f, 1e-5f) << "order " << order;
    }
}

TEST_F(FragmentCycle, HalfWayOutItIsFurthestSmallestAndDark)
{
    // The move out and back takes the first 2 pi of phase, so pi is its turning point. The
    // identity as global matrix leaves only the fragment's own motion to measure.
    group->setOrderValue(0, Pi);
    group->animate(0.0f, Matrix());
    const Matrix &m = group->currentMatrices()[0];
    const Vector centre = group->baseMatrix(0).getTranslation();
    const Vector moved = m.getTranslation();
    EXPECT_NEAR(moved.x, centre.x * 1.1f, 1e-5f);
    EXPECT_NEAR(moved.y, centre.y * 1.1f, 1e-5f);
    EXPECT_NEAR(moved.z, centre.z * 1.1f, 1e-5f);
    // Each group of four elements holds one transformed axis. Turning does not change its length,
    // so the length is the scale: 0.64 on all three axes.
    for (int column = 0; column < 3; ++column)
        EXPECT_NEAR(std::sqrt(m.m[column * 4] * m.m[column * 4] + m.m[column * 4 + 1] * m.m[column * 4 + 1]
                              + m.m[column * 4 + 2] * m.m[column * 4 + 2]),
                    0.64f, 1e-5f);
    EXPECT_NEAR(group->glowFactors()[0], 0.0f, 1e-6f);
}

TEST_F(FragmentCycle, TheSecondHalfOfEveryCycleRests)
{
    // The phase is the order value plus 2.5 x b. These values give 6.5, 8.75 and 12.25, all
    // between 2 pi and 4 pi.
    for (float b : {2.6f, 3.5f, 4.9f}) {
        group->setOrderValue(0, 0.0f);
        group->animate(b, global);
        expectPlace(group->currentMatrices()[0], group->baseMatrix(0) * global);
        EXPECT_NEAR(group->glowFactors()[0], 1.0f, 1e-5f) << "b " << b;
    }
    // The cycle repeats after 4 pi of phase.
    group->animate(1.0f, global);
    // Taken as a copy, because the next animate() computes the current matrices anew. At b = 1 the
    // phase is 2.5, in the moving half, so a wrong period would show.
    const Matrix first = group->currentMatrices()[0];
    group->animate(1.0f + 4 * Pi / 2.5f, global);
    expectPlace(group->currentMatrices()[0], first);
}

TEST(FragmentGlobal, TurnsAboutYThenTiltsAboutXThenY)
{
    Matrix turn, tiltX, tiltY;
    // The turn grows by 0.1745 radians for each unit of the argument; the two tilts of one radian
    // are fixed.
    turn.makeRotationY(0.1745f * 2.0f);
    tiltX.makeRotationX(-1.0f);
    tiltY.makeRotationY(1.0f);
    const Matrix g = SphereFragmentContainer::globalMatrix(2.0f);
    const Vector p(0.3f, 0.5f, -0.2f);
    // The innermost call applies first. The point lies off every axis, so swapping any two of the
    // rotations would move it.
    const Vector expected = tiltY.transform(tiltX.transform(turn.transform(p)));
    const Vector actual = g.transform(p);
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(Fragments, SocketPartsNamedAfterAFragmentHideIt)
{
    kmh::SceneFile fragments;
    for (const char *name : {"cell03", "cell05", "bomb2", "cell07"})
        addPiece(fragments, name, Vector(0, 1, 0));
    fragments.addNode(2, "marker");
    kmh::SceneFile socket;
    // The part of a socket name before its first underscore must equal a whole fragment name:
    // "cell03_cover" and "cell07_a_b" hide cell03 and cell07. "cell05" has no underscore and hides
    // nothing, and "bomb" from "bomb_socket" does not match "bomb2". "marker_x" does name the
    // marker, but that node is of type 2 and stays active.
    for (const char *name : {"cell03_cover", "cell05", "marker_x", "bomb_socket", "bomb_fuze", "cell07_a_b"})
        addPiece(socket, name, Vector(0, 1, 0));
    SceneGraph *fragmentScene = load(fragments);
    SceneGraph *socketScene = load(socket);
    SphereFragmentsDrawable::hideCoveredFragments(*fragmentScene, *socketScene);
    const struct
    {
        const char *name;
        bool active;
    } cases[] = {{"cell03", false}, {"cell05", true}, {"bomb2", true}, {"cell07", false}, {"marker", true}};
    for (const auto &c : cases)
        EXPECT_EQ(fragmentScene->childByName(c.name)->isActive(), c.active) << c.name;
}

} // namespace
