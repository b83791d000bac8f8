/*
 * Draws a widening, see-through frustum of light over one cell. initialize() fills the class-wide
 * texture and shader handles that all beams share, and has to run before the first render(). Each
 * render() adds its time step to the beam's age, asks shapeAt() for the size and opacity at that
 * age, and passes the result to drawBeam(). The shape depends on the age alone, so it can be
 * worked out for any moment without a beam.
 */
#include "game/effects/ExtraReveal.h"

#include "engine/core/Quat.h"
#include "engine/core/Vector.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/RenderDevice.h"
#include "game/effects/ImageTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

int ExtraReveal::s_texture = -1;
int ExtraReveal::s_program = 0;
int ExtraReveal::s_colorLocation = -1;
int ExtraReveal::s_scrollLocation = -1;

namespace {

constexpr float Pi = 3.14159265f;

} // namespace

ExtraReveal::ExtraReveal()
    : m_column(0)
    , m_row(0)
    , m_age(0.0f)
{
}

void ExtraReveal::setCell(int column, int row)
{
    m_column = column;
    m_row = row;
}

void ExtraReveal::initialize()
{
    if (s_texture < 0) {
        s_texture = int(ImageTexture::bind("data/game/extra_frustum.png"));
        // ImageTexture::bind() leaves the new texture bound, so the clamping applies to it.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    RenderDevice *device = RenderDevice::instance();
    // The colour location doubles as the loaded mark; without a device it stays -1 and a later
    // call tries again.
    if (s_colorLocation == -1 && device) {
        s_program = device->loadShader("extrareveal-vert.glsl", "extrareveal-frag.glsl");
        s_colorLocation = device->uniformLocation("color");
        s_scrollLocation = device->uniformLocation("textureScroll");
        device->useShader(0);
    }
}

ExtraReveal::Shape ExtraReveal::shapeAt(float age)
{
    // At age 25 the top runs from 0.125 to 0.875 at height 1.5, right above the base; at 50 it
    // runs from -0.25 to 1.25 at height 3. The cosine then eases the opacity out: 0.5 at age 62.5
    // and 0 at 75.
    const float grown = std::min(age / GrowTime, 1.0f);
    const float g = grown * 1.5f;
    const float lo = (1.0f - g) * 0.5f;
    float alpha = 1.0f;
    if (age > GrowTime) {
        const float v = std::min((age - GrowTime) / (Lifetime - GrowTime), 1.0f);
        alpha = (std::cos(v * Pi) + 1.0f) * 0.5f;
    }
    return Shape{lo, lo + g, grown * 3.0f, alpha};
}

void ExtraReveal::render(float dt)
{
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    m_age += dt;
    const Shape shape = shapeAt(m_age);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // The beam is tested against depth but writes none, so its sides do not hide one another; with
    // culling off the far sides show too.
    glDepthMask(GL_FALSE);
    device->setCulling(false);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, GLuint(std::max(s_texture, 0)));
    device->useShader(s_program);
    device->setUniform4(s_colorLocation, Quat(1.0f, 1.0f, 1.0f, shape.alpha));
    device->setUniform3(s_scrollLocation, Vector(m_age * 0.005f, -m_age * 0.005f, 0.0f));
    glPushMatrix();
    // Row r covers y from -r - 1 to -r, so cell (3, 2) has its corner at (3, -3).
    glTranslatef(float(m_column), float(-m_row - 1), 0.0f);
    drawBeam(shape);
    glPopMatrix();
    glDepthMask(GL_TRUE);
    device->setCulling(true);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    device->useShader(0);
}

void ExtraReveal::drawBeam(const Shape &s) const
{
    const float a = 0.125f, b = 0.875f, lo = s.lo, hi = s.hi, h = s.height;
    struct Corner
    {
        // Each side takes a quarter of the image's width, with v = 1 at the base and 0 at the top.
        float u, v, x, y, z;
    };
    // Four sides of the frustum, base corners first.
    const Corner corners[16] = {
        {0.5f, 1, a, b, 0}, {0.75f, 1, b, b, 0}, {0.75f, 0, hi, hi, h}, {0.5f, 0, lo, hi, h},
        {0, 1, a, a, 0}, {0.25f, 1, b, a, 0}, {0.25f, 0, hi, lo, h}, {0, 0, lo, lo, h},
        {0.75f, 1, a, a, 0}, {1, 1, a, b, 0}, {1, 0, lo, hi, h}, {0.75f, 0, lo, lo, h},
        {0.25f, 1, b, a, 0}, {0.5f, 1, b, b, 0}, {0.5f, 0, hi, hi, h}, {0.25f, 0, hi, lo, h},
    };
    glBegin(GL_QUADS);
    for (const Corner &c : corners) {
        glTexCoord2f(c.u, c.v);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
}
