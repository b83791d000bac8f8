/*
 * Keeps one fading entry per material and renders its halo in two stages. start() and stop() add
 * or mark an entry; update() moves the fade and deletes a stopped entry once it reaches zero.
 * render() first loops off-screen: a figure goes into frame buffer 1, which the entries share, and
 * is blurred into the entry's own textures before the next one overwrites it. A second loop lays
 * the results over the scene, using the rectangle stored by the first. Materials are plain
 * pointers and must outlive their entries.
 */
#include "game/effects/InvincibilityEffect.h"

#include "engine/core/Quat.h"
#include "engine/core/UV.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/GLExtensions.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/MainDrawable.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/TexturePool.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Material.h"
#include "engine/scene/Mesh.h"
#include "game/effects/InvincibilityEntry.h"
#include "game/effects/ParticlePasses.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>

namespace {

const char *const blurUniformNames[4] = {"texture", "texelOffset", "radius", "kernel"};
const char *const displaceUniformNames[6] = {"texture", "displace", "texelOffset", "displaceOffset", "sourceRect",
    "fade"};

// Across a flat plane, 1 / w and the point over w vary linearly on screen, while the point itself
// does not; planeCorners() interpolates these two and divides.
struct ScreenPoint
{
    float x, y, q; // device coordinates and 1 / w
    Vector scaled; // the point divided by w
};

// Rejects a w of zero or below, and NaN through the negated test, before dividing; out is then
// left unset.
bool project(const Matrix &p, const Vector &v, ScreenPoint &out)
{
    const Quat clip = p.transform4(Quat(v.x, v.y, v.z, 1.0f));
    if (!(clip.w > 0.0f))
        return false;
    out.q = 1.0f / clip.w;
    out.x = clip.x * out.q;
    out.y = clip.y * out.q;
    out.scaled = v * out.q;
    return true;
}

void quad(const float corners[4][2], const float uv[4][2])
{
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(uv[i][0], uv[i][1]);
        glVertex2f(corners[i][0], corners[i][1]);
    }
    glEnd();
}

Mesh *figureOf(Material *material)
{
    Geometry *geometry = material ? material->geometry(0) : nullptr;
    return geometry ? geometry->owner() : nullptr;
}

} // namespace

// Programs, uniforms and kernel get their values before the device check, so an object built
// without a device still has defined members.
InvincibilityEffect::InvincibilityEffect()
    : m_radius(0.0f)
{
    std::fill(std::begin(m_programs), std::end(m_programs), 0);
    for (auto &uniforms : m_blurUniforms)
        std::fill(std::begin(uniforms), std::end(uniforms), -1);
    std::fill(std::begin(m_displaceUniforms), std::end(m_displaceUniforms), -1);
    setBlurRadius(10.0f);
    RenderDevice *device = RenderDevice::instance();
    if (!device)
        return;
    m_displaceTexture = TexturePool::instance()->getTexture("data/game/displace", 3);
    const char *const names[ProgramCount][2] = {{"playerinvincibleblurh-vert.glsl", "playerinvincibleblurh-frag.glsl"},
        {"playerinvincibleblurv-vert.glsl", "playerinvincibleblurv-frag.glsl"},
        {"playerinvincibledisplace-vert.glsl", "playerinvincibledisplace-frag.glsl"}};
    // uniformLocation() is given no program, so locations are fetched right after the load they
    // belong to.
    for (int p = 0; p < ProgramCount; ++p) {
        m_programs[p] = device->loadShader(names[p][0], names[p][1]);
        if (p < Displace) {
            for (int u = 0; u < 4; ++u)
                m_blurUniforms[p][u] = device->uniformLocation(blurUniformNames[u]);
        } else {
            for (int u = 0; u < 6; ++u)
                m_displaceUniforms[u] = device->uniformLocation(displaceUniformNames[u]);
        }
    }
    device->useShader(0);
}

InvincibilityEffect::~InvincibilityEffect()
{
    clear();
}

