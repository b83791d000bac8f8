/*
 * Holds the immediate-mode quad and the texture binding that filters draw with.
 */
#include "engine/render/Filter.h"

#include <QOpenGLContext>

Filter::Filter(const char *name)
    : m_name(name)
{
}

Filter::~Filter() = default;

void Filter::drawQuad(float x0, float y0, float x1, float y1, float uMax, float vMax, float z)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(x0, y0, z);
    glTexCoord2f(uMax, 0.0f);
    glVertex3f(x1, y0, z);
    glTexCoord2f(uMax, vMax);
    glVertex3f(x1, y1, z);
    glTexCoord2f(0.0f, vMax);
    glVertex3f(x0, y1, z);
    glEnd();
}

void Filter::bindTexture(unsigned texture, bool linear)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    // The setting is stored in the texture object, so it outlasts this draw; minification stays as
    // it was.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
}
