// What the reader takes from the rich file equals what the writer was given.
#include "SceneFixtures.h"
#include "TestMaterial.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Light.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/SceneGraph.h"
#include "engine/scene/TextureSlot.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace {

// Exact comparison: the values are stored as floats and must come back without any rounding.
void expectVector(const Vector &a, const Vector &b, const std::string &what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
}

void expectQuat(const Quat &a, const Quat &b, const std::string &what)
{
    EXPECT_EQ(a.x, b.x) << what;
    EXPECT_EQ(a.y, b.y) << what;
    EXPECT_EQ(a.z, b.z) << what;
    EXPECT_EQ(a.w, b.w) << what;
}

// The counts must agree before the loop, which indexes both lists. A failed ASSERT leaves this
// helper, not the calling test.
void expectVectors(List<Vector> &read, const std::vector<Vector> &written, const std::string &what)
{
    ASSERT_EQ(read.count(), int(written.size())) << what;
    for (size_t i = 0; i < written.size(); ++i)
        expectVector(read[int(i)], written[i], what + " " + std::to_string(i));
}

// Holds the same scene twice: file is what the writer was given, graph is what the reader made of
// its bytes. The tests walk the two side by side. The factory is declared before the graph and so
// outlives it.
class RichScene : public testing::Test
{
protected:
    void SetUp() override
    {
        file = SceneFixtures::rich();
        const QString path = dir.filePath("rich.kmh");
        // A fatal failure in SetUp keeps the test body from running, so the tests can count on a
        // loaded graph.
        ASSERT_TRUE(SceneFixtures::writeBytes(path, SceneFixtures::bytesOf(*file)));
        ASSERT_TRUE(graph.load(path.toLocal8Bit().constData(), &factory));
    }

    // Walks the written nodes in pre-order beside the graph's registered nodes.
    void eachNode(const std::function<void(const kmh::Node &, Node *)> &check)
    {
        int index = 0;
        // A std::function with its type written out, because the lambda calls itself by name and
        // could not do so if it were declared auto.
        std::function<void(const kmh::Node &)> walk = [&](const kmh::Node &written) {
            // Pairs nodes by position alone, which relies on the graph registering each node
            // before its children, in file order. If that order changed, the name check in the
            // first test would show it.
            check(written, graph.nodeAt(index++));
            for (const auto &child : written.children)
                walk(*child);
        };
        for (const auto &node : file->nodes)
            walk(*node);
        // Finds nodes in the graph that the writer did not have.
        EXPECT_EQ(index, graph.nodeCount());
    }

    QTemporaryDir dir;
    std::unique_ptr<kmh::SceneFile> file;
    TestMaterialFactory factory;
    SceneGraph graph;
};

TEST_F(RichScene, NodesKeepTheirNamesTypesParentsAndTracks)
{
    eachNode([&](const kmh::Node &written, Node *read) {
        const std::string what = written.name;
        EXPECT_STREQ(read->name().data(), written.name.c_str());
        // Type 7 in the file has no type of its own in the graph and comes back as PlainType.
        EXPECT_EQ(read->type(), written.type == 7 ? Node::PlainType : written.type) << what;
        // A node without a parent in the file becomes a child of the graph itself.
        if (written.parent)
            EXPECT_STREQ(read->parent()->name().data(), written.parent->name.c_str()) << what;
        else
            EXPECT_EQ(read->parent(), &graph) << what;
        if (written.type == 7) {
            EXPECT_EQ(read->rotationTrack().keyCount(), 0) << what;
            // For type 7 the remaining tracks are not compared. This leaves the lambda, not the
            // test, so the walk goes on with the next node; a failed ASSERT below does the same.
            return;
        }
        ASSERT_EQ(read->positionTrack().keyCount(), int(written.positions.size())) << what;
        for (size_t i = 0; i < written.positions.size(); ++i) {
            EXPECT_EQ(read->positionTrack()[int(i)].frame, written.positions[i].frame) << what;
            expectVector(read->positionTrack()[int(i)].value, written.positions[i].value, what);
        }
        // The file stores each turn relative to the one before, so the reader gets slightly
        // different numbers from those written. readRotations gives the values to expect after
        // that, which can then be compared exactly; the written turns are compared with a
        // tolerance.
        const std::vector<Quat> turns = written.readRotations();
        ASSERT_EQ(read->rotationTrack().keyCount(), int(turns.size())) << what;
        for (size_t i = 0; i < turns.size(); ++i) {
            EXPECT_EQ(read->rotationTrack()[int(i)].frame, written.rotations[i].frame) << what;
            expectQuat(read->rotationTrack()[int(i)].value, turns[i], what);
            // The same turn as written, maybe in the other hemisphere.
            EXPECT_NEAR(std::fabs(read->rotationTrack()[int(i)].value.dot(written.rotations[i].rotation)), 1, 1e-5f)
                << what;
        }
        const std::vector<Quat> axes = written.readScaleAxes();
        ASSERT_EQ(read->scaleTrack().keyCount(), int(axes.size())) << what;
        for (size_t i = 0; i < axes.size(); ++i) {
            expectQuat(read->scaleTrack()[int(i)].value.axis, axes[i], what);
            expectVector(read->scaleTrack()[int(i)].value.scale, written.scales[i].scale, what);
        }
        ASSERT_EQ(read->visibilityTrack().keyCount(), int(written.visible.size())) << what;
        // The writer keeps visibility as a plain list of frames, so the frame is what there is to
        // compare.
        for (size_t i = 0; i < written.visible.size(); ++i)
            EXPECT_EQ(read->visibilityTrack()[int(i)].frame, written.visible[i]) << what;
        ASSERT_EQ(read->valueTrack().keyCount(), int(written.values.size())) << what;
        for (size_t i = 0; i < written.values.size(); ++i)
            EXPECT_EQ(read->valueTrack()[int(i)].value, written.values[i].value) << what;
    });
}

