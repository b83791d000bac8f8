#include "menu/MenuPageBackgroundItem.h"

#include "engine/core/Matrix.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/PSDLayer.h"
#include "engine/render/RenderDevice.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

bool whole(float value)
{
    return std::fabs(value - std::round(value)) < 1e-3f;
}

Matrix currentClip()
{
    Matrix projection, modelView;
    glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
    return modelView * projection;
}

bool flat(const Matrix &clip)
{
    return clip.m[1] == 0.0f && clip.m[4] == 0.0f && clip.m[3] == 0.0f && clip.m[7] == 0.0f && clip.m[15] == 1.0f;
}

// One unit on one pixel at a whole-pixel offset, unrotated: every pixel then
// samples one texel at its centre, so no filter changes what it shows.
bool drawnOneToOne()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Matrix clip = currentClip();
    const float halfWidth = 0.5f * float(viewport[2]);
    const float halfHeight = 0.5f * float(viewport[3]);
    const bool unitScale = std::fabs(std::fabs(clip.m[0] * halfWidth) - 1.0f) < 1e-4f
                           && std::fabs(std::fabs(clip.m[5] * halfHeight) - 1.0f) < 1e-4f;
    return flat(clip) && unitScale && whole((clip.m[12] + 1.0f) * halfWidth)
           && whole((clip.m[13] + 1.0f) * halfHeight);
}

// Unrotated and over the whole viewport: a copy of the viewport is a copy of the layer.
bool coversViewport(const PSDLayer &layer, const Matrix &clip)
{
    const float x0 = clip.m[0] * float(layer.getLeft()) + clip.m[12];
    const float x1 = clip.m[0] * float(layer.getRight()) + clip.m[12];
    const float y0 = clip.m[5] * float(layer.getTop()) + clip.m[13];
    const float y1 = clip.m[5] * float(layer.getBottom()) + clip.m[13];
    return flat(clip) && std::min(x0, x1) <= -1.0f && std::max(x0, x1) >= 1.0f && std::min(y0, y1) <= -1.0f
           && std::max(y0, y1) >= 1.0f;
}

bool sameMatrix(const Matrix &a, const Matrix &b)
{
    return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

// Trilinear is how the layers' textures are made.
void setFilter(unsigned texture, bool oneToOne, GLint oneToOneFilter)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, oneToOne ? oneToOneFilter : GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, oneToOne ? oneToOneFilter : GL_LINEAR);
}

}

MenuPageBackgroundItem::MenuPageBackgroundItem(QObject *parent)
    : MenuPageItem(parent)
    , m_u(0.0f)
    , m_v(0.0f)
    , m_currentColor(BackgroundDefault)
    , m_previousColor(BackgroundDefault)
    , m_gradients{nullptr, nullptr, nullptr}
    , m_opaque{false, false, false}
    , m_cachedLayer(nullptr)
    , m_cachedLeft(0)
    , m_cachedTop(0)
{
    m_scrollTimer.start();
}

MenuPageBackgroundItem::~MenuPageBackgroundItem() = default;

void MenuPageBackgroundItem::initialize()
{
}

void MenuPageBackgroundItem::setGradientLayer(PSDLayer *layer, int index)
{
    if (index < 0 || index >= 3)
        return;
    m_gradients[index] = layer;
    m_opaque[index] = layer && layer->isOpaque();
}

PSDLayer *MenuPageBackgroundItem::gradientLayer(int index) const
{
    return index >= 0 && index < 3 ? m_gradients[index] : nullptr;
}

void MenuPageBackgroundItem::setBackgroundColor(BackgroundColor color)
{
    if (color == m_currentColor)
        return;
    m_previousColor = m_currentColor;
    m_currentColor = color;
    m_colorTimer.start();
}

void MenuPageBackgroundItem::unitTest1Slot()
{
    setBackgroundColor(BackgroundColor((m_currentColor + 1) % 3));
}

float MenuPageBackgroundItem::crossFade() const
{
    return std::min(m_colorTimer.elapsed() / 2000.0f, 1.0f);
}

// Mid-fade the current gradient is blended over what is under it.
bool MenuPageBackgroundItem::hidesWhatIsUnder() const
{
    if (!gradientLayer(m_currentColor))
        return false;
    const float a = crossFade();
    const int shown = a >= 1.0f ? m_currentColor : a <= 0.0f ? m_previousColor : -1;
    const PSDLayer *layer = gradientLayer(shown);
    return layer && m_opaque[shown] && coversViewport(*layer, currentClip());
}

