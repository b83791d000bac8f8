/*
 * Runs a picture through a gamma shader: initialize() must come first, as it gets the program and
 * uniform locations that apply() uses.
 */
#include "engine/render/BrightnessFilter.h"

#include "engine/render/RenderDevice.h"

#include <QOpenGLContext>

BrightnessFilter::BrightnessFilter(float gamma)
    : Filter("brightness")
    , m_gamma(gamma)
    , m_program(0)
    , m_texture(-1)
    , m_gammaLocation(-1)
{
}

bool BrightnessFilter::initialize()
{
    RenderDevice *device = RenderDevice::instance();
    m_program = device->loadShader("brightness-vert.glsl", "brightness-frag.glsl");
    // The lookups name no program, so they stay between loadShader() and useShader(0).
    m_texture = device->uniformLocation("texture");
    m_gammaLocation = device->uniformLocation("gamma");
    device->useShader(0);
    return true;
}

void BrightnessFilter::apply(unsigned texture, float uMax, float vMax)
{
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_program);
    bindTexture(texture, false);
    // Texture unit 0, so that unit has to be the active one when bindTexture() runs.
    device->setUniform1i(m_texture, 0);
    device->setUniform1f(m_gammaLocation, m_gamma);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawQuad(-1.0f, -1.0f, 1.0f, 1.0f, uMax, vMax, -1.0f);
    device->useShader(0);
}
