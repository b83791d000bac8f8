/*
 * Has the render device load a camera's projection, built on the inverse of its transformation and
 * an optional further matrix, then reads the result back from GL and restores the projection that
 * was there.
 */
#include "engine/materials/ShadowProjection.h"

#include "engine/render/RenderDevice.h"
#include "engine/scene/Camera.h"

#include <QOpenGLContext>

#include <cmath>

Matrix ShadowProjection::of(Camera *camera, const Matrix *before)
{
    Matrix m;
    // Without a camera the result is a default-constructed matrix and GL is not touched.
    if (!camera)
        return m;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    m = camera->transformation().rigidInverse();
    if (before)
        m = *before * m;
    const float f = std::tan(camera->fov() * 0.5f) * 0.75f;
    RenderDevice::instance()->setProjection(m, f, camera->near(), camera->far(), camera->isPerspective());
    // The device cannot be asked for its projection; GL can.
    glGetFloatv(GL_PROJECTION_MATRIX, m.m);
    m.normalizeZRow();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Modelview is the current matrix mode afterwards, whichever it was before.
    glMatrixMode(GL_MODELVIEW);
    return m;
}
