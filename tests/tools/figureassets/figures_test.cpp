/*
 * Measures baked player animations against what the game needs of them. The fixture loads the five
 * files once into a static set, which all its tests share, and gives each test a fresh pose; a
 * test poses the mesh at a chosen time, takes the skinned vertices and compares heights, distances
 * or foot positions. Vertex groups such as head and feet are picked in the rest pose and followed
 * by index through the animations. The tests outside the fixture read the files, the textures and
 * the tool's output directly.
 */
#include "engine/core/FileStream.h"
#include "engine/image/Image.h"
#include "engine/materials/ClusterBuilder.h"
#include "engine/scene/AnimationSet.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/GpuBuffers.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"
#include "engine/scene/SceneGraph.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const Animations[] = {"player-idle.kmh", "player-walk.kmh", "player-run.kmh", "player-die1.kmh",
                                  "player-win.kmh"};
// Values index Animations and are also passed to the set as animation ids, so both lists must keep
// the same order; the first test checks that load hands out 0 to 4.
enum Animation { IdleAnimation, WalkAnimation, RunAnimation, DieAnimation, WinAnimation };

// The five files baked in the game's order, as the arena loads them.
class Figure : public testing::Test
{
protected:
    // Baked once: the tests only read the set.
    static void SetUpTestSuite()
    {
        // Output is captured across all five loads so that a test can search it for the loader's
        // messages. The capture has to end here, because gtest allows one at a time and the
        // cluster test starts its own.
        testing::internal::CaptureStdout();
        for (const char *name : Animations)
            ids.push_back(set.load(String((std::string(FIGURE_DIR "/") + name).c_str())));
        printed = testing::internal::GetCapturedStdout();
    }
    static void TearDownTestSuite()
    {
        set.clearAll();
        // Without this, a repeated run of the suite in one process would append five more ids and
        // the check for 0 to 4 would fail.
        ids.clear();
    }
    void SetUp() override
    {
        mesh = static_cast<Mesh *>(set.findSkeletonNode("fuseling"));
        ASSERT_TRUE(mesh);
        ASSERT_EQ(mesh->type(), Node::MeshType);
        ASSERT_EQ(mesh->geometryCount(), 1);
        geometry = mesh->geometry(0);
        pose = set.createPose();
    }
    // gtest calls this even when an assertion in SetUp failed, so mesh may still be null; deleting
    // a null pose does nothing.
    void TearDown() override
    {
        // The mesh belongs to the shared set and outlives the test, so it is detached before its
        // pose is deleted.
        if (mesh)
            mesh->setPose(nullptr);
        delete pose;
    }

    // The skinned vertices of one animation at time t.
    Array<Vector> posed(int animation, float t)
    {
        // The same animation goes into all three slots, so the pose is never a mix of different
        // ones. The parameters come first, then the pose is applied at t, and the mesh gets it
        // before skinning.
        set.setPoseParameters(pose, animation, animation, 1.0f, animation, 0.0f);
        set.applyPose(pose, t);
        mesh->setPose(pose);
        return geometry->skinnedPositions();
    }

    // The rest-pose vertices that pass a test, as indices.
    template <class F>
    std::vector<int> restVertices(F keep)
    {
        // Indices rather than positions are kept, since a vertex has the same index in the rest
        // pose and in the skinned array.
        std::vector<int> picked;
        for (int v = 0; v < geometry->vertexCount(); ++v) {
            if (keep(geometry->positions()[v]))
                picked.push_back(v);
        }
        return picked;
    }

    // The mean position of the chosen vertices; the list must not be empty, as the sum is divided
    // by its size.
    static Vector centre(const Array<Vector> &p, const std::vector<int> &which)
    {
        Vector sum(0, 0, 0);
        for (int v : which)
            sum += p[v];
        return sum * (1.0f / float(which.size()));
    }

    static float lowest(const Array<Vector> &p)
    {
        // Starts far above any figure, so the first vertex replaces it; an empty array would
        // return 1e9.
        float z = 1e9f;
        for (int i = 0; i < p.count(); ++i)
            z = std::min(z, p[i].z);
        return z;
    }

    static float highest(const Array<Vector> &p)
    {
        float z = -1e9f;
        for (int i = 0; i < p.count(); ++i)
            z = std::max(z, p[i].z);
        return z;
    }

