/*
 * Draws a tinted, scaled and shifted texture by binding its own program around a ScreenQuad draw.
 */
#include "engine/render/BlendQuad.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenQuad.h"

BlendQuad::BlendQuad()
{
    RenderDevice *device = RenderDevice::instance();
    // The lookups below ask the current program, which loadShader leaves bound.
    m_program = device->loadShader("blendquad-vert.glsl", "blendquad-frag.glsl");
    m_color = device->uniformLocation("color");
    m_scale = device->uniformLocation("scale");
    m_offset = device->uniformLocation("offset");
}

void BlendQuad::draw(int texture, const Quat &color, float scale, const Vector &offset)
{
    RenderDevice *device = RenderDevice::instance();
    // Bound before the uniforms are set, because they go to the current program.
    device->useShader(m_program);
    ScreenQuad::beginOverlay();
    device->setUniform4(m_color, color);
    device->setUniform1f(m_scale, scale);
    device->setUniform3(m_offset, offset);
    ScreenQuad::draw(texture, false);
    device->useShader(0);
    ScreenQuad::endOverlay();
}
