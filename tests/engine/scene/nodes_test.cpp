/*
 * Checks how nodes turn their key tracks into matrices, and how they are registered, copied and
 * baked. Each test builds a small tree by hand under a graph and fills the tracks with keys.
 * update evaluates a node at a time and multiplies by the matrix its parent holds at that moment,
 * so parents must be updated first. bake stores matrices at fixed steps, and later updates read
 * those samples instead of the keys.
 */
#include "Keys.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Dummy.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Omni.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

namespace {

void expectMatrix(const Matrix &m, const Matrix &expected, const char *what = "")
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

// Scaling y and z by -1 equals a turn of 180 degrees about x, where the cosine is -1 and the sine
// 0.
Matrix halfTurnX()
{
    Matrix m;
    m.makeScale(1, -1, -1);
    return m;
}

TEST(Nodes, EmptyTracksTurnANodeHalfRoundX)
{
    SceneGraph graph;
    Dummy *node = new Dummy(&graph);
    // Without a rotation key the result is a half turn, not the identity. Tests that want an
    // unturned node therefore add the key (0, 0, 0, 1).
    node->update(12);
    expectMatrix(node->transformation(), halfTurnX());
}

TEST(Nodes, OnePositionKeyHoldsAtEveryTimeTimesTheParent)
{
    SceneGraph graph;
    Dummy *parent = new Dummy(&graph);
    parent->rotationTrack().append(rotationKey(0, Quat(0, 0, 0, 1)));
    parent->positionTrack().append(positionKey(0, 1, 0, 0));
    Dummy *node = new Dummy(parent);
    node->positionTrack().append(positionKey(10, 0, 0, 5));
    for (float t : {-3.0f, 10.0f, 500.0f}) {
        parent->update(t);
        node->update(t);
        // The half turn is the node's own, as the parent has a rotation key. The offsets add up:
        // (1, 0, 0) + (0, 0, 5).
        Matrix expected = halfTurnX();
        expected.setTranslation(Vector(1, 0, 5));
        expectMatrix(node->transformation(), expected);
    }
}

TEST(Nodes, TheTimeOffsetMovesTracksButNotFovOrColour)
{
    SceneGraph graph;
    Camera *camera = new Camera(&graph);
    Omni *lamp = new Omni(&graph);
    for (Node *node : {static_cast<Node *>(camera), static_cast<Node *>(lamp)}) {
        node->positionTrack().append(positionKey(0, 0, 0, 0));
        node->positionTrack().append(positionKey(200, 200, 0, 0));
        node->setTimeOffset(100);
    }
    camera->fovTrack().append(valueKey(0, 0));
    camera->fovTrack().append(valueKey(200, 2));
    lamp->colourTrack().append(positionKey(0, 0, 0, 0));
    lamp->colourTrack().append(positionKey(200, 2, 0, 0));
    // The position is read at 20 + 100 = 120, and the track runs from 0 to 200 in 200 frames.
    // Field of view and colour are read at 20 itself: 2 * 20 / 200 = 0.2.
    camera->update(20);
    lamp->update(20);
    EXPECT_FLOAT_EQ(camera->transformation().getTranslation().x, 120);
    EXPECT_FLOAT_EQ(lamp->transformation().getTranslation().x, 120);
    EXPECT_FLOAT_EQ(camera->fov(), 0.2f);
    EXPECT_FLOAT_EQ(lamp->colour().x, 0.2f);
}

TEST(Nodes, ACameraWithoutFovKeysKeepsItsFov)
{
    SceneGraph graph;
    Camera *camera = new Camera(&graph);
    camera->update(50);
    EXPECT_EQ(camera->fov(), 1.0f);
}

TEST(Nodes, AFrozenNodeKeepsItsMatrix)
{
    SceneGraph graph;
    Dummy *node = new Dummy(&graph);
    Matrix placed;
    placed.makeTranslation(4, 5, 6);
    node->setTransformation(placed);
    node->setFrozen(true);
    node->update(30);
    expectMatrix(node->transformation(), placed);
}

TEST(Nodes, RootDepthAndRegistration)
{
    SceneGraph graph;
    Node *plain = new Node(Node::PlainType, nullptr);
    Dummy *loose = new Dummy(plain);
    EXPECT_EQ(loose->root(), nullptr);
    EXPECT_EQ(loose->depth(), 2);
    delete loose;
    delete plain;

    Dummy *a = new Dummy(&graph);
    Dummy *b = new Dummy(a);
    b->setName("b");
    EXPECT_EQ(b->root(), &graph);
    // The node itself and the graph both count: graph 1, a 2, b 3.
    EXPECT_EQ(b->depth(), 3);
    EXPECT_EQ(graph.nodeCount(), 2);
    EXPECT_EQ(a->childByName("b"), b);
    EXPECT_EQ(a->child(1), nullptr);
    delete b;
    EXPECT_EQ(graph.nodeCount(), 1);
    EXPECT_EQ(a->childCount(), 0);
}

TEST(Nodes, AMeshCopyIsFrozenSharesItsGeometryAndJoinsTheSourceParent)
{
    SceneGraph graph;
    Dummy *parent = new Dummy(&graph);
    Mesh *source = new Mesh(parent);
    source->setName("figure");
    source->positionTrack().append(positionKey(0, 1, 2, 3));
    Geometry *g = new Geometry(source);
    g->positions().append(Vector(1, 1, 1));
    g->setMaterialIndex(4);
    source->addGeometry(g);

    // With no parent given, the copy is put under the source's parent and registered with the
    // graph.
    Mesh *copy = new Mesh(*source, nullptr);
    EXPECT_TRUE(copy->isFrozen());
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(parent->childCount(), 2);
    EXPECT_EQ(parent->child(1), copy);
    EXPECT_EQ(graph.nodeCount(), 3);
    EXPECT_STREQ(copy->name().data(), "figure");
    ASSERT_EQ(copy->geometryCount(), 1);
    Geometry *shared = copy->geometry(0);
    // The copy has a Geometry object of its own, but the serial and the position data are those of
    // the source.
    EXPECT_NE(shared, g);
    EXPECT_EQ(shared->owner(), copy);
    EXPECT_EQ(shared->serial(), g->serial());
    EXPECT_EQ(shared->materialIndex(), 4);
    EXPECT_EQ(shared->positions().data(), g->positions().data());
    EXPECT_EQ(copy->positionTrack().data(), source->positionTrack().data());
}

TEST(Nodes, CopyFromTakesDeepGeometryButNoPlaceInTheTree)
{
    SceneGraph graph;
    Dummy *parent = new Dummy(&graph);
    Mesh *source = new Mesh(parent);
    source->setTimeOffset(400);
    source->setStartTime(7);
    Geometry *g = new Geometry(source);
    g->positions().append(Vector(1, 1, 1));
    source->addGeometry(g);

    Mesh figure(nullptr);
    // Takes over the parent pointer without entering the parent's list of children or the graph's
    // list of nodes. Unlike the copy above, the geometry gets a new serial and its own data.
    figure.copyFrom(*source);
    EXPECT_EQ(figure.parent(), parent);
    EXPECT_EQ(parent->childCount(), 1);
    EXPECT_EQ(graph.nodeCount(), 2);
    EXPECT_EQ(figure.timeOffset(), 400);
    EXPECT_EQ(figure.startTime(), 7);
    ASSERT_EQ(figure.geometryCount(), 1);
    EXPECT_EQ(figure.geometry(0)->owner(), &figure);
    EXPECT_NE(figure.geometry(0)->serial(), g->serial());
    EXPECT_NE(figure.geometry(0)->positions().data(), g->positions().data());
    EXPECT_EQ(figure.geometry(0)->positions()[0].x, 1);
}

// A node moving along x from 0 at frame 0 to 400 at frame 400, under an unturned
// parent, so that its samples are plain translations.
struct BakeFixture : testing::Test
{
    BakeFixture()
    {
        node = new Dummy(&graph);
        node->rotationTrack().append(rotationKey(0, Quat(0, 0, 0, 1)));
        node->positionTrack().append(positionKey(0, 0, 0, 0));
        node->positionTrack().append(positionKey(400, 400, 0, 0));
    }

