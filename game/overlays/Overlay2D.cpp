/*
 * Switches GL state between 2D overlay and 3D drawing; end() leaves the projection and model-view
 * matrices as begin() set them.
 */
#include "game/overlays/Overlay2D.h"

#include "engine/render/RenderDevice.h"

#include <GL/gl.h>

void Overlay2D::begin(float width, float height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    RenderDevice::instance()->useShader(0);
}

void Overlay2D::end()
{
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}