// Stores one half of a symmetric Gaussian, centre first. The cap of 30 keeps the last index,
// ceil(radius), within the 32 slots; slots past it stay zero, as the whole array goes to the
// shader.
void InvincibilityEffect::setBlurRadius(float pixels)
{
    m_radius = pixels > MaxRadius ? MaxRadius : pixels;
    std::fill(std::begin(m_kernel), std::end(m_kernel), 0.0f);
    // No blur at all rather than a division by a zero radius.
    if (!(m_radius > 0.0f)) {
        m_kernel[0] = 1.0f;
        return;
    }
    const int n = int(std::ceil(m_radius));
    float sum = 0.0f;
    for (int i = 0; i <= n; ++i) {
        m_kernel[i] = std::exp(-4.0f * float(i * i) / (m_radius * m_radius));
        sum += m_kernel[i];
    }
    // Both sides are counted but the centre, whose weight is 1, just once, hence 2 * sum - 1.
    // Mirrored, the kernel adds up to 1.1: for radius 10 the divisor is about 8.84 and the centre
    // weight about 0.124.
    const float scale = 1.1f / (2.0f * sum - 1.0f);
    for (int i = 0; i <= n; ++i)
        m_kernel[i] *= scale;
}

// Made at the entry's first halo, not at its start: a start comes between frames,
// where the context current is not the drawing one that owns frame buffers.
void InvincibilityEffect::createEntryTargets(InvincibilityEntry *entry)
{
    RenderDevice *device = RenderDevice::instance();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    for (int i = 0; i < 2; ++i) {
        entry->textures[i] = unsigned(device->genTexture());
        entry->frameBuffers[i] = unsigned(device->genFramebuffer());
        glBindTexture(GL_TEXTURE_2D, entry->textures[i]);
        // The second blur reads texture 0 texel for texel, so nearest is enough; the overlay
        // samples texture 1 between texel centres.
        const GLint filter = i == 0 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The entry's size has to match Side, which blur() uses for its viewport and coordinates.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, entry->width, entry->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, entry->frameBuffers[i]);
        GLExtensions::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
            entry->textures[i], 0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(previous));
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A zero frame buffer means the entry never reached render() and has no GL objects to release.
void InvincibilityEffect::deleteEntry(InvincibilityEntry *entry)
{
    if (entry->frameBuffers[0])
        ParticlePasses::deleteTargets(entry->textures, entry->frameBuffers, 2);
    delete entry;
}

// A material still fading out is picked up again at its present fade, so the halo grows back
// without a jump.
void InvincibilityEffect::start(Material *material)
{
    if (!material)
        return;
    if (InvincibilityEntry *entry = m_entries.value(material)) {
        entry->ending = false;
        return;
    }
    auto *entry = new InvincibilityEntry;
    entry->material = material;
    m_entries.insert(material, entry);
}

void InvincibilityEffect::stop(Material *material)
{
    if (InvincibilityEntry *entry = m_entries.value(material))
        entry->ending = true;
}

void InvincibilityEffect::update(float dt)
{
    const float step = dt * 0.025f;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        InvincibilityEntry *entry = it.value();
        if (!entry->ending) {
            if (entry->fade < 1.0f)
                entry->fade = std::min(entry->fade + step, 1.0f);
            ++it;
            continue;
        }
        // An entry stopped at 0.5 takes about 20 frame units to vanish; one stopped before its
        // first update is already at zero and goes at once.
        if (entry->fade > 0.0f)
            entry->fade -= step;
        if (entry->fade > 0.0f) {
            ++it;
            continue;
        }
        entry->fade = 0.0f;
        // drawHalo() left the last fade in the mesh, so it is zeroed while the entry still gives
        // access to the material.
        if (Mesh *figure = figureOf(entry->material))
            figure->setParameter(2, 0.0f);
        deleteEntry(entry);
        it = m_entries.erase(it);
    }
}

void InvincibilityEffect::clear()
{
    for (InvincibilityEntry *entry : std::as_const(m_entries))
        deleteEntry(entry);
    m_entries.clear();
}

