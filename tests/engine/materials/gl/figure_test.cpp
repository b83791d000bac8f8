/*
 * Draws a flat bar skinned to two pose nodes through PlayerMaterial and checks, by looking for lit
 * pixels, that moving a node moves its part of the bar. SetUp builds camera, material, bar and
 * bone weights and then opens the window; the tests change the pose, draw a frame and sample
 * points through screenOf(). The bar is kept out of the graph's nodes, so the fixture detaches and
 * deletes it itself.
 */
#include "GLTestWindow.h"
#include "MaterialFixtures.h"
#include "tests/common/MessageCapture.h"
#include "MiniArena.h"

#include "engine/materials/PlayerMaterial.h"
#include "engine/render/GLDevice.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace MaterialFixtures;

namespace {

constexpr int Width = 1024, Height = 576;

// A bar from x -2 to 2, its left half on pose slot 0 and its right half on
// slot 1, seen from (0, 0, 10); the camera's default field of view shows
// tan(0.5) x 0.75 x 10 units above and below the middle.
class SkinnedBar : public testing::Test
{
protected:
    void SetUp() override
    {
        // A static call, so what it releases is shared by the player materials and could carry
        // over from test to test; TearDown calls it too.
        PlayerMaterialBase::releaseClusters();
        addShaderSearchPath();
        Camera *camera = new Camera(&graph);
        Matrix at;
        at.makeTranslation(0, 0, 10);
        camera->setTransformation(at);
        camera->setFrozen(true);
        graph.setCamera(camera);
        material = new PlayerMaterial(&graph, "white a", "white b", "white c", "white d");
        // Outside the graph's nodes: a graph's update would ask the pose's
        // animation set, and this pose has none.
        bar = new Mesh(nullptr);
        Shape shape;
        for (int column = 0; column <= 4; ++column) {
            for (float y : {0.25f, -0.25f}) {
                shape.positions.push_back(Vector(column - 2.0f, y, 0));
                shape.normals.push_back(Vector(0, 0, 1));
                shape.uvs.push_back(UV(column / 4.0f, y > 0 ? 0.0f : 1.0f));
            }
        }
        for (int column = 0; column < 4; ++column) {
            // Vertices 2 * column and 2 * column + 1 are a column's upper and lower one. Column 0
            // gives triangles 0 1 3 and 0 3 2, both counterclockwise as seen from the camera.
            const unsigned short a = static_cast<unsigned short>(2 * column);
            for (int k : {0, 1, 3, 0, 3, 2})
                shape.faces.push_back(static_cast<unsigned short>(a + k));
        }
        Geometry *g = addGeometry(bar, shape);
        Bone left, right;
        left.nodeIndex = 0;
        right.nodeIndex = 1;
        // Vertices 0 to 5 (x -2 to 0) follow the left bone, 6 to 9 (x 1 and 2) the right. The
        // piece from x 0 to 1 stretches between them, so the tests sample at x 1.5 either side.
        for (int v = 0; v < 10; ++v) {
            Weight w;
            w.vertex = v;
            w.weight = 1;
            (v < 6 ? left : right).weights.append(w);
        }
        g->bones().append(left);
        g->bones().append(right);
        bar->setPose(&pose);
        material->addMesh(bar);
        window.setOnInitialize([this] { drawable = std::make_unique<SceneDrawable>(window.device(), &graph); });
        ASSERT_TRUE(window.open());
    }
    void TearDown() override
    {
        window.makeCurrent();
        drawable.reset();
        window.doneCurrent();
        // The material must let go of the bar before it is deleted.
        material->removeMesh(bar);
        delete bar;
        PlayerMaterialBase::releaseClusters();
    }

    QPoint screenOf(float x, float y) const
    {
        // half is about 4.1 units, so a unit is about 70 pixels both ways and (1.5, 1.5) lands at
        // (617, 182).
        const float half = std::tan(0.5f) * 0.75f * 10.0f;
        return QPoint(int(Width * 0.5f + x / (half * 16 / 9) * Width * 0.5f), int(Height * 0.5f - y / half * Height * 0.5f));
    }
    bool lit(const QImage &picture, float x, float y) const
    {
        return (picture.pixel(screenOf(x, y)) & 0xffffff) != 0;
    }

    MessageCapture log;
    Pose pose{nullptr, 2};
    SceneGraph graph;
    PlayerMaterial *material = nullptr;
    Mesh *bar = nullptr;
    GLTestWindow window{Width, Height};
    std::unique_ptr<SceneDrawable> drawable;
};

TEST_F(SkinnedBar, TheBonesOfThePoseMoveTheirVerticesOnTheGpu)
{
    const QImage straight = window.frame();
    savePicture(straight, "straight");
    EXPECT_TRUE(lit(straight, -1.5f, 0));
    EXPECT_TRUE(lit(straight, 1.5f, 0));
    EXPECT_FALSE(lit(straight, 1.5f, 1.5f));
    Matrix up;
    // Raised by 1.5, the right end covers y 1.25 to 1.75 and no longer reaches y 0.
    up.makeTranslation(0, 1.5f, 0);
    pose.node(1)->setTransformation(up);
    const QImage bent = window.frame();
    savePicture(bent, "bent");
    EXPECT_TRUE(lit(bent, -1.5f, 0));
    EXPECT_FALSE(lit(bent, 1.5f, 0));
    EXPECT_TRUE(lit(bent, 1.5f, 1.5f));
    window.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GLint unit = 0, program = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(program, 0);
    window.doneCurrent();
    for (const char *name : PlayerMaterial::Names)
        EXPECT_GE(material->location(name), 0) << name;
    EXPECT_FALSE(log.contains("shader compile error")) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(log.contains("shader file not found!"));
}

TEST_F(SkinnedBar, AFigureWithoutPoseIsNotDrawn)
{
    bar->setPose(nullptr);
    const QImage picture = window.frame();
    savePicture(picture, "no-pose");
    EXPECT_FALSE(lit(picture, -1.5f, 0));
    EXPECT_FALSE(lit(picture, 1.5f, 0));
}

} // namespace
