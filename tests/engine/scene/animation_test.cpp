/*
 * Checks the path from scene files to skinned vertices: an AnimationSet bakes a loaded file into
 * samples of one matrix per bone slot, applyPose writes the matrices for a time into a Pose, and a
 * Mesh with that pose blends its vertices from them. The fixture writes scenes to a temporary
 * directory; the walk is loaded as animation 0 and the bend as animation 1, numbers the tests rely
 * on. The skeleton mesh is found in the fixture's set, which outlives the poses made in a test, so
 * a test that attaches a pose to it detaches it again.
 */
#include "FigureFixtures.h"
#include "RecordingDevice.h"
#include "SceneFixtures.h"

#include "engine/scene/AnimationSet.h"
#include "engine/scene/Dummy.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

void expectMatrix(const Matrix &m, const Matrix &expected, const std::string &what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], expected.m[i], 1e-5f) << what << " element " << i;
}

void expectVector(const Vector &v, float x, float y, float z, const std::string &what)
{
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

class Animations : public testing::Test
{
protected:
    String write(const kmh::SceneFile &file, const char *name)
    {
        return write(SceneFixtures::bytesOf(file), name);
    }
    // m_names keeps the path bytes alive through the test body, so the pointer given to String
    // stays valid even if String does not copy it. A failed write is recorded, but the name is
    // still returned.
    String write(const QByteArray &bytes, const char *name)
    {
        EXPECT_TRUE(SceneFixtures::writeBytes(dir.filePath(name), bytes));
        m_names.push_back(dir.filePath(name).toLocal8Bit());
        return String(m_names.back().constData());
    }
    // A failed ASSERT leaves only this helper, not the calling test.
    void loadWalkAndBend()
    {
        ASSERT_EQ(set.load(write(*FigureFixtures::walk(), "walk.kmh")), 0);
        ASSERT_EQ(set.load(write(*FigureFixtures::bend(), "bend.kmh")), 1);
    }
    Mesh *skeletonMesh() { return static_cast<Mesh *>(set.findSkeletonNode("fuseling")); }

    QTemporaryDir dir;
    AnimationSet set;

private:
    std::vector<QByteArray> m_names;
};

TEST_F(Animations, ShorterAnimationsArePaddedWithTheirLastSample)
{
    std::unique_ptr<Pose> early(set.createPose());
    EXPECT_EQ(early->nodeCount(), 0);
    ASSERT_EQ(set.load(write(*FigureFixtures::walk(), "walk.kmh")), 0);
    EXPECT_EQ(set.sampleCount(0), 3);
    ASSERT_EQ(set.load(write(*FigureFixtures::bend(), "bend.kmh")), 1);
    // The bend reaches key frame 400 and needs 9 samples; the walk, 3 samples long until now, is
    // stretched to match. Both counts fit ceil(maxKeyFrame / 50) + 1: 100 gives 3 and 400 gives 9.
    EXPECT_EQ(set.sampleCount(0), 9);
    EXPECT_EQ(set.sampleCount(1), 9);
    EXPECT_EQ(set.poseSize(), 3);
    EXPECT_EQ(set.maxKeyFrame(), 400);
    for (int s = 3; s < 9; ++s) {
        for (int slot = 0; slot < 3; ++slot)
            expectMatrix(set.sample(0, s)[slot], set.sample(0, 2)[slot], "padded sample " + std::to_string(s));
    }
    // The walk's own last sample: every slot moved with the hip to (1, 0, 0).
    expectMatrix(set.sample(0, 2)[2], Matrix().makeTranslation(1, 0, 0), "walk at 100");
    std::unique_ptr<Pose> pose(set.createPose());
    EXPECT_EQ(pose->nodeCount(), 3);
    EXPECT_EQ(pose->node(0)->parent(), nullptr);
    EXPECT_EQ(pose->node(0)->type(), Node::DummyType);
}

TEST_F(Animations, AfterLoadingTheSkeletonsBonesNameTheirSlots)
{
    loadWalkAndBend();
    Mesh *mesh = skeletonMesh();
    ASSERT_NE(mesh, nullptr);
    // In the file a bone holds the index of a scene node; after loading it holds the bone's slot,
    // the index shared by the samples and the pose nodes.
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ(mesh->geometry(0)->bone(b).nodeIndex, b);
}

TEST_F(Animations, ARenamedJointIsReportedOncePerUnmatchedNodeAndBakedAllTheSame)
{
    loadWalkAndBend();
    const String renamed = write(*FigureFixtures::bend("shin"), "renamed.kmh");
    testing::internal::CaptureStdout();
    EXPECT_EQ(set.load(renamed), 2);
    // The knee and the foot below it have no match; the hip and the mesh do.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "node match fail!\nnode match fail!\n");
    EXPECT_EQ(set.sampleCount(2), 9);
    expectMatrix(set.sample(2, 8)[1], set.sample(1, 8)[1], "renamed bend");
}

TEST_F(Animations, TheSkinFollowsTheBentKneeAndHoldsPastTheEnd)
{
    loadWalkAndBend();
    std::unique_ptr<Pose> pose(set.createPose());
    // Animation 1 stands on both sides of the blend, so the weight 0.5 changes nothing and the
    // expected values are the bend's own; -1 means no overlay.
    set.setPoseParameters(pose.get(), 1, 1, 0.5f, -1, 0);
    Mesh *mesh = skeletonMesh();
    mesh->setPose(pose.get());
    const struct
    {
        float t;
        Vector knee;  // vertex 0
        Vector half;  // vertex 1
    } cases[] = {
        {0, Vector(0, 0, 1.5f), Vector(0, 0, 0.5f)},
        {200, Vector(0, -0.35355f, 1.35355f), Vector(0, 0.5f * 0.70711f * 0.5f, 0.25f + 0.5f * (1 - 0.35355f))},
        {400, Vector(0, -0.5f, 1), Vector(0, 0.25f, 0.75f)},
        {10000, Vector(0, -0.5f, 1), Vector(0, 0.25f, 0.75f)},
    };
    // At 200 the knee has turned 45 of its 90 degrees about (0, 0, 1). Vertex 0, 0.5 above it,
    // moves to y = -0.5 * 0.70711 = -0.35355 and z = 1.35355. Vertex 1, 0.5 below it, is shared
    // half and half with the unmoving hip: the turned point (0, 0.35355, 0.64645) averaged with
    // (0, 0, 0.5) gives (0, 0.17678, 0.57322).
    for (const auto &c : cases) {
        set.applyPose(pose.get(), c.t);
        const Array<Vector> p = mesh->geometry(0)->skinnedPositions();
        const std::string what = "t " + std::to_string(c.t);
        expectVector(p[0], c.knee.x, c.knee.y, c.knee.z, what);
        expectVector(p[1], c.half.x, c.half.y, c.half.z, what);
        expectVector(p[2], 0, 0, 0, what);
    }
    mesh->setPose(nullptr);
}

TEST_F(Animations, AFigureCopyShowsItsOwnTimeAfterTheGraphRenders)
{
    loadWalkAndBend();
    RecordingDevice device;
    device.resize(640, 360);
    SceneGraph arena;
    Dummy *place = new Dummy(&arena);
    std::unique_ptr<Pose> late(set.createPose());
    std::unique_ptr<Pose> early(set.createPose());
    set.setPoseParameters(late.get(), 1, 1, 1, -1, 0);
    set.setPoseParameters(early.get(), 1, 1, 1, -1, 0);
    Mesh *lateFigure = new Mesh(place);
    lateFigure->copyFrom(*skeletonMesh());
    lateFigure->setPose(late.get());
    lateFigure->setTimeOffset(400);
    Mesh *earlyFigure = new Mesh(place);
    earlyFigure->copyFrom(*skeletonMesh());
    earlyFigure->setPose(early.get());
    for (bool frozen : {false, true}) {
        lateFigure->setFrozen(frozen);
        // Only a figure's own offset picks its time: the late one stays fully bent as at 400 and
        // the early one, with no offset set, stays as at 0, whatever scene time is rendered and
        // whether or not the late one is frozen.
        for (float sceneTime : {0.0f, 123.0f, 5000.0f}) {
            arena.render(sceneTime, Matrix());
            const std::string what = std::string(frozen ? "frozen" : "moving") + " at " + std::to_string(sceneTime);
            const Array<Vector> p = lateFigure->geometry(0)->skinnedPositions();
            expectVector(p[0], 0, -0.5f, 1, what);
            expectVector(p[3], 0, -1.5f, 1, what);
            const Array<Vector> q = earlyFigure->geometry(0)->skinnedPositions();
            expectVector(q[0], 0, 0, 1.5f, what);
        }
    }
}

TEST_F(Animations, BonesOutsideTheSceneGetTheirOffsetAlone)
{
    QByteArray bytes = SceneFixtures::bytesOf(*FigureFixtures::bend());
    // The hip's bone: its node index, its offset (the identity), then its one
    // weight of 0.5 on vertex 1.
    const QByteArray weights = QByteArray::fromHex("01000000" "0100" "0000003f");
    // The match starts at the weight count, so the index lies one matrix of 16 floats (64 bytes)
    // and one int before it. Without a match indexOf gives -1 and the result is -69, which the
    // assertion catches before memcpy writes.
    const int nodeIndex = bytes.indexOf(weights) - 64 - 4;
    ASSERT_GT(nodeIndex, 0);
    const struct
    {
        int index;
        const char *message;
    } cases[] = {{99, "bone node 99 is not in the scene\n"}, {-1, "bone node -1 is not in the scene\n"}};
    for (const auto &c : cases) {
        AnimationSet own;
        std::memcpy(bytes.data() + nodeIndex, &c.index, 4);
        const String path = write(bytes, "stray.kmh");
        testing::internal::CaptureStdout();
        EXPECT_EQ(own.load(path), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
        expectMatrix(own.sample(0, 8)[0], Matrix(), "offset alone");
        std::unique_ptr<Pose> pose(own.createPose());
        own.setPoseParameters(pose.get(), 0, 0, 1, -1, 0);
        own.applyPose(pose.get(), 400);
        expectMatrix(pose->node(0)->transformation(), Matrix(), "applied");
    }
}

TEST_F(Animations, AKeyFrameBeyondWhatTheFileCanReachIsRefusedWithOneWarning)
{
    ASSERT_EQ(set.load(write(*FigureFixtures::walk(), "walk.kmh")), 0);
    const int size = int(SceneFixtures::bytesOf(*FigureFixtures::bend()).size());
    // The division comes first and drops the remainder, so the limit is a whole number of steps. A
    // key frame exactly on it is accepted; one more is refused, and the maximum stays at the
    // walk's 100.
    const int reachable = size / AnimationSet::BytesPerSample * int(AnimationSet::Step);
    const struct
    {
        int turnedAt;
        int maxKeyFrame;
        bool warned;
    } cases[] = {{reachable, reachable, false}, {reachable + 1, 100, true}, {16711680, 100, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turnedAt);
        AnimationSet own;
        ASSERT_EQ(own.load(write(*FigureFixtures::walk(), "walk.kmh")), 0);
        const QByteArray bytes = SceneFixtures::bytesOf(*FigureFixtures::bend("knee", c.turnedAt));
        ASSERT_EQ(bytes.size(), size);
        testing::internal::CaptureStdout();
        ASSERT_EQ(own.load(write(bytes, "far.kmh")), 1);
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(out.count("AnimationSet::load"), c.warned ? 1 : 0) << out.toStdString();
        EXPECT_EQ(out.contains(QStringLiteral("key frame %1 lies beyond %2").arg(c.turnedAt).arg(reachable)),
                  c.warned);
        EXPECT_EQ(own.maxKeyFrame(), c.maxKeyFrame);
        const int samples = int(std::ceil(float(c.maxKeyFrame) / AnimationSet::Step)) + 1;
        EXPECT_EQ(own.sampleCount(0), samples);
        EXPECT_EQ(own.sampleCount(1), samples);
    }
}

TEST_F(Animations, PosesWithoutUsableAnimationsKeepTheirMatrices)
{
    loadWalkAndBend();
    // A failed load still takes an index, and that index reports the common sample count although
    // its samples hold no matrices.
    EXPECT_EQ(set.load(String(dir.filePath("missing.kmh").toLocal8Bit().constData())), 2);
    EXPECT_EQ(set.sampleCount(2), 9);
    EXPECT_EQ(set.sample(2, 0).count(), 0);
    std::unique_ptr<Pose> pose(set.createPose());
    Matrix marked;
    marked.makeTranslation(7, 7, 7);
    const struct
    {
        const char *what;
        int a, b, c;
        float overlay;
    } cases[] = {
        {"unset", -1, 0, -1, 0},
        {"past the animations", 7, 7, 7, 1},
        {"an animation without bones", 2, 2, -1, 0},
        {"overlay past the animations", 1, 1, 7, 1},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < pose->nodeCount(); ++i)
            pose->node(i)->setTransformation(marked);
        set.setPoseParameters(pose.get(), c.a, c.b, 1, c.c, c.overlay);
        set.applyPose(pose.get(), 400);
        // Only the last case has a usable base animation: its bad overlay is skipped, and the bend
        // leaves node 0 at the identity, which replaces the marker.
        const bool applied = c.a == 1;
        expectMatrix(pose->node(0)->transformation(), applied ? Matrix() : marked, c.what);
    }
    set.clearAll();
    EXPECT_EQ(set.animationCount(), 0);
    EXPECT_EQ(set.poseSize(), 0);
    EXPECT_EQ(set.skeleton(), nullptr);
    EXPECT_EQ(set.findSkeletonNode("hip"), nullptr);
    // The old pose keeps its nodes after clearAll, but animation 1 no longer exists, so applying
    // it must leave the marker in place.
    set.setPoseParameters(pose.get(), 1, 1, 1, -1, 0);
    pose->node(0)->setTransformation(marked);
    set.applyPose(pose.get(), 400);
    expectMatrix(pose->node(0)->transformation(), marked, "kept across clearAll");
}

TEST_F(Animations, SkinningWithoutAPoseOrOutsideItAddsNothing)
{
    loadWalkAndBend();
    Mesh *mesh = skeletonMesh();
    mesh->setPose(nullptr);
    // Skinning sums what the bones contribute, starting from zero, so without pose matrices a
    // vertex ends at the origin and not at its rest position.
    const Array<Vector> none = mesh->geometry(0)->skinnedPositions();
    ASSERT_EQ(none.count(), 4);
    expectVector(none[0], 0, 0, 0, "no pose");
    // A pose made before a larger animation set has fewer slots than the bones.
    AnimationSet small;
    std::unique_ptr<Pose> empty(small.createPose());
    mesh->setPose(empty.get());
    expectVector(mesh->geometry(0)->skinnedPositions()[1], 0, 0, 0, "slots outside the pose");
    mesh->setPose(nullptr);
}

} // namespace
