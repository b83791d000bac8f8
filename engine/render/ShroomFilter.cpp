/*
 * Draws a texture through the mushroom shader on a quad that grows with the intensity. initialize
 * must run before apply, as it fetches the program and the uniform locations that apply uses.
 */
#include "engine/render/ShroomFilter.h"

#include "engine/render/RenderDevice.h"

#include <QOpenGLContext>

ShroomFilter::ShroomFilter()
    : Filter("shroom")
    , m_intensity(0.0f)
    , m_time(0.0f)
    , m_program(0)
    , m_intensityLocation(-1)
    , m_timeLocation(-1)
    , m_textureLocation(-1)
{
}

bool ShroomFilter::initialize()
{
    RenderDevice *device = RenderDevice::instance();
    m_program = device->loadShader("mushroom-vert.glsl", "mushroom-frag.glsl");
    m_intensityLocation = device->uniformLocation("intensity");
    m_timeLocation = device->uniformLocation("time");
    m_textureLocation = device->uniformLocation("texture");
    device->useShader(0);
    return true;
}

void ShroomFilter::apply(unsigned texture, float uMax, float vMax)
{
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_program);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    bindTexture(texture, true);
    device->setUniform1i(m_textureLocation, 0);
    device->setUniform1f(m_intensityLocation, m_intensity);
    device->setUniform1f(m_timeLocation, m_time);
    // Intensity 0 gives f = 1, a quad that exactly fills clip space from -1 to 1; intensity 1
    // gives 1.1, which pushes a strip of the picture past each edge.
    const float f = m_intensity * 0.1f + 1.0f;
    drawQuad(-f, -f, f, f, uMax, vMax, -1.0f);
    device->useShader(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}
