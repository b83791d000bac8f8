/*
 * Maps the knob's left edge between two x limits to a value and back. Dragging goes from pixels to
 * value and emits, while setValue() goes from value to pixels silently. Both rely on span(), so
 * the limits and the layer must be in place before a value is set.
 */
#include "menu/MenuPageSliderItem.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"

#include <algorithm>

MenuPageSliderItem::MenuPageSliderItem()
    : m_minimumX(0)
    , m_maximumX(0)
    , m_value(0.0f)
    , m_grabOffset(0)
{
    setInteractive(true);
}

bool MenuPageSliderItem::wantsDrag()
{
    return true;
}

int MenuPageSliderItem::knobWidth()
{
    return m_activeLayer ? m_activeLayer->getWidth() : 0;
}

int MenuPageSliderItem::span()
{
    return m_maximumX - m_minimumX - knobWidth();
}

void MenuPageSliderItem::mousePressed(int x, int)
{
    m_grabOffset = x - (m_activeLayer ? m_activeLayer->getLeft() : 0);
    setActive(true);
}

void MenuPageSliderItem::mouseMoved(int x, int)
{
    int k = x - m_grabOffset;
    k = std::min(k, m_maximumX - knobWidth());
    // The minimum is applied last, so it wins on a bar narrower than the knob. For limits 50 and
    // 250 and a knob 20 wide, k stops at 230, and k = 140 gives 90 / 180 = 0.5.
    k = std::max(k, m_minimumX);
    if (m_activeLayer && m_activeLayer->record())
        m_activeLayer->record()->setLeft(k);
    // A bar no wider than the knob has no travel: report its left end.
    m_value = span() > 0 ? float(k - m_minimumX) / float(span()) : 0.0f;
    emit valueChanged(m_value);
}

void MenuPageSliderItem::mouseReleased()
{
    setActive(false);
    MenuPageItem::mouseReleased();
}

void MenuPageSliderItem::setValue(float value)
{
    // The value is stored and placed without clamping, so callers must keep it within 0 to 1.
    m_value = value;
    m_grabOffset = 0;
    if (m_activeLayer && m_activeLayer->record())
        m_activeLayer->record()->setLeft(int(value * float(span()) + float(m_minimumX)));
}
