/*
 * Tests the camera controller's smoothing filter, the weights of its targets and the view it
 * builds from an intro camera and two rails. Time comes from a FakeClock that the tests set by
 * hand, so each run repeats exactly. A filter frame is setup, addTarget and step, in that order,
 * after the clock has moved. The view tests write a small scene file and load it back to get real
 * nodes.
 */
#include "FakeClock.h"

#include "engine/scene/Camera.h"
#include "engine/scene/Dummy.h"
#include "engine/scene/SceneGraph.h"
#include "game/levels/CameraController.h"
#include "server/world/PlayerInfo.h"
#include "tools/scenewriter/Writer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The clock time of one filter step, at 60 steps a second.
const float Step = 1.0f / 60.0f;

// The caller owns the returned player; the tests put it in a unique_ptr.
PlayerInfo *playerAt(float x, float y)
{
    auto *p = new PlayerInfo;
    p->setPosition(x, y, 0);
    return p;
}

// The filter's x output after each of n steps with one target at (x, y) of a 13 x 11 field.
std::vector<float> run(CameraController &camera, FakeClock &clock, PlayerInfo *target, int n)
{
    std::vector<float> out;
    float now = clock.now();
    for (int i = 0; i < n; ++i) {
        // Adding Step over and over rounds a little each time, so a filter step may fall one call
        // early or late; nearStep allows for that.
        now += Step;
        clock.setNow(now);
        camera.setup(13, 11, 1);
        camera.addTarget(target);
        camera.step();
        out.push_back(camera.outputX());
    }
    return out;
}

// Steps count from 1 and the vector from 0: step 30 looks at out[28] to out[30]. The step must be
// at least 2 and have a successor in the vector.
bool nearStep(const std::vector<float> &out, int step, float expected, float tolerance)
{
    for (int s = step - 1; s <= step + 1; ++s) {
        if (std::fabs(out[s - 1] - expected) <= tolerance)
            return true;
    }
    return false;
}

