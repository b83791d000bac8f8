/*
 * Draws a white-tinted textured quad whose u range slides with the frame clock. At 250 s it runs
 * from 0.5 to 1.5, and since the offset is never wrapped, the texture has to repeat.
 */
#include "game/effects/Starfield.h"

#include "engine/render/GLExtensions.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"

Starfield::Starfield()
    : m_texture(TexturePool::instance()->getTexture("starfield", TextureLinear | TextureMipmaps))
{
}

float Starfield::offsetAt(float seconds)
{
    return seconds * 0.002f;
}

void Starfield::draw()
{
    const float s = offsetAt(GlobalTime::currentTime());
    glBindTexture(GL_TEXTURE_2D, m_texture.id());
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(s, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(s + 1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(s + 1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(s, 1);
    glVertex2f(-1, 1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
}