void MenuPageBackgroundItem::render()
{
    const bool oneToOne = drawnOneToOne();
    renderGradients(oneToOne);
    renderPattern(oneToOne);
}

void MenuPageBackgroundItem::renderGradients(bool oneToOne)
{
    if (!gradientLayer(m_currentColor))
        return;
    const float a = crossFade();
    if (a > 0.0f)
        renderGradient(m_currentColor, a, oneToOne);
    if (1.0f - a > 0.0f)
        renderGradient(m_previousColor, 1.0f - a, oneToOne);
}

void MenuPageBackgroundItem::renderGradient(int index, float alpha, bool oneToOne)
{
    PSDLayer *layer = gradientLayer(index);
    if (!layer)
        return;
    // What covers everything under it fully needs no blending.
    const bool covers = alpha >= 1.0f && m_opaque[index] && glIsEnabled(GL_BLEND);
    if (covers)
        glDisable(GL_BLEND);
    if (!covers || !drawCached(layer, oneToOne)) {
        setFilter(layer->textureId(), oneToOne, GL_NEAREST);
        layer->draw(0.0f, 0.0f, alpha);
    }
    if (covers)
        glEnable(GL_BLEND);
}

// An opaque layer over the whole viewport costs a fetch a pixel, filtered through
// its mips when resampled; what it shows only changes with the layer, its place,
// the viewport or the transform, so it is drawn once into a buffer of the
// viewport's size and copied from then on, which the driver does as a plain copy.
bool MenuPageBackgroundItem::drawCached(PSDLayer *layer, bool oneToOne)
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const Matrix clip = currentClip();
    if (viewport[0] != 0 || viewport[1] != 0 || viewport[2] <= 0 || viewport[3] <= 0
        || !coversViewport(*layer, clip))
        return false;
    const bool stale = !m_cache || m_cache->differs(viewport[2], viewport[3], 0) || m_cachedLayer != layer
                       || m_cachedLeft != layer->getLeft() || m_cachedTop != layer->getTop()
                       || !sameMatrix(clip, m_cachedClip);
    if (stale && !fillCache(layer, viewport[2], viewport[3], oneToOne))
        return false;
    m_cachedLayer = layer;
    m_cachedLeft = layer->getLeft();
    m_cachedTop = layer->getTop();
    m_cachedClip = clip;
    m_cache->copyToBound();
    return true;
}

bool MenuPageBackgroundItem::fillCache(PSDLayer *layer, int width, int height, bool oneToOne)
{
    m_cachedLayer = nullptr;
    // Making a buffer binds the window's; the pop binds again what is bound now.
    FrameBuffer::push(nullptr);
    if (!m_cache || m_cache->differs(width, height, 0))
        m_cache = std::make_unique<FrameBuffer>(width, height, 1, FrameBufferNoDepth);
    const bool made = !m_cache->differs(width, height, 0);
    if (made) {
        FrameBuffer::push(m_cache.get());
        setFilter(layer->textureId(), oneToOne, GL_NEAREST);
        layer->draw(0.0f, 0.0f, 1.0f);
        FrameBuffer::pop();
    } else {
        // A buffer the driver refused is tried again on the next frame.
        m_cache.reset();
    }
    FrameBuffer::pop();
    // The buffer below may be drawn at less than its size.
    if (RenderDevice *device = RenderDevice::instance())
        device->setViewport(0, 0, width, height);
    else
        glViewport(0, 0, width, height);
    return made;
}

void MenuPageBackgroundItem::renderPattern(bool oneToOne)
{
    PSDLayer *layer = getCurrentLayer();
    if (!layer || !m_activeLayer)
        return;
    const float theta = m_scrollTimer.elapsed() * 0.0001f;
    m_u = std::sin(theta);
    m_v = std::cos(theta);
    const float left = float(layer->getLeft());
    const float top = float(layer->getTop());
    const float w = float(layer->getWidth());
    const float h = float(layer->getHeight());
    // The scroll puts pixels between texels, which the linear filter keeps smooth.
    setFilter(m_activeLayer->textureId(), oneToOne, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(m_u, m_v);
    glVertex2f(left, top);
    glTexCoord2f(m_u, m_v + 1.0f);
    glVertex2f(left, top + h);
    glTexCoord2f(m_u + 1.0f, m_v + 1.0f);
    glVertex2f(left + w, top + h);
    glTexCoord2f(m_u + 1.0f, m_v);
    glVertex2f(left + w, top);
    glEnd();
}