// Undoes the perspective: a rectangle corner is written as a + u * (b - a) + v * (d - a) on
// screen, and those weights are then applied to the values over w.
bool InvincibilityEffect::planeCorners(const Matrix &p, const Vector &c, const Vector &lo, const Vector &hi,
    Vector corners[4])
{
    ScreenPoint a, b, d;
    if (!project(p, c + Vector(-0.6f, -0.5f, 2.0f), a) || !project(p, c + Vector(-0.6f, -0.5f, 0.0f), b)
        || !project(p, c + Vector(0.6f, -0.5f, 0.0f), d))
        return false;
    const float e1x = b.x - a.x, e1y = b.y - a.y, e2x = d.x - a.x, e2y = d.y - a.y;
    const float det = e1x * e2y - e1y * e2x;
    // The cross product of the two screen edges nears zero when the plane is edge-on, and u and v
    // would blow up.
    if (std::fabs(det) < 1e-8f)
        return false;
    const float screen[4][2] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) {
        // Screen-space weights of b and d, then 1/w and the point over w interpolated linearly.
        const float sx = screen[i][0] - a.x, sy = screen[i][1] - a.y;
        const float u = (sx * e2y - sy * e2x) / det;
        const float v = (e1x * sy - e1y * sx) / det;
        // Weights may lie outside 0..1, so q can run out: a.q 0.5, b.q 0.25, u 2 and v 0 give 0,
        // the plane's horizon, where no point exists. With u 0.5 it is 0.375, a w of 2.67 rather
        // than the 3 of plain averaging.
        const float q = a.q + u * (b.q - a.q) + v * (d.q - a.q);
        if (!(q > 0.0f))
            return false;
        const Vector scaled = a.scaled + (b.scaled - a.scaled) * u + (d.scaled - a.scaled) * v;
        corners[i] = scaled * (1.0f / q);
    }
    return true;
}

void InvincibilityEffect::blur(InvincibilityEntry *entry, FrameBuffer *figure, const Vector &lo, const Vector &hi)
{
    RenderDevice *device = RenderDevice::instance();
    const float W = float(figure->width()), H = float(figure->height());
    // lo and hi are fractions of the window here, and pixels map one to one to texels from the
    // lower left: 0.125 of a 1024 wide window is 128 pixels, fx is 1, and the quad runs from -1 to
    // 0, half of the 256 texels.
    const float fx = 2.0f * W * (hi.x - lo.x) / Side, fy = 2.0f * H * (hi.y - lo.y) / Side;
    const float corners[4][2] = {{-1, -1}, {fx - 1, -1}, {fx - 1, fy - 1}, {-1, fy - 1}};
    // The first pass reads the window-sized figure, the second the first one's result, so texel
    // step and coordinates change with the source. fx / 2 turns the quad's device span into a 0..1
    // coordinate.
    const struct
    {
        Program program;
        unsigned source;
        UV texel;
        float uv[4][2];
    } passes[2] = {
        {BlurH, figure->colourTexture(), UV(1.0f / W, 0.0f), {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}}},
        {BlurV, entry->textures[0], UV(0.0f, 1.0f / Side), {{0, 0}, {fx / 2, 0}, {fx / 2, fy / 2}, {0, fy / 2}}},
    };
    // The blur shaders take the quad's corners as device coordinates.
    for (int i = 0; i < 2; ++i) {
        const int *uniforms = m_blurUniforms[passes[i].program];
        GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, entry->frameBuffers[i]);
        glViewport(0, 0, Side, Side);
        // The quad may cover just part of the texture; without the clear, a larger figure from an
        // earlier frame would show round it.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        device->useShader(m_programs[passes[i].program]);
        GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
        glBindTexture(GL_TEXTURE_2D, passes[i].source);
        device->setUniform1i(uniforms[0], 0);
        device->setUniform2(uniforms[1], passes[i].texel);
        device->setUniform1f(uniforms[2], m_radius);
        device->setUniform1fv(uniforms[3], m_kernel, KernelSize);
        quad(corners, passes[i].uv);
    }
    GLExtensions::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, FrameBuffer::windowFramebuffer());
    device->useShader(0);
}