bool sameMatrix(const Matrix &a, const Matrix &b, float tolerance = 1e-4f)
{
    for (int i = 0; i < 16; ++i) {
        if (std::fabs(a.m[i] - b.m[i]) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST(CameraController, JumpOvershootsAndSettles)
{
    // Starting at 5 and not at 0 shows that the filter counts from the clock's time at its start;
    // counted from 0 it would owe 300 steps at once.
    FakeClock clock(5.0f);
    CameraController camera(nullptr, nullptr, nullptr);
    // On a 13 x 11 field this is the middle of the right edge, so the filter heads for x = 13 / 13
    // = 1 and y = 5.5 / 11 = 0.5.
    std::unique_ptr<PlayerInfo> right(playerAt(13, 5.5f));
    const std::vector<float> out = run(camera, clock, right.get(), 300);
    EXPECT_TRUE(nearStep(out, 30, 0.90554f, 2e-5f)) << out[29];
    const auto peak = std::max_element(out.begin(), out.end());
    EXPECT_NEAR(*peak, 1.07287f, 2e-5f);
    // The index plus 1 is the step number; the peak, about 7 percent past the target, may be off
    // by one step.
    EXPECT_NEAR(int(peak - out.begin()) + 1, 56, 1);
    EXPECT_TRUE(nearStep(out, 240, 0.99984f, 2e-5f)) << out[239];
    EXPECT_NEAR(camera.outputY(), 0.5f, 1e-4f);
}

TEST(CameraController, CentredPlayerKeepsTheFilterAtRest)
{
    FakeClock clock(1.0f);
    CameraController camera(nullptr, nullptr, nullptr);
    // 6.5 / 13 and 5.5 / 11 are both 0.5, where the filter already rests.
    std::unique_ptr<PlayerInfo> centre(playerAt(6.5f, 5.5f));
    const std::vector<float> out = run(camera, clock, centre.get(), 600);
    for (float x : out)
        EXPECT_NEAR(x, 0.5f, 1e-5f);
    // The filter settles about 0.000007 below 0.5, which the tolerance of the loop above still
    // admits.
    EXPECT_NEAR(out.back(), 0.4999926f, 2e-6f);
}

TEST(CameraController, StepsSixtyTimesPerClockSecondHoweverFastTheFrames)
{
    struct Case
    {
        int frames;
        float seconds;
        int steps;
    };
    // Reference: the same jump run step by step.
    FakeClock clock(0.0f);
    std::unique_ptr<PlayerInfo> right(playerAt(13, 5.5f));
    CameraController reference(nullptr, nullptr, nullptr);
    const std::vector<float> expected = run(reference, clock, right.get(), 120);
    // 120 frames in a second give a step every other frame, 10 frames give six steps each, and a
    // single frame of 2 seconds has to catch up on 120 steps.
    const Case cases[] = {{120, 1.0f, 60}, {10, 1.0f, 60}, {1, 2.0f, 120}};
    for (const Case &c : cases) {
        // The clock goes back before the new camera is made, so that each case starts from time 0
        // like the reference.
        clock.setNow(0.0f);
        CameraController camera(nullptr, nullptr, nullptr);
        for (int f = 1; f <= c.frames; ++f) {
            // The extra 0.0001 s puts each frame just past a step boundary, so that rounding can't
            // lose the last step.
            clock.setNow(c.seconds * float(f) / float(c.frames) + 1e-4f);
            camera.setup(13, 11, 1);
            camera.addTarget(right.get());
            camera.step();
        }
        EXPECT_FLOAT_EQ(camera.outputX(), expected[c.steps - 1]) << c.frames;
    }
}

TEST(CameraController, KilledPlayerFadesOutButKeepsItsEntry)
{
    FakeClock clock(0.0f);
    CameraController camera(nullptr, nullptr, nullptr);
    std::unique_ptr<PlayerInfo> p(playerAt(13, 11));
    camera.setup(13, 11, 1.5f);
    camera.addTarget(p.get());
    EXPECT_FLOAT_EQ(camera.weight(p.get()), 1.0f);
    p->setKilled(true);
    // Each round takes 0.375 off the weight: 1, 0.625, 0.25, then -0.125, which is held at 0.
    const float weights[] = {0.625f, 0.25f, 0.0f, 0.0f};
    for (float w : weights) {
        camera.setup(13, 11, 1.5f);
        camera.addTarget(p.get());
        EXPECT_FLOAT_EQ(camera.weight(p.get()), w);
        // A target whose weight has reached 0 no longer counts as one, though it is still being
        // added each round.
        EXPECT_EQ(camera.hasNoTargets(), w == 0.0f);
    }
    // The entry outlives its weight; clearTargets is what removes it.
    EXPECT_TRUE(camera.hasWeight(p.get()));
    camera.clearTargets();
    EXPECT_FALSE(camera.hasWeight(p.get()));
}

TEST(CameraController, ZeroSizedFieldAddsNoTargets)
{
    FakeClock clock(0.0f);
    CameraController camera(nullptr, nullptr, nullptr);
    std::unique_ptr<PlayerInfo> p(playerAt(3, 3));
    // A position can't be scaled to a field of size 0, so the target must be left out; dividing by
    // it would give infinity or NaN.
    camera.setup(0, 0, 1);
    camera.addTarget(p.get());
    EXPECT_TRUE(camera.hasNoTargets());
    // Ten seconds make many steps due, enough for a bad value to spread into the output.
    clock.setNow(10.0f);
    camera.step();
    EXPECT_TRUE(std::isfinite(camera.outputX()));
    EXPECT_TRUE(std::isfinite(camera.outputY()));
}

TEST(CameraController, BlendEasesFromIntroToRails)
{
    struct Case
    {
        float time;
        float w;
    };
    // The blend runs from 9600 to 20800. At 15200 it is half way, yet the weight is 0.25, the
    // square of 0.5, so the move starts slowly.
    const Case cases[] = {{0, 0}, {9599, 0}, {9600, 0}, {15200, 0.25f}, {20800, 1}, {40000, 1}};
    for (const Case &c : cases)
        EXPECT_NEAR(CameraController::blendFactor(c.time), c.w, 1e-6f) << c.time;
}

namespace {

// A graph with an intro camera at (0, 0, 10) and rails at x 0..16 along the
// field, the upper at y 1, the lower at y -1, read from a scene file.
struct Rails
{
    Rails()
    {
        kmh::SceneFile file;
        kmh::Node &eye = file.addNode(Node::CameraType, "Camera001");
        eye.fov = {{0, 1.2f}};
        eye.positions = {{0, Vector(0, 0, 10)}};
        // The keys put x = 1 at time 1000 and x = 16 at 16000, so a rail time divided by 1000 is
        // the x on the rail.
        file.addNode(Node::DummyType, "Upper").positions = {{0, Vector(0, 1, 20)}, {16000, Vector(16, 1, 20)}};
        file.addNode(Node::DummyType, "Lower").positions = {{0, Vector(0, -1, 20)}, {16000, Vector(16, -1, 20)}};
        const QString path = dir.filePath("rails.kmh");
        // The load runs only if the write succeeded; tests check loaded before they use the nodes.
        loaded = kmh::Writer(file).writeFile(path.toStdString()) && graph.load(path.toUtf8().constData(), nullptr);
        intro = graph.findNode("Camera001");
        upper = graph.findNode("Upper");
        lower = graph.findNode("Lower");
    }

    // The view worked out independently of the controller: move the eye to the origin, then zoom.
    static Matrix expectedView(const Vector &eye, float fov)
    {
        Matrix v;
        v.makeTranslation(eye);
        // For a fov of 1.2, tan(0.6) is 0.684, times 0.75 is 0.513, so x and y are scaled by about
        // 1.95. z keeps its scale of 1.
        const float s = 1.0f / (std::tan(fov * 0.5f) * 0.75f);
        Matrix zoom;
        zoom.makeScale(s, s, 1);
        return v.rigidInverse() * zoom;
    }

    QTemporaryDir dir;
    SceneGraph graph;
    bool loaded;
    Node *intro;
    Node *upper;
    Node *lower;
};

} // namespace

TEST(CameraController, ViewFollowsIntroThenRails)
{
    FakeClock clock(0.0f);
    Rails rails;
    ASSERT_TRUE(rails.loaded);
    CameraController camera(rails.intro, rails.upper, rails.lower);
    // At rest the filter is at (0.5, 0.5): rail time 8000, half way between the rails.
    const Vector railEye(8, 0, 20);
    const Vector introEye(0, 0, 10);
    EXPECT_TRUE(sameMatrix(camera.viewMatrix(9600), Rails::expectedView(introEye, 1.2f)));
    EXPECT_TRUE(sameMatrix(camera.viewMatrix(20800), Rails::expectedView(railEye, 1.2f)));
    EXPECT_TRUE(sameMatrix(camera.viewMatrix(50000), Rails::expectedView(railEye, 1.2f)));
    // A weight of 0.25 at 15200 gives (0, 0, 10) + 0.25 * (8, 0, 10) = (2, 0, 12.5).
    const Vector quarter = introEye + (railEye - introEye) * 0.25f;
    EXPECT_TRUE(sameMatrix(camera.viewMatrix(15200), Rails::expectedView(quarter, 1.2f)));
}

TEST(CameraController, MissingNodesFallBackToIntroOrIdentity)
{
    FakeClock clock(0.0f);
    Rails rails;
    ASSERT_TRUE(rails.loaded);
    // One rail is not enough to place the eye between two, so the intro view must hold even at
    // 30000, well after the blend has ended.
    CameraController introOnly(rails.intro, rails.upper, nullptr);
    EXPECT_TRUE(sameMatrix(introOnly.viewMatrix(30000), Rails::expectedView(Vector(0, 0, 10), 1.2f)));
    CameraController none(nullptr, nullptr, nullptr);
    // A default Matrix is the identity here, the view expected when there are no nodes at all.
    EXPECT_TRUE(sameMatrix(none.viewMatrix(30000), Matrix()));
}
