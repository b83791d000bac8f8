/*
 * Draws through ScreenQuad with its own program, loaded in the constructor, so the GL context must
 * be current by then. The colour is set while that program is in use.
 */
#include "engine/render/DuplicateAlphaQuad.h"

#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenQuad.h"

DuplicateAlphaQuad::DuplicateAlphaQuad()
{
    RenderDevice *device = RenderDevice::instance();
    m_program = device->loadShader("duplicatealpha-vert.glsl", "duplicatealpha-frag.glsl");
    m_color = device->uniformLocation("color");
}

void DuplicateAlphaQuad::draw(int texture, const Quat &color)
{
    RenderDevice *device = RenderDevice::instance();
    device->useShader(m_program);
    ScreenQuad::beginOverlay();
    device->setUniform4(m_color, color);
    ScreenQuad::draw(texture, true);
    device->useShader(0);
    ScreenQuad::endOverlay();
}