TEST_F(RichScene, TheReaderRebuildsTheTurnsOfMoreThanAHalfTurn)
{
    const kmh::Node &root = *file->nodes[0];
    const Quat far = root.rotations[1].rotation;
    // The test needs such a key: w is the cosine of half the angle and is negative past 180
    // degrees. A turn of 270 degrees has w = -0.707; with all four signs flipped it is 90 degrees
    // the other way, the same orientation.
    ASSERT_LT(far.w, 0);
    const Quat read = graph.findNode("root")->rotationTrack()[1].value;
    // Flipped into the first key's hemisphere: the same turn, the short way.
    EXPECT_NEAR(read.x, -far.x, 1e-6f);
    EXPECT_NEAR(read.y, -far.y, 1e-6f);
    EXPECT_NEAR(read.z, -far.z, 1e-6f);
    EXPECT_NEAR(read.w, -far.w, 1e-6f);
}

TEST_F(RichScene, WorldMatricesEqualTheWritersAtAnyTime)
{
    for (float t : {0.0f, 37.5f, 100.0f, 150.0f, 250.0f}) {
        // Goes through the nodes in the order they were registered, parents before children, since
        // each update multiplies by the parent's current matrix.
        const Array<Node *> nodes = graph.nodes();
        for (int i = 0; i < nodes.count(); ++i)
            nodes[i]->update(t);
        eachNode([&](const kmh::Node &written, Node *read) {
            const Matrix expected = written.worldMatrix(t);
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(read->transformation().m[e], expected.m[e], 1e-5f) << written.name << " at " << t;
        });
    }
}

