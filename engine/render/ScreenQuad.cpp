/*
 * Draws a textured quad in immediate mode under the caller's current matrices, between calls that
 * switch depth testing and writing off and on.
 */
#include "engine/render/ScreenQuad.h"

#include <QOpenGLContext>

void ScreenQuad::beginOverlay()
{
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
}

void ScreenQuad::endOverlay()
{
    // Turns both on outright; the state before beginOverlay is not remembered.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void ScreenQuad::draw(int texture, bool withTexCoords)
{
    static const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glBegin(GL_QUADS);
    for (const auto &corner : corners) {
        // Maps corner -1 to 0 and 1 to 1.
        if (withTexCoords)
            glTexCoord2f(corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f);
        glVertex3f(corner[0], corner[1], -1.0f);
    }
    glEnd();
}