void InvincibilityEffect::drawHalo(InvincibilityEntry *entry, const Matrix &projection, FrameBuffer *figure)
{
    const float W = float(figure->width()), H = float(figure->height());
    Vector lo, hi;
    entry->material->screenBounds(lo, hi, projection);
    // Device coordinates span 2 across the window, so this is a margin of radius pixels: 10 at a
    // width of 1000 give 0.02. Without it the blur would be cut off at the figure's bounds.
    const Vector widen(2.0f * m_radius / W, 2.0f * m_radius / H, 0.0f);
    lo = lo - widen;
    hi = hi + widen;
    // The entry keeps device coordinates for drawOverlay(), while lo and hi become texture
    // coordinates for blur().
    entry->rectMin = lo;
    entry->rectMax = hi;
    lo = (lo + Vector(1, 1, 1)) * 0.5f;
    hi = (hi + Vector(1, 1, 1)) * 0.5f;

    figure->bind();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (Mesh *mesh = figureOf(entry->material))
        mesh->setParameter(2, entry->fade);
    entry->material->draw();
    figure->release();
    blur(entry, figure, lo, hi);
}

void InvincibilityEffect::drawOverlay(InvincibilityEntry *entry, const Matrix &projection, int width, int height,
    float t)
{
    Geometry *geometry = entry->material ? entry->material->geometry(0) : nullptr;
    if (!geometry)
        return;
    Vector corners[4];
    if (!planeCorners(projection, geometry->worldMatrix().getTranslation(), entry->rectMin, entry->rectMax, corners))
        return;
    RenderDevice *device = RenderDevice::instance();
    // The scale turns device units into fractions of the blurred texture, matching the layout
    // blur() made: at width 1024 it is 2, so 0.5 units, or 256 pixels, span the full side.
    device->setUniform4(m_displaceUniforms[4],
        Quat(entry->rectMin.x, entry->rectMin.y, float(width) / 2 / Side, float(height) / 2 / Side));
    device->setUniform4(m_displaceUniforms[3],
        Quat(std::sin(2.69f * t), std::cos(2.81f * t), -std::sin(3.11f * t), -std::cos(3.59f * t)));
    device->setUniform1f(m_displaceUniforms[5], entry->fade);
    glBindTexture(GL_TEXTURE_2D, entry->textures[1]);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glBegin(GL_QUADS);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(uv[i][0], uv[i][1]);
        glVertex3f(corners[i].x, corners[i].y, corners[i].z);
    }
    glEnd();
}

void InvincibilityEffect::render()
{
    RenderDevice *device = RenderDevice::instance();
    MainDrawable *window = MainDrawable::instance();
    FrameBuffer *figure = window ? window->frameBuffer(1) : nullptr;
    if (!device || !figure || m_entries.isEmpty())
        return;
    Matrix projection;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    const float t = GlobalTime::currentTime() * 0.1f;
    // blur() sets a 256 x 256 viewport, so the caller's is kept and put back before the overlays.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    FrameBuffer::push(nullptr);
    for (InvincibilityEntry *entry : std::as_const(m_entries)) {
        if (!entry->frameBuffers[0])
            createEntryTargets(entry);
        if (entry->material)
            drawHalo(entry, projection, figure);
    }
    FrameBuffer::pop();
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // planeCorners() returns points that need the projection alone; a model-view transform would
    // shift them off the figure.
    glLoadIdentity();
    glDepthMask(GL_FALSE);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    // Adds the source colour unscaled and dims the scene by the source alpha, as for premultiplied
    // colours.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    device->useShader(m_programs[Displace]);
    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_displaceTexture.id());
    device->setUniform1i(m_displaceUniforms[1], 1);
    // Unit 0 has to be active from here on, because drawOverlay() binds the entry's texture to the
    // current unit.
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    device->setUniform1i(m_displaceUniforms[0], 0);
    device->setUniform2(m_displaceUniforms[2], UV(float(Side) / figure->width(), float(Side) / figure->height()));
    for (InvincibilityEntry *entry : std::as_const(m_entries))
        drawOverlay(entry, projection, figure->width(), figure->height(), t);

    GLExtensions::glActiveTextureARB(GL_TEXTURE1_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    GLExtensions::glActiveTextureARB(GL_TEXTURE0_ARB);
    glBindTexture(GL_TEXTURE_2D, 0);
    // From here the blend, depth mask and alpha test states get fixed values, not those found on
    // entry.
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    device->useShader(0);
    glPopMatrix();
}