    SceneGraph graph;
    Dummy *node;
};

TEST_F(BakeFixture, SamplesEveryStepOverTheAnimation)
{
    node->bake(160);
    // Samples fall at 0, 160 and 320; the next would be at 480, past the last key at 400.
    ASSERT_EQ(node->baked().count(), 3);
    const float expectedX[] = {0, 160, 320};
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(node->baked()[i].getTranslation().x, expectedX[i]) << i;
    // Between samples the matrices are interpolated. After the last sample its value holds, so
    // time 400 gives 320 and not the 400 of the keys.
    const struct
    {
        float t;
        float x;
    } cases[] = {{80, 80}, {1000, 320}, {-5, 0}, {400, 320}, {240, 240}};
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(node->baked().matrixAt(c.t).getTranslation().x, c.x) << c.t;
}

TEST_F(BakeFixture, UpdateUsesTheSamplesTimesTheParent)
{
    node->bake(160);
    Dummy *child = new Dummy(node);
    child->rotationTrack().append(rotationKey(0, Quat(0, 0, 0, 1)));
    child->positionTrack().append(positionKey(0, 0, 0, 0));
    child->positionTrack().append(positionKey(400, 0, 400, 0));
    // Must come after the parent's bake, because the parent's matrix goes into the child's
    // samples: at time 80 they give x 320, y 80. The update then multiplies by the parent's new
    // matrix, so x becomes 1000 + 320.
    child->bake(160);
    node->setTransformation(Matrix().makeTranslation(1000, 0, 0));
    node->setFrozen(true);
    child->update(80);
    const Vector p = child->transformation().getTranslation();
    // The parent's matrix at baking time was its own last sample (x 320).
    EXPECT_FLOAT_EQ(p.x, 1320);
    EXPECT_FLOAT_EQ(p.y, 80);
}

TEST(Bake, ANodeWithoutKeysHasOneSample)
{
    for (float step : {1.0f, 50.0f, 160.0f}) {
        SceneGraph graph;
        Dummy *node = new Dummy(&graph);
        node->bake(step);
        EXPECT_EQ(node->baked().count(), 1) << step;
        expectMatrix(node->baked().matrixAt(99), halfTurnX());
    }
}

TEST(Bake, NoSamplesGiveTheIdentity)
{
    BakedTransformation empty;
    expectMatrix(empty.matrixAt(5), Matrix());
}

} // namespace
