/*
 * Builds scene files in memory, writes them to a temporary directory and loads them into a
 * SceneGraph, then checks the nodes, indices, material bindings, projection and rendering that
 * result. Most of the data takes one path: a kmh::SceneFile becomes bytes, the bytes are sometimes
 * patched by hand, and write() stores them and returns the path for load(). Indices count what the
 * graph already holds plus the position in the file, depth first, so the order in which a test
 * adds nodes and materials is part of what it expects. googletest makes a new fixture, with its
 * own directory and factory, for each test.
 */
#include "MemoryStream.h"
#include "RecordingDevice.h"
#include "SceneFixtures.h"
#include "TestMaterial.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Dummy.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "tools/scenewriter/Writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

using SceneFixtures::GraphState;
using SceneFixtures::stateOf;

namespace {

void expectMatrix(const Matrix &m, const Matrix &expected, const char *what = "")
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

// Appends each int as its 4 raw bytes in host order, so the expected files hold for a
// little-endian machine: there 0x33484D4B comes out as the characters KMH3.
QByteArray ints(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(reinterpret_cast<const char *>(&v), 4);
    return out;
}

class SceneGraphTest : public testing::Test
{
protected:
    // A second write under the same name replaces the first file, so tests that need to tell two
    // paths apart pass their own names. A failed write is only recorded as a failure and the path
    // is still returned.
    String write(const QByteArray &bytes, const char *name = "scene.kmh")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SceneFixtures::writeBytes(path, bytes));
        // The fixture keeps the bytes so that the pointer given to String stays valid until the
        // test ends; growing the vector moves the QByteArray objects but not their heap buffers.
        m_paths.push_back(path.toLocal8Bit());
        return String(m_paths.back().constData());
    }
    String write(const kmh::SceneFile &file, const char *name = "scene.kmh")
    {
        return write(SceneFixtures::bytesOf(file), name);
    }

    QTemporaryDir dir;
    TestMaterialFactory factory;

private:
    std::vector<QByteArray> m_paths;
};

TEST_F(SceneGraphTest, TheMinimalFileIs126BytesAndLoadsAsOneDummy)
{
    // An empty track takes 13 bytes: id 4, empty name 1, payload size 4 and a key count of 0 in 4.
    // The file order puts 2001 last.
    const QByteArray emptyTrack[5] = {ints({2002}) + '\0' + ints({4, 0}), ints({2003}) + '\0' + ints({4, 0}),
        ints({2004}) + '\0' + ints({4, 0}), ints({2005}) + '\0' + ints({4, 0}), ints({2001}) + '\0' + ints({4, 0})};
    QByteArray expected = ints({0x33484D4B}) + '\0' + ints({13}) + '\0' + ints({0, 0, 0});
    expected += ints({0}) + '\0' + ints({4, 0});
    // Sizes count the payload without the 9 bytes of id, name and size. Five tracks of 13 give 65
    // for chunk 2000; with its own 9 bytes that makes 74 for the node.
    expected += ints({2}) + '\0' + ints({74}) + ints({2000}) + '\0' + ints({65});
    for (const QByteArray &track : emptyTrack)
        expected += track;
    // One marker ends the Dummy's child list, the other the top-level list. The total is 22 + 13 +
    // 9 + 74 + 8 = 126.
    expected += ints({0xFFFF, 0xFFFF});
    ASSERT_EQ(expected.size(), 126);

    const QByteArray written = SceneFixtures::bytesOf(*SceneFixtures::minimal());
    EXPECT_EQ(written.size(), 126);
    EXPECT_EQ(written.toHex(), expected.toHex());

    SceneGraph graph;
    const String path = write(written);
    ASSERT_TRUE(graph.load(path, &factory));
    ASSERT_EQ(graph.nodeCount(), 1);
    Node *dummy = graph.nodeAt(0);
    EXPECT_EQ(dummy->type(), Node::DummyType);
    EXPECT_EQ(dummy->parent(), &graph);
    EXPECT_EQ(dummy->name().length(), 0);
    EXPECT_EQ(dummy->rotationTrack().keyCount(), 0);
    Matrix diag;
    // With no keys the transformation is not the identity: y and z are negated, a half turn about
    // x.
    diag.makeScale(1, -1, -1);
    expectMatrix(dummy->transformation(), diag);
    EXPECT_STREQ(graph.name().data(), path.data());
    EXPECT_EQ(graph.materialCount(), 0);
}

TEST_F(SceneGraphTest, AnEmptyTopLevelListLoadsAndAddsNoNodes)
{
    kmh::SceneFile file;
    SceneGraph graph;
    EXPECT_TRUE(graph.load(write(file), &factory));
    EXPECT_EQ(graph.nodeCount(), 0);
}

