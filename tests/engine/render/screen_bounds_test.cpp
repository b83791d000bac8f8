// Where spheres and points in front of the eye fall on a frame buffer, against
// points of their surfaces projected one by one.
#include "engine/render/ScreenBounds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int Width = 1024;
constexpr int Height = 576;

// The pixel of a frame buffer an eye-space point lands on (y up).
QPointF projected(const Matrix &frustum, const Vector &eye)
{
    const Quat clip = frustum.transform4(Quat(eye.x, eye.y, eye.z, 1.0f));
    return QPointF((clip.x / clip.w + 1.0) * 0.5 * Width, (clip.y / clip.w + 1.0) * 0.5 * Height);
}

Matrix frustum(float left, float right, float bottom, float top)
{
    Matrix m;
    m.makeFrustum(left, right, bottom, top, 1.0f, 500.0f);
    return m;
}

TEST(ScreenBounds, ASphereCoversItsSurfacesPixelsAndNoMore)
{
    struct Case {
        Matrix frustum;
        Vector centre;
        float radius;
    };
    const Case cases[] = {
        {frustum(-1.0f, 1.0f, -0.5625f, 0.5625f), Vector(0.0f, 0.0f, -2.6f), 0.8f},
        {frustum(-1.0f, 1.0f, -0.5625f, 0.5625f), Vector(0.9f, -0.4f, -3.0f), 0.3f},
        // Off centre: the eye looks past the frustum's middle.
        {frustum(-0.4f, 1.2f, -0.2f, 0.7f), Vector(-0.3f, 0.4f, -4.0f), 0.8f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << " " << c.centre.y << " " << c.centre.z);
        ScreenBounds bounds(c.frustum);
        bounds.addSphere(c.centre, c.radius);
        const QRect box = bounds.pixels(Width, Height, 0);
        ASSERT_FALSE(box.isEmpty());
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int i = 0; i < 200; ++i) {
            for (int j = 0; j <= 100; ++j) {
                const float a = 6.2831853f * float(i) / 200.0f, b = 3.1415927f * float(j) / 100.0f;
                const Vector surface(c.centre.x + c.radius * std::sin(b) * std::cos(a),
                                     c.centre.y + c.radius * std::sin(b) * std::sin(a),
                                     c.centre.z + c.radius * std::cos(b));
                const QPointF p = projected(c.frustum, surface);
                x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
                y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
            }
        }
        EXPECT_LE(box.left(), x0);
        EXPECT_GE(box.left() + box.width(), x1);
        EXPECT_LE(box.top(), y0);
        EXPECT_GE(box.top() + box.height(), y1);
        // The sampled surface comes within two pixels of every edge.
        EXPECT_GT(box.left(), x0 - 2);
        EXPECT_LT(box.left() + box.width(), x1 + 2);
        EXPECT_GT(box.top(), y0 - 2);
        EXPECT_LT(box.top() + box.height(), y1 + 2);
    }
}

TEST(ScreenBounds, PointsGiveTheirPixelsWidenedByTheMarginWithinTheBuffer)
{
    const Matrix f = frustum(-1.0f, 1.0f, -0.5625f, 0.5625f);
    ScreenBounds bounds(f);
    EXPECT_TRUE(bounds.pixels(Width, Height, 2).isEmpty()) << "nothing added covers nothing";
    bounds.addPoint(Vector(0.0f, 0.0f, -2.0f));
    bounds.addPoint(Vector(0.5f, 0.25f, -1.0f));
    // x / -z from 0 to 0.5 is pixels 512 to 768; y / -z from 0 to 0.25 over 0.5625 is 288 to 416.
    EXPECT_EQ(bounds.pixels(Width, Height, 0), QRect(512, 288, 256, 128));
    EXPECT_EQ(bounds.pixels(Width, Height, 3), QRect(509, 285, 262, 134));
    bounds.addPoint(Vector(-5.0f, 0.0f, -1.0f));
    EXPECT_EQ(bounds.pixels(Width, Height, 3).left(), 0) << "kept inside the buffer";
}

TEST(ScreenBounds, AnythingReachingTheEyesPlaneCoversTheWholeBuffer)
{
    const QRect all(0, 0, Width, Height);
    ScreenBounds behind(frustum(-1.0f, 1.0f, -0.5625f, 0.5625f));
    behind.addPoint(Vector(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(behind.pixels(Width, Height, 0), all);
    ScreenBounds around(frustum(-1.0f, 1.0f, -0.5625f, 0.5625f));
    around.addSphere(Vector(0.0f, 0.0f, -1.0f), 1.5f);
    EXPECT_EQ(around.pixels(Width, Height, 0), all);
}

} // namespace
