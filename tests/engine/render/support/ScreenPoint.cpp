/*
 * Projects through clip space and maps x and y from -1..1 to window pixels, with y flipped to run
 * down.
 */
#include "ScreenPoint.h"

#include "engine/core/Quat.h"

#include <QRect>

std::optional<QPoint> screenPoint(const Matrix &viewProjection, const Vector &world, QSize window)
{
    const Quat clip = viewProjection.transform4(Quat(world.x, world.y, world.z, 1.0f));
    // The division below needs positive w.
    if (clip.w <= 0.0f)
        return std::nullopt;
    const QPoint pixel(int((clip.x / clip.w * 0.5f + 0.5f) * float(window.width())),
                       int((0.5f - clip.y / clip.w * 0.5f) * float(window.height())));
    if (!QRect(QPoint(0, 0), window).contains(pixel))
        return std::nullopt;
    return pixel;
}