TEST_F(SceneGraphTest, AMissingEndMarkerAfterALeafMakesTheNextNodeItsChild)
{
    kmh::SceneFile file;
    file.namedChunks = false;
    file.addNode(2, "first");
    file.addNode(2, "second");
    QByteArray bytes = SceneFixtures::bytesOf(file);
    // Header 22, materials 13, then the first Dummy's chunk (9 + 5 + its animation).
    const int firstEnd = bytes.indexOf(ints({0xFFFF}));
    // The first marker has to lie beyond the 22 + 13 bytes of header and materials; a match before
    // that would cut the wrong bytes.
    ASSERT_GT(firstEnd, 35);
    bytes.remove(firstEnd, 4);
    // One marker moves from behind the first node to the end, so the number of markers still
    // balances and only the nesting changes.
    bytes += ints({0xFFFF});
    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(bytes), &factory));
    ASSERT_EQ(graph.nodeCount(), 2);
    EXPECT_EQ(graph.nodeAt(1)->parent(), graph.nodeAt(0));
    EXPECT_EQ(graph.childCount(), 1);
}

TEST_F(SceneGraphTest, FilesThatDoNotOpenOrHaveAnotherHeaderLeaveTheGraphAlone)
{
    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(*SceneFixtures::minimal(), "first.kmh"), &factory));
    const GraphState before = stateOf(graph);
    QByteArray other = SceneFixtures::bytesOf(*SceneFixtures::minimal());
    // Turns the last character of the leading KMH3 into a 4.
    other[3] = '4';
    EXPECT_FALSE(graph.load(write(other, "other.kmh"), &factory));
    EXPECT_FALSE(graph.load(String(dir.filePath("missing.kmh").toLocal8Bit().constData()), &factory));
    EXPECT_TRUE(stateOf(graph) == before);
    EXPECT_EQ(SceneGraph::graphBeingLoaded(), nullptr);
}

TEST_F(SceneGraphTest, ALoadUnderAParentHangsTheFileThereOrNothingAtAll)
{
    SceneGraph graph;
    Dummy *holder = new Dummy(&graph);
    const QByteArray rich = SceneFixtures::bytesOf(*SceneFixtures::rich());
    // Only the final end marker is cut off, so the failure comes after the nodes and materials
    // have been read, and all of them have to be taken back. The second load then uses the same
    // graph and would show leftovers.
    EXPECT_FALSE(graph.load(write(rich.left(rich.size() - 4), "cut.kmh"), &factory, holder));
    EXPECT_EQ(holder->childCount(), 0);
    EXPECT_EQ(graph.nodeCount(), 1);
    EXPECT_EQ(graph.materialCount(), 0);
    ASSERT_TRUE(graph.load(write(rich, "rich.kmh"), &factory, holder));
    // root, body, eye, lamp and group; hip and inside hang below them.
    EXPECT_EQ(holder->childCount(), 5);
    EXPECT_EQ(graph.childCount(), 1);
    // The graph counts as depth 1, which makes holder 2, group 3 and inside 4.
    EXPECT_EQ(graph.findNode("inside")->depth(), 4);
}

// A first file of 7 nodes, 2 materials and a camera; a second whose mesh names
// its material 1 and its node 3.
TEST_F(SceneGraphTest, ASecondFileIndexesFromWhatTheGraphHeld)
{
    kmh::SceneFile first;
    first.addMaterial(2, "a");
    first.addMaterial(2, "b");
    first.addNode(4, "first camera");
    for (int i = 0; i < 6; ++i)
        first.addNode(2, "filler");
    kmh::SceneFile second;
    second.addMaterial(2, "c");
    const kmh::Material &d = second.addMaterial(2, "d");
    second.addNode(4, "second camera");
    second.addNode(2, "x");
    kmh::Node &x = *second.nodes.back();
    x.addChild(2, "y");
    kmh::Node &joint = second.addNode(2, "joint");
    kmh::Node &mesh = second.addNode(1, "mesh");
    kmh::Geometry skinned;
    skinned.material = &d;
    skinned.positions = {Vector(0, 0, 0)};
    skinned.bones = {{&joint, {{0, 1}}}};
    kmh::Geometry unbound;
    unbound.positions = {Vector(0, 0, 0)};
    mesh.geometries = {skinned, unbound};

    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(first, "first.kmh"), &factory));
    Camera *camera = graph.camera();
    ASSERT_NE(camera, nullptr);
    ASSERT_EQ(graph.nodeCount(), 7);
    const String secondPath = write(second, "second.kmh");
    ASSERT_TRUE(graph.load(secondPath, &factory));
    EXPECT_EQ(graph.firstNodeOfLoad(), 7);
    EXPECT_EQ(graph.firstMaterialOfLoad(), 2);
    // No test code set the camera: the first load did, and the camera in the second file does not
    // replace it.
    EXPECT_EQ(graph.camera(), camera);
    EXPECT_STREQ(graph.name().data(), secondPath.data());
    Mesh *m = static_cast<Mesh *>(graph.findNode("mesh"));
    ASSERT_NE(m, nullptr);
    // The file's material 1 lands behind the two already held: 2 + 1 = 3. The geometry without a
    // material keeps -1 and is not shifted.
    EXPECT_EQ(m->geometry(0)->materialIndex(), 3);
    // Depth first, the second file holds its camera (0), x (1), y (2) and joint (3), so joint
    // becomes 7 + 3 = 10. Without the child y this could not be told from counting top-level nodes
    // alone.
    EXPECT_EQ(m->geometry(0)->bone(0).nodeIndex, 10);
    EXPECT_EQ(graph.nodeAt(10), graph.findNode("joint"));
    EXPECT_EQ(m->geometry(1)->materialIndex(), -1);
    EXPECT_EQ(graph.material(3)->pendingGeometryCount(), 1);
    EXPECT_EQ(graph.material(3)->pendingGeometry(0), m->geometry(0));
    EXPECT_EQ(m->skeletonRoot(), graph.findNode("joint"));
}

