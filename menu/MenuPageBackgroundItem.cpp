#include "menu/MenuPageBackgroundItem.h"

#include "engine/render/PSDLayer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

MenuPageBackgroundItem::MenuPageBackgroundItem(QObject *parent)
    : MenuPageItem(parent)
    , m_u(0.0f)
    , m_v(0.0f)
    , m_currentColor(BackgroundDefault)
    , m_previousColor(BackgroundDefault)
    , m_gradients{nullptr, nullptr, nullptr}
{
    m_scrollTimer.start();
}

void MenuPageBackgroundItem::initialize()
{
}

void MenuPageBackgroundItem::setGradientLayer(PSDLayer *layer, int index)
{
    if (index >= 0 && index < 3)
        m_gradients[index] = layer;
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

void MenuPageBackgroundItem::render()
{
    renderGradients();
    renderPattern();
}

void MenuPageBackgroundItem::renderGradients()
{
    PSDLayer *current = gradientLayer(m_currentColor);
    if (!current)
        return;
    const float a = std::min(m_colorTimer.elapsed() / 2000.0f, 1.0f);
    if (a > 0.0f)
        current->draw(0.0f, 0.0f, a);
    PSDLayer *previous = gradientLayer(m_previousColor);
    if (previous && 1.0f - a > 0.0f)
        previous->draw(0.0f, 0.0f, 1.0f - a);
}

void MenuPageBackgroundItem::renderPattern()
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
    glBindTexture(GL_TEXTURE_2D, m_activeLayer->textureId());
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
