#include "menu/MenuPageLabelItem.h"

#include "engine/render/BitmapFont.h"
#include "engine/render/FontPool.h"
#include "engine/render/PSDLayer.h"

#include <GL/gl.h>

MenuPageLabelItem::MenuPageLabelItem()
    : m_font(nullptr)
    , m_xOffset(0)
    , m_yOffset(0)
    , m_maxChars(255)
    , m_scale(0.0f)
    , m_alpha(255)
    , m_centerWidth(-1.0f)
    , m_centerHeight(-1.0f)
{
}

void MenuPageLabelItem::initialize()
{
    m_font = FontPool::instance()->get(m_fontName.toLocal8Bit().constData());
}

void MenuPageLabelItem::render()
{
    MenuPageItem::render();
    if (!m_visible || !m_font || !m_activeLayer)
        return;
    const QColor color = m_color.isValid() ? m_color : QColor(Qt::white);
    glColor4f(color.redF(), color.greenF(), color.blueF(), float(m_alpha) / 255.0f);
    const QByteArray text = m_text.toLocal8Bit();
    m_font->layout(m_scale, text.constData(), float(m_activeLayer->getLeft() + m_xOffset),
                   float(m_activeLayer->getBottom() + m_yOffset), m_centerWidth, m_centerHeight);
    m_font->render();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void MenuPageLabelItem::setFontName(QString fontName)
{
    m_fontName = fontName;
}

void MenuPageLabelItem::setText(QString text)
{
    m_text = text;
}

void MenuPageLabelItem::setFontXOffset(int xOffset)
{
    m_xOffset = xOffset;
}

void MenuPageLabelItem::setFontYOffset(int yOffset)
{
    m_yOffset = yOffset;
}

void MenuPageLabelItem::setScale(float scale)
{
    m_scale = scale;
}

void MenuPageLabelItem::setMaxChars(int maxChars)
{
    m_maxChars = maxChars;
}

void MenuPageLabelItem::setColor(QColor color)
{
    m_color = color;
}

void MenuPageLabelItem::setAlpha(int alpha)
{
    m_alpha = alpha;
}

void MenuPageLabelItem::setCenterWidth(float width)
{
    m_centerWidth = width;
}

void MenuPageLabelItem::setCenterHeight(float height)
{
    m_centerHeight = height;
}
