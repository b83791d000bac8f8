#include "menu/MenuPageListItemElement.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/PSDLayer.h"

#include <GL/gl.h>

#include <cmath>

MenuPageListItemElement::MenuPageListItemElement()
    : m_index(0)
    , m_rowWidth(0)
    , m_rowHeight(0)
    , m_x(0.0f)
    , m_y(0.0f)
    , m_flash(false)
    , m_emphasised(false)
{
}

MenuPageListItemElement::~MenuPageListItemElement() = default;

void MenuPageListItemElement::initialize()
{
    m_activeQuad = std::make_unique<PSDLayer>();
    m_inactiveQuad = std::make_unique<PSDLayer>();
    setActiveLayer(m_activeQuad.get());
    setInactiveLayer(m_inactiveQuad.get());
    MenuPageTextEditItem::initialize();
}

void MenuPageListItemElement::setRowPosition(float x, float y)
{
    m_x = x;
    m_y = y;
}

void MenuPageListItemElement::setFocus(bool focus)
{
    if (m_focus && !focus && !m_active) {
        m_flash = true;
        m_flashTimer.start();
    }
    MenuPageTextEditItem::setFocus(focus);
}

void MenuPageListItemElement::setActive(bool active)
{
    if (m_active && !active) {
        m_flash = true;
        m_flashTimer.start();
    }
    MenuPageTextEditItem::setActive(active);
}

float MenuPageListItemElement::flashValue() const
{
    const float e = m_flashTimer.elapsed();
    return e < 500.0f ? std::cos(e * 0.01f) : 0.0f;
}

Array<Vertex> MenuPageListItemElement::quad(float x, float y) const
{
    const float left = x + m_x;
    const float right = left + float(m_rowWidth);
    const float top = y + m_y;
    const float bottom = top + float(m_rowHeight);
    const float corners[4][4] = {
        {left, bottom, 0, 1}, {right, bottom, 1, 1}, {right, top, 1, 0}, {left, top, 0, 0}};
    Array<Vertex> vertices;
    for (const auto &c : corners) {
        Vertex v;
        v.x = c[0];
        v.y = c[1];
        v.u = c[2];
        v.v = c[3];
        vertices.append(v);
    }
    return vertices;
}

void MenuPageListItemElement::renderText(float x, float y, float alpha)
{
    if (!m_font)
        return;
    applyColor(alpha);
    float saved[4] = {0, 0, 0, 0};
    const bool outlined = m_outlineColor.isValid();
    if (outlined) {
        m_font->outlineColor(&saved[0], &saved[1], &saved[2], &saved[3]);
        m_font->setOutlineColor(m_outlineColor.redF(), m_outlineColor.greenF(), m_outlineColor.blueF(),
                                m_outlineColor.alphaF());
    }
    const QByteArray text = m_text.toLocal8Bit();
    m_font->layout(m_scale, text.constData(), x + m_x, y + m_y + float(m_rowHeight), -1.0f, float(m_rowHeight));
    m_font->render();
    if (outlined)
        m_font->setOutlineColor(saved[0], saved[1], saved[2], saved[3]);
}
