/*
 * Finds points of the playing field on a rendered picture and counts the pixels round them that
 * pass a colour test. The constructor fixes one view-projection matrix, project takes a cell
 * through it to a pixel, visit walks the disc round that pixel, and count runs the test on what
 * visit hands over. The two free functions work on hues in degrees.
 */
#include "ArenaPicture.h"

#include "tests/engine/render/support/ScreenPoint.h"

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"
#include "game/GameDrawable.h"
#include "game/levels/Level.h"

#include <algorithm>
#include <cmath>

ArenaPicture::ArenaPicture(const QImage &picture, const GameDrawable &scene)
    : m_image(picture.convertToFormat(QImage::Format_RGB32))
    , m_inverseScaleX(scene.inverseScaleX())
    , m_inverseScaleY(scene.inverseScaleY())
{
    Matrix frustum;
    const float aspect = float(m_image.width()) / float(m_image.height());
    // At near distance 1, a height of -1 to 1 is a 90 degree field of view; an 800 x 600 picture
    // gets a width of -1.33 to 1.33.
    frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
    m_viewProjection = scene.level()->viewMatrix(scene.sceneClock()) * frustum;
}

std::optional<QPoint> ArenaPicture::project(QPointF cell, float z) const
{
    // Cells count y downwards and the world upwards, hence the minus sign.
    const Vector world(float(cell.x()) * m_inverseScaleX, float(-cell.y()) * m_inverseScaleY, z * m_inverseScaleX);
    return screenPoint(m_viewProjection, world, m_image.size());
}

void ArenaPicture::visit(QPointF cell, float z, float radius, const std::function<void(QPoint)> &visitor) const
{
    const std::optional<QPoint> centre = project(cell, z);
    if (!centre)
        return;
    const Vector world(float(cell.x() + radius) * m_inverseScaleX, float(-cell.y()) * m_inverseScaleY,
                       z * m_inverseScaleX);
    const Quat clip = m_viewProjection.transform4(Quat(world.x, world.y, world.z, 1.0f));
    // Clip x runs from -1 to 1 over the picture: 0.5 in a picture 800 wide is pixel 600. The
    // distance from there to the centre is the radius in pixels.
    const float edge = (clip.x / clip.w * 0.5f + 0.5f) * float(m_image.width());
    const int r = std::abs(int(edge) - centre->x());
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const QPoint p = *centre + QPoint(dx, dy);
            if (dx * dx + dy * dy <= r * r && m_image.rect().contains(p))
                visitor(p);
        }
    }
}

int ArenaPicture::count(QPointF cell, float z, float radius, const std::function<bool(const QColor &)> &test) const
{
    // Checked here as well as in visit, so that an off-screen point (-1) differs from a disc
    // without a match (0).
    if (!project(cell, z))
        return -1;
    int n = 0;
    visit(cell, z, radius, [&](QPoint p) { n += test(QColor::fromRgb(m_image.pixel(p))) ? 1 : 0; });
    return n;
}

float hueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    // Hues 350 and 10 differ by 340 directly, but by 20 across the 0 mark. Both inputs must lie in
    // 0 to 360.
    return std::min(d, 360.0f - d);
}

float hueOf(const QColor &colour)
{
    // Qt reports the hue of a grey as -1, which comes out here as -360.
    return float(colour.hsvHueF() * 360.0);
}