TEST_F(SceneGraphTest, TheSkeletonRootIsTheShallowestJointClimbedThroughDummies)
{
    auto scene = SceneFixtures::rich();
    // Joints in the rich file: root (depth 2), hip (3), knee (4); inside (3) lies
    // under the plain group node.
    const kmh::Node &root = *scene->nodes[0];
    const kmh::Node &hip = *root.children[0];
    const kmh::Node &knee = *hip.children[0];
    const kmh::Node &camera = *scene->nodes[2];
    const kmh::Node &lamp = *scene->nodes[3];
    const kmh::Node &inside = *scene->nodes[4]->children[0];
    const struct
    {
        const char *what;
        std::vector<const kmh::Node *> joints;
        const char *expected;
    } cases[] = {
        {"knee climbs to the top Dummy", {&knee}, "root"},
        {"the first of two at the same depth wins", {&inside, &camera, &lamp}, "eye"},
        {"a plain parent stops the climb", {&inside}, "inside"},
        {"no bones", {}, nullptr},
    };
    // In the second case inside (depth 3) comes first but eye (2) is shallower, and lamp (2) only
    // ties, so eye stays. The order of the bones therefore decides between equals.
    for (const auto &c : cases) {
        kmh::Geometry &g = scene->nodes[1]->geometries[0];
        // The same scene is changed and written again for each case, so the bones of the case
        // before must go first.
        g.bones.clear();
        for (const kmh::Node *joint : c.joints)
            g.bones.push_back({joint, {{0, 1}}});
        SceneGraph graph;
        ASSERT_TRUE(graph.load(write(*scene), &factory)) << c.what;
        Mesh *body = static_cast<Mesh *>(graph.findNode("body"));
        if (!c.expected)
            EXPECT_EQ(body->skeletonRoot(), nullptr) << c.what;
        else
            EXPECT_EQ(body->skeletonRoot(), graph.findNode(c.expected)) << c.what;
    }
}

TEST_F(SceneGraphTest, WithoutAFactoryNoMaterialIsMadeAndNothingBound)
{
    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(*SceneFixtures::rich()), nullptr));
    EXPECT_EQ(graph.materialCount(), 0);
    EXPECT_NE(graph.findNode("body"), nullptr);
    EXPECT_NE(graph.findNode("inside"), nullptr);
}

TEST_F(SceneGraphTest, ARefusedMaterialIsSkippedAndLaterIndicesPointPastIt)
{
    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(*SceneFixtures::rich()), &factory));
    // The factory is asked for both types but yields nothing for 99, so one material exists.
    EXPECT_EQ(factory.askedTypes, (std::vector<int>{2, 99}));
    ASSERT_EQ(graph.materialCount(), 1);
    Material *stone = graph.material(0);
    EXPECT_STREQ(stone->name().data(), "stone");
    Mesh *body = static_cast<Mesh *>(graph.findNode("body"));
    ASSERT_EQ(stone->pendingGeometryCount(), 1);
    EXPECT_EQ(stone->pendingGeometry(0), body->geometry(0));
    // The index from the file is kept even though it now lies past the end of the material list;
    // it is not moved down to 0.
    EXPECT_EQ(body->geometry(1)->materialIndex(), 1);
}

