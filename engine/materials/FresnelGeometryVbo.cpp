/*
 * Draws one geometry with a texture and a fresnel shader, outside any material. initialize() must
 * run before draw(), which binds the program, applies the world and model transforms and issues
 * the indexed draw.
 */
#include "engine/materials/FresnelGeometryVbo.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Geometry.h"

#include <QOpenGLContext>

// The name is kept as a pointer and read in initialize(), so the string must live until then.
FresnelGeometryVbo::FresnelGeometryVbo(Geometry *geometry, const char *textureName, const UV &fresnelFactor)
    : GeometryVbo(geometry)
    , m_textureName(textureName)
    , m_fresnelFactor(fresnelFactor)
    , m_program(0)
    , m_fresnelLocation(-1)
{
}

void FresnelGeometryVbo::initialize()
{
    GeometryVbo::initialize();
    RenderDevice *device = RenderDevice::instance();
    m_texture = TexturePool::instance()->getTexture(m_textureName, TextureLinear | TextureMipmaps);
    m_program = device->loadShader("socketlight-vert.glsl", "socketlight-frag.glsl");
    // Looked up before useShader(0), as the call names no program.
    if (m_program)
        m_fresnelLocation = device->uniformLocation("fresnelFactor");
    device->useShader(0);
}

void FresnelGeometryVbo::draw(const Quat &colour)
{
    RenderDevice *device = RenderDevice::instance();
    glMatrixMode(GL_MODELVIEW);
    // Replaces the caller's modelview matrix; it is identity again after the draw.
    glLoadIdentity();
    device->useShader(m_program);
    if (m_program)
        device->setUniform2(m_fresnelLocation, m_fresnelFactor);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    const Matrix model = modelTransform();
    glBindTexture(GL_TEXTURE_2D, m_texture.id());
    glColor4f(colour.x, colour.y, colour.z, colour.w);
    glMultMatrixf((geometry()->worldMatrix() * model).m);
    drawBuffers(indexCount(), 2);
    glPopMatrix();
    device->useShader(0);
    glColor4f(1, 1, 1, 1);
}