    // The longest straight-line distance any chosen vertex travels between two poses, or 0 for an
    // empty choice.
    static float largestMove(const Array<Vector> &a, const Array<Vector> &b, const std::vector<int> &which)
    {
        float d = 0;
        for (int v : which) {
            const Vector e = a[v] - b[v];
            d = std::max(d, std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z));
        }
        return d;
    }

    static AnimationSet set;
    static std::vector<int> ids;
    static std::string printed;
    Mesh *mesh = nullptr;
    Geometry *geometry = nullptr;
    Pose *pose = nullptr;
};

AnimationSet Figure::set;
std::vector<int> Figure::ids;
std::string Figure::printed;

TEST_F(Figure, TheFiveFilesLoadInTheGameOrderWithMatchingNodes)
{
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(printed.find("node match fail!"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("bone node"), std::string::npos) << printed;
    // The cycles run over 0..4000 in samples of 50.
    EXPECT_EQ(set.maxKeyFrame(), 4000);
    EXPECT_GT(set.poseSize(), 8);
}

// Every file holds the same node records: names, types and parents in one order.
TEST(FigureFiles, HoldOneSkeletonOfDummiesFiveTimes)
{
    // The first file's records become the reference for the rest. If it stayed empty the
    // comparisons would mean little, hence the size check after the loop.
    std::vector<std::string> first;
    for (const char *name : Animations) {
        SceneGraph scene;
        ASSERT_TRUE(scene.load(String((std::string(FIGURE_DIR "/") + name).c_str()), nullptr)) << name;
        std::vector<std::string> records;
        const Array<Node *> nodes = scene.nodes();
        int meshes = 0;
        for (int i = 0; i < nodes.count(); ++i) {
            Node *n = nodes[i];
            // The scene can be in its own node list; it is not a record of the file.
            if (n == &scene)
                continue;
            // A record reads name/type/parent. A top node gets an empty parent whether its parent
            // is null or the scene itself.
            records.push_back(std::string(n->name().data()) + "/" + std::to_string(n->type()) + "/"
                              + (n->parent() && n->parent() != &scene ? n->parent()->name().data() : ""));
            if (n->type() == Node::MeshType) {
                ++meshes;
                EXPECT_EQ(std::string(n->name().data()), "fuseling");
                // The skeleton's root climb ends on the topmost Dummy.
                Node *root = static_cast<Mesh *>(n)->skeletonRoot();
                ASSERT_TRUE(root);
                EXPECT_EQ(root->type(), Node::DummyType);
                EXPECT_TRUE(!root->parent() || root->parent() == &scene);
            } else {
                EXPECT_EQ(n->type(), Node::DummyType) << n->name().data();
            }
        }
        EXPECT_EQ(meshes, 1) << name;
        if (first.empty())
            first = records;
        EXPECT_EQ(records, first) << name;
    }
    EXPECT_GT(first.size(), 9u);
}

TEST_F(Figure, TheMeshIsSkinnedWithinTheClusterLimits)
{
    const int n = geometry->vertexCount();
    EXPECT_LE(n, 32767);
    EXPECT_TRUE(geometry->uvChannel(1));
    EXPECT_GT(geometry->boneCount(), 8);
    // Weights are stored per bone, so they are turned round here into a bone count and a weight
    // sum for each vertex.
    std::vector<int> bonesOf(size_t(n), 0);
    std::vector<float> sum(size_t(n), 0.0f);
    for (int b = 0; b < geometry->boneCount(); ++b) {
        const Bone &bone = geometry->bone(b);
        for (int i = 0; i < bone.weights.count(); ++i) {
            ++bonesOf[size_t(bone.weights[i].vertex)];
            sum[size_t(bone.weights[i].vertex)] += bone.weights[i].weight;
        }
    }
    for (int v = 0; v < n; ++v) {
        EXPECT_GE(bonesOf[size_t(v)], 1) << v;
        EXPECT_LE(bonesOf[size_t(v)], 2) << v;
        // Weights must add up to one, or the skinned vertex would be scaled towards or away from
        // the origin.
        EXPECT_NEAR(sum[size_t(v)], 1.0f, 1e-5f) << v;
    }
    const Array<unsigned short> faces = Material::GpuBuffers::drawableIndices(geometry);
    ASSERT_GT(faces.count(), 0);
    for (int f = 0; f + 2 < faces.count(); f += 3) {
        // Counts weight entries, not distinct bones: three vertices with two bones each give 6
        // even if they share a bone. The number is therefore an upper bound on the bones a
        // triangle brings into a cluster, which holds at most 8.
        const int entries = bonesOf[faces[f]] + bonesOf[faces[f + 1]] + bonesOf[faces[f + 2]];
        EXPECT_LE(entries, 8) << "triangle " << f / 3;
    }

    testing::internal::CaptureStdout();
    Array<PlayerMaterialBase::Cluster *> clusters = ClusterBuilder(geometry).build();
    const std::string out = testing::internal::GetCapturedStdout();
    // The mesh has more than eight bones and a cluster takes at most eight, so one cluster cannot
    // hold them all.
    EXPECT_GE(clusters.count(), 2);
    int indices = 0;
    for (int c = 0; c < clusters.count(); ++c) {
        EXPECT_LE(clusters[c]->bones.count(), 8);
        indices += clusters[c]->indices.count();
        // The caller owns the built clusters; each is freed once its bones and indices are
        // counted.
        delete clusters[c];
    }
    // No triangle was left out.
    EXPECT_EQ(indices, faces.count());
    EXPECT_EQ(out.find("needs"), std::string::npos) << out;
}

TEST_F(Figure, StandsOnTheFloorAboutAThirdOfAUnitTall)
{
    struct Case
    {
        int animation;
        float time;
    };
    // The idle times lie evenly about the middle of the cycle, 2000 - 1167 and 2000 + 1167. Dying
    // is left out because it ends lying down and has a test of its own.
    for (const Case &c : {Case{IdleAnimation, 833}, Case{IdleAnimation, 3167}, Case{WalkAnimation, 0}, Case{WalkAnimation, 1000}, Case{WalkAnimation, 2000},
                          Case{WalkAnimation, 3000}, Case{RunAnimation, 0}, Case{RunAnimation, 1500}, Case{WinAnimation, 0}, Case{WinAnimation, 5000}}) {
        const Array<Vector> p = posed(c.animation, c.time);
        EXPECT_NEAR(lowest(p), 0.0f, 0.006f) << Animations[c.animation] << " at " << c.time;
        EXPECT_GT(highest(p), 0.27f) << Animations[c.animation] << " at " << c.time;
        EXPECT_LT(highest(p), 0.36f) << Animations[c.animation] << " at " << c.time;
    }
}

TEST_F(Figure, CyclesEndWhereTheyBegin)
{
    // Dying and winning are not cycles, so they need not return to their first pose.
    for (int animation : {IdleAnimation, WalkAnimation, RunAnimation}) {
        const Array<Vector> start = posed(animation, 0), end = posed(animation, 4000);
        for (int v = 0; v < start.count(); ++v) {
            // ASSERT stops at the first vertex that is off, instead of reporting every vertex of
            // the mesh.
            ASSERT_NEAR(start[v].x, end[v].x, 1e-4f) << Animations[animation];
            ASSERT_NEAR(start[v].y, end[v].y, 1e-4f) << Animations[animation];
            ASSERT_NEAR(start[v].z, end[v].z, 1e-4f) << Animations[animation];
        }
    }
}

TEST_F(Figure, WalkingSwapsTheLeadingFootAndKeepsTheHead)
{
    // Soles are the vertices lowest in the rest pose, split by the sign of x; with the figure
    // facing -y, its left side is at positive x.
    const std::vector<int> left = restVertices([](const Vector &p) { return p.z < 0.026f && p.x > 0; });
    const std::vector<int> right = restVertices([](const Vector &p) { return p.z < 0.026f && p.x < 0; });
    const std::vector<int> head = restVertices([](const Vector &p) { return p.z > 0.22f; });
    ASSERT_FALSE(left.empty());
    ASSERT_FALSE(head.empty());
    for (int animation : {WalkAnimation, RunAnimation}) {
        // 2000 is half of the 4000 cycle, where the other foot must lead. With the left foot at y
        // -0.03 and the right at 0.01, the first check compares -0.03 with -0.01 and passes.
        const Array<Vector> a = posed(animation, 0), b = posed(animation, 2000);
        // The figure faces -y: the leading foot has the smaller y.
        EXPECT_LT(centre(a, left).y, centre(a, right).y - 0.02f) << Animations[animation];
        EXPECT_GT(centre(b, left).y, centre(b, right).y + 0.02f) << Animations[animation];
        EXPECT_LT(largestMove(a, b, head), 0.004f) << Animations[animation];
    }
}

TEST_F(Figure, IdleHoldsTwoDistinctStandingPoses)
{
    const std::vector<int> head = restVertices([](const Vector &p) { return p.z > 0.22f; });
    const std::vector<int> feet = restVertices([](const Vector &p) { return p.z < 0.026f; });
    const Array<Vector> a = posed(IdleAnimation, 833), b = posed(IdleAnimation, 3167);
    // The head has to shift visibly between the two poses while the feet stay planted, so the
    // difference cannot come from the whole figure sliding.
    EXPECT_GT(largestMove(a, b, head), 0.02f);
    EXPECT_LT(largestMove(a, b, feet), 0.001f);
}

TEST_F(Figure, DyingEndsLyingDownBeforeTheParticlesTakeOver)
{
    const Array<Vector> lying = posed(DieAnimation, 9000), last = posed(DieAnimation, 10000);
    // A standing figure is over 0.27 tall, so a highest point under 0.2 tells lying from standing.
    EXPECT_LT(highest(lying), 0.2f);
    EXPECT_GT(lowest(lying), -0.01f);
    EXPECT_LT(largestMove(lying, last, restVertices([](const Vector &) { return true; })), 1e-4f);
}

TEST(FigureTextures, TenColoursOfDistinctHuesOnOneLayout)
{
    // Images are asked for by bare name and found through this path, which is taken out again at
    // the end so later tests do not search it.
    FileStream::addSearchPath(FIGURE_DIR);
    std::vector<int> hues;
    for (int c = 1; c <= 10; ++c) {
        Image image(("player_" + std::to_string(c)).c_str());
        ASSERT_EQ(image.width(), 256) << c;
        // Middle of the torso's front.
        const QColor torso = QColor::fromRgb(image.sample(0.25f, 0.3f));
        // Qt gives a hue of -1 for a grey, which would make the distances below meaningless.
        EXPECT_GE(torso.hsvHue(), 0) << c;
        hues.push_back(torso.hsvHue());
    }
    for (size_t a = 0; a < hues.size(); ++a) {
        for (size_t b = a + 1; b < hues.size(); ++b) {
            // Hue is a circle: 350 and 5 differ by 345 one way but by 15 the other, and the
            // shorter way counts.
            const int d = std::abs(hues[a] - hues[b]);
            EXPECT_GE(std::min(d, 360 - d), 15) << "player_" << a + 1 << " and player_" << b + 1;
        }
    }
    for (const char *name : {"player-ao", "invisble-mask"}) {
        Image image(name);
        EXPECT_EQ(image.width(), 256) << name;
    }
    // The gradient rises with height: the head above the feet.
    Image mask("invisble-mask");
    EXPECT_GT(mask.sample(0.75f, 0.25f) & 0xff, (mask.sample(0.625f, 0.625f) & 0xff) + 100);
    FileStream::removeSearchPath(FIGURE_DIR);
}

// The build's files are what the tool writes on any run.
TEST(FigureFiles, TheToolWritesTheSameBytesEveryRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess tool;
    // The tool gets the temporary directory and writes into its game folder, so the built files
    // stay untouched.
    tool.start(FIGURE_TOOL, {dir.path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    std::vector<std::string> names(std::begin(Animations), std::end(Animations));
    for (int c = 1; c <= 10; ++c)
        names.push_back("player_" + std::to_string(c) + ".tga");
    names.push_back("player-ao.tga");
    names.push_back("invisble-mask.tga");
    for (const std::string &name : names) {
        QFile built(QString(FIGURE_DIR "/") + name.c_str()), fresh(dir.path() + "/game/" + name.c_str());
        ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << name;
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly)) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not its whole
        // contents.
        EXPECT_TRUE(built.readAll() == fresh.readAll()) << name;
    }
}

} // namespace
