/*
 * Looks up one program and its three uniform locations, then makes that program current with the
 * stored intensity and direction. initialize has to run before apply, which uses the ids it
 * stored.
 */
#include "engine/render/MotionBlurFilter.h"

#include "engine/render/RenderDevice.h"

#include <QOpenGLContext>

MotionBlurFilter::MotionBlurFilter()
    : Filter("motionblur")
    , m_intensity(0.0f)
    , m_direction(0.0f, 0.0f, 0.0f)
    , m_texture(0)
    , m_program(0)
    , m_intensityLocation(-1)
    , m_directionLocation(-1)
    , m_textureLocation(-1)
{
}

bool MotionBlurFilter::initialize()
{
    RenderDevice *device = RenderDevice::instance();
    m_program = device->loadShader("motionblur-vert.glsl", "motionblur-frag.glsl");
    m_intensityLocation = device->uniformLocation("intensity");
    m_directionLocation = device->uniformLocation("motionDir");
    m_textureLocation = device->uniformLocation("texture");
    // The lookups read the current program, which loadShader has just set, so fixed function comes
    // back only after them.
    device->useShader(0);
    return true;
}

void MotionBlurFilter::apply(unsigned, float, float)
{
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_program);
    device->setUniform1f(m_intensityLocation, m_intensity);
    device->setUniform3(m_directionLocation, m_direction);
    // A sampler takes a unit number, not a texture name.
    device->setUniform1i(m_textureLocation, 0);
    if (m_texture)
        glBindTexture(GL_TEXTURE_2D, m_texture);
}
