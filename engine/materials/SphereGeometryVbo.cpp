/*
 * Draws a textured sphere that keeps turning with the global time. It loads its texture and
 * program once in initialize, which has to run before draw because the program id is 0 until then.
 */
#include "engine/materials/SphereGeometryVbo.h"

#include "engine/render/GlobalTime.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Geometry.h"

#include <QOpenGLContext>

SphereGeometryVbo::SphereGeometryVbo(Geometry *geometry)
    : GeometryVbo(geometry)
    , m_program(0)
{
}

void SphereGeometryVbo::initialize()
{
    GeometryVbo::initialize();
    m_texture = TexturePool::instance()->getTexture("bomb", TextureLinear | TextureMipmaps);
    m_program = RenderDevice::instance()->loadShader("simplelight-vert.glsl", "simplelight-frag.glsl");
    RenderDevice::instance()->useShader(0);
}

void SphereGeometryVbo::draw(const Quat &colour)
{
    RenderDevice *device = RenderDevice::instance();
    glMatrixMode(GL_MODELVIEW);
    // Loaded before the push, so the identity is also what the pop leaves current.
    glLoadIdentity();
    device->useShader(m_program);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    // OpenGL applies these in reverse: the world matrix first, then the tilt, then the spin.
    glRotatef(GlobalTime::currentTime() * 10.0f, 0, 1, 0);
    glRotatef(23.5f, -1, 0, 0);
    glBindTexture(GL_TEXTURE_2D, m_texture.id());
    glColor4f(colour.x, colour.y, colour.z, colour.w);
    glMultMatrixf(geometry()->worldMatrix().m);
    drawBuffers(indexCount(), 2);
    glPopMatrix();
    device->useShader(0);
    glColor4f(1, 1, 1, 1);
}
