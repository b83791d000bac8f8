/*
 * Plays a level's own camera forward on a fake clock and keeps the resulting view-projection
 * matrix, so that field positions can later be turned into window pixels. The constructor does all
 * the work; if the scene or one of its three nodes is missing it returns early and isValid() stays
 * false. project() does not check this, so ask isValid() first.
 */
#include "FieldView.h"

#include "tests/engine/render/support/FakeClock.h"
#include "tests/engine/render/support/ScreenPoint.h"
#include "tests/engine/scene/support/TestMaterial.h"

#include "engine/core/Vector.h"
#include "engine/scene/SceneGraph.h"
#include "game/levels/CameraController.h"
#include "server/world/PlayerInfo.h"

namespace {

// The small field, by which larger ones are scaled down to the same arena.
constexpr float SmallWidth = 13.0f;
constexpr float SmallHeight = 11.0f;

}

FieldView::FieldView(const QString &levelDirectory, int width, int height, QSize window)
    : m_window(window)
    , m_inverseScaleX(SmallWidth / float(width))
    , m_inverseScaleY(SmallHeight / float(height))
{
    SceneGraph scene;
    TestMaterialFactory materials;
    if (!scene.load(String(qPrintable(levelDirectory + "/level.kmh")), &materials))
        return;
    Node *flight = scene.findNode("Camera001");
    Node *upper = scene.findNode("Upper");
    Node *lower = scene.findNode("Lower");
    if (!flight || !upper || !lower)
        return;
    CameraController camera(flight, upper, lower);
    PlayerInfo own;
    own.setPosition(0.5f, 0.5f, 0.0f);
    FakeClock clock;
    // Ten seconds of frames: the controller's filter settles on the player.
    for (int frame = 0; frame < 600; ++frame) {
        // Frames lie 1/60 s apart, so the last, frame 599, is at about 9.98 s.
        clock.setNow(float(frame) / 60.0f);
        camera.setup(float(width), float(height), 1.0f);
        camera.addTarget(&own);
        camera.step();
    }
    Matrix frustum;
    const float aspect = float(window.width()) / float(window.height());
    frustum.makeFrustum(-aspect, aspect, -1, 1, 1, 500);
    m_viewProjection = camera.viewMatrix(CameraController::BlendEnd) * frustum;
    m_valid = true;
}

std::optional<QPoint> FieldView::project(QPointF cell, float z) const
{
    // Field y runs down and world y up, hence the minus. On a field 26 cells wide the x scale is
    // 13 / 26 = 0.5, so cell x 10 lands at world x 5.
    const Vector world(float(cell.x()) * m_inverseScaleX, float(-cell.y()) * m_inverseScaleY, z * m_inverseScaleX);
    return screenPoint(m_viewProjection, world, m_window);
}