TEST_F(SceneGraphTest, SetCameraTakesOnlyCameras)
{
    SceneGraph graph;
    Dummy *dummy = new Dummy(&graph);
    Camera *camera = new Camera(&graph);
    graph.setCamera(camera);
    EXPECT_EQ(graph.camera(), camera);
    // A node of another type clears the camera instead of leaving the earlier one in place.
    graph.setCamera(dummy);
    EXPECT_EQ(graph.camera(), nullptr);
}

TEST_F(SceneGraphTest, ProjectionWithoutCameraIsTheViewTimesExtra)
{
    RecordingDevice device;
    device.resize(1920, 1080);
    SceneGraph graph;
    Matrix viewMatrix;
    viewMatrix.makeTranslation(0, 0, -7);
    graph.setViewMatrix(viewMatrix);
    Matrix extra;
    extra.makeScale(2, 2, 2);
    Matrix out;
    graph.applyProjection(out, extra);
    expectMatrix(out, viewMatrix * extra);
    EXPECT_TRUE(device.perspective);
    int x, y, w, h;
    device.viewport(&x, &y, &w, &h);
    // The aspect comes from the viewport the device reports after the call, which need not have
    // the proportions of the 1920 by 1080 surface.
    const float aspect = float(w) / float(h);
    Matrix frustum;
    frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
    // The device gets view and lens in one matrix, view first, while out holds the view part
    // without the lens.
    expectMatrix(device.projection, out * frustum);
}

TEST_F(SceneGraphTest, ProjectionThroughTheCamera)
{
    RecordingDevice device;
    device.resize(1920, 1080);
    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(*SceneFixtures::rich()), &factory));
    Camera *eye = graph.camera();
    ASSERT_NE(eye, nullptr);
    // The update brings the field of view to its key at frame 100; at frame 0 it would be 0.8.
    eye->update(100);
    EXPECT_FLOAT_EQ(eye->fov(), 1.2f);
    // About 0.513 for a field of view of 1.2: tan(0.6) is 0.684, times 0.75. Times the near
    // distance 2 it gives a half height of about 1.026.
    const float f = std::tan(1.2f * 0.5f) * 0.75f;
    const struct
    {
        bool perspective;
    } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        eye->setPerspective(c.perspective);
        eye->setNear(2);
        eye->setFar(50);
        Matrix out;
        graph.applyProjection(out, Matrix());
        const Matrix view = eye->transformation().rigidInverse();
        expectMatrix(out, view);
        EXPECT_EQ(device.perspective, c.perspective);
        Matrix lens;
        if (c.perspective) {
            int x, y, w, h;
            device.viewport(&x, &y, &w, &h);
            const float aspect = float(w) / float(h);
            lens.makeFrustum(-2 * f * aspect, 2 * f * aspect, -2 * f, 2 * f, 2, 50);
        } else {
            // Here f divides, so a wider field of view gives a smaller box: 2.8 / 0.513 is about
            // 5.46 across and 9/16 of that, 3.07, upwards. Unlike the perspective case, the
            // viewport's aspect plays no part.
            const float half = 2.8f / f;
            lens.makeOrtho(-half, half, -half * 9.0f * 0.0625f, half * 9.0f * 0.0625f, 2, 50);
        }
        expectMatrix(device.projection, out * lens);
    }
    // The camera sits at (0, -10, 2) turned a quarter round x: its inverse brings it to the origin.
    const Vector origin = eye->transformation().rigidInverse().transform(Vector(0, -10, 2));
    EXPECT_NEAR(origin.length(), 0, 1e-5f);
}

TEST_F(SceneGraphTest, RenderUpdatesEveryNodeThenPreparesAndDrawsEveryMaterial)
{
    RecordingDevice device;
    device.resize(1920, 1080);
    SceneGraph graph;
    ASSERT_TRUE(graph.load(write(*SceneFixtures::rich()), &factory));
    Node *knee = graph.findNode("knee");
    knee->update(0);
    // A copy, since render() moves the node on to frame 100.
    const Matrix atZero = knee->transformation();
    graph.render(100, Matrix());
    TestMaterial *stone = static_cast<TestMaterial *>(graph.material(0));
    EXPECT_EQ(stone->preparedTimes, std::vector<float>{100});
    EXPECT_EQ(stone->draws, 1);
    Matrix out;
    graph.applyProjection(out, Matrix());
    // The material must be prepared with the same view that applyProjection() returns, so this is
    // computed after render(), with the camera at the same frame.
    expectMatrix(stone->preparedView, out);
    float moved = 0;
    for (int i = 0; i < 16; ++i)
        moved += std::fabs(knee->transformation().m[i] - atZero.m[i]);
    EXPECT_GT(moved, 0.5f);
}

} // namespace