TEST_F(RichScene, GeometryAndSkinsComeBackAsWritten)
{
    Mesh *body = static_cast<Mesh *>(graph.findNode("body"));
    // The written node is taken by its place and the read one by its name, so both must mean the
    // same node in the rich file.
    const kmh::Node &written = *file->nodes[1];
    ASSERT_EQ(body->geometryCount(), 2);
    for (int g = 0; g < 2; ++g) {
        const kmh::Geometry &w = written.geometries[size_t(g)];
        Geometry *read = body->geometry(g);
        const std::string what = "geometry " + std::to_string(g);
        EXPECT_EQ(read->owner(), body);
        expectVectors(read->positions(), w.positions, what + " position");
        expectVectors(read->auxiliary(), w.auxiliary, what + " auxiliary");
        // The second geometry is written without normals, yet it has some after loading; they are
        // checked at the end of the test.
        if (!w.normals.empty())
            expectVectors(read->normals(), w.normals, what + " normal");
        ASSERT_EQ(read->faces().count(), int(w.faces.size())) << what;
        for (size_t i = 0; i < w.faces.size(); ++i)
            EXPECT_EQ(read->faces()[int(i)], w.faces[i]) << what;
        ASSERT_EQ(read->uvChannels().count(), int(w.uvChannels.size())) << what;
        for (size_t c = 0; c < w.uvChannels.size(); ++c) {
            const UVChannel &channel = read->uvChannels()[int(c)];
            EXPECT_EQ(channel.id, w.uvChannels[c].id);
            ASSERT_EQ(channel.uvs.count(), int(w.uvChannels[c].uvs.size()));
            for (size_t i = 0; i < w.uvChannels[c].uvs.size(); ++i) {
                // Texture coordinates may differ in the last bits, unlike positions and weights,
                // which are compared exactly.
                EXPECT_FLOAT_EQ(channel.uvs[int(i)].u, w.uvChannels[c].uvs[i].u);
                EXPECT_FLOAT_EQ(channel.uvs[int(i)].v, w.uvChannels[c].uvs[i].v);
            }
        }
        ASSERT_EQ(read->boneCount(), int(w.bones.size())) << what;
        for (size_t b = 0; b < w.bones.size(); ++b) {
            Bone &bone = read->bone(int(b));
            // A bone refers to its joint by index into the graph's list of nodes, so the order of
            // that list is part of what is checked here.
            EXPECT_STREQ(graph.nodeAt(bone.nodeIndex)->name().data(), w.bones[b].joint->name.c_str());
            // The offset undoes the joint's world matrix at bind time: a vertex at rest is brought
            // into the joint's space, and the joint's current matrix then carries it along. It is
            // worked out in the same way as the stored one, so it can be compared exactly.
            const Matrix offset = w.bones[b].joint->worldMatrix(file->bindTime).inverse();
            for (int e = 0; e < 16; ++e)
                EXPECT_EQ(bone.offset.m[e], offset.m[e]);
            ASSERT_EQ(bone.weights.count(), int(w.bones[b].weights.size()));
            for (size_t i = 0; i < w.bones[b].weights.size(); ++i) {
                EXPECT_EQ(bone.weights[int(i)].vertex, w.bones[b].weights[i].vertex);
                EXPECT_EQ(bone.weights[int(i)].weight, w.bones[b].weights[i].weight);
            }
        }
    }
    // Normals of the second geometry, which has none in the file, face +z... or -z.
    EXPECT_NEAR(std::fabs(body->geometry(1)->normals()[0].z), 1, 1e-6f);
}

TEST_F(RichScene, MaterialsCameraAndLightComeBackAsWritten)
{
    ASSERT_EQ(graph.materialCount(), 1);
    Material *stone = graph.material(0);
    const kmh::Material &w = *file->materials[0];
    EXPECT_EQ(stone->type(), w.type);
    for (int i = 0; i < 3; ++i)
        expectVector(stone->colour(i), w.colours[i], "colour");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stone->parameter(i), w.parameters[i]);
    EXPECT_EQ(stone->intParameter(), w.intParameter);
    ASSERT_EQ(stone->textureSlotCount(), int(w.textures.size()));
    for (size_t i = 0; i < w.textures.size(); ++i)
        EXPECT_STREQ(stone->textureSlot(int(i))->name().data(), w.textures[i].c_str());

    Camera *eye = static_cast<Camera *>(graph.findNode("eye"));
    // Loading also makes the file's camera the graph's own, without a separate call.
    EXPECT_EQ(graph.camera(), eye);
    ASSERT_EQ(eye->fovTrack().keyCount(), 2);
    EXPECT_EQ(eye->fovTrack()[1].value, 1.2f);

    Light *lamp = static_cast<Light *>(graph.findNode("lamp"));
    // These numbers are not taken from file but repeated by hand, so they have to change together
    // with the light in SceneFixtures::rich.
    EXPECT_EQ(lamp->lightKind(), 1);
    EXPECT_EQ(lamp->lightValueA(), 2.5f);
    EXPECT_EQ(lamp->lightValueB(), 0.5f);
    ASSERT_EQ(lamp->nodeIds().count(), 2);
    EXPECT_EQ(lamp->nodeIds()[0], 3);
    EXPECT_EQ(lamp->nodeIds()[1], 4);
    ASSERT_EQ(lamp->colourTrack().keyCount(), 2);
    expectVector(lamp->colourTrack()[0].value, Vector(1, 0.5f, 0.25f), "colour key");
}

} // namespace
