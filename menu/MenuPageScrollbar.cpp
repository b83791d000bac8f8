/*
 * Turns vertical drags of a knob into a fraction of its travel, which listeners receive through
 * scrollTo. A press records where the knob was caught, moves then clamp it to the track, and
 * updateFromAnimation() sends outside changes down the same path. The track's top and height start
 * at 0, so they must be set before positions mean anything.
 */
#include "menu/MenuPageScrollbar.h"

#include "engine/image/PSDLayerRecord.h"
#include "engine/render/PSDLayer.h"

MenuPageScrollbar::MenuPageScrollbar()
    : m_knobTop(0)
    , m_trackLength(0)
    , m_trackTop(0)
    , m_value(0.0f)
    , m_grabOffset(0)
{
    setInteractive(true);
}

bool MenuPageScrollbar::wantsDrag()
{
    return true;
}

int MenuPageScrollbar::knobHeight()
{
    return m_activeLayer ? m_activeLayer->getHeight() : 0;
}

void MenuPageScrollbar::mousePressed(int, int y)
{
    m_grabOffset = y - (m_activeLayer ? m_activeLayer->getTop() : 0);
    setActive(true);
}

void MenuPageScrollbar::mouseMoved(int, int y)
{
    // Subtracting the grab offset keeps the caught point under the pointer. For a track at 100,
    // 200 long, and a knob 40 high, t = 180 gives 80 / 160 = 0.5.
    const int t = y - m_grabOffset;
    if (t + knobHeight() > m_trackTop + m_trackLength)
        m_knobTop = m_trackTop + m_trackLength - knobHeight();
    else if (t < m_trackTop)
        m_knobTop = m_trackTop;
    else
        m_knobTop = t;
    if (m_activeLayer && m_activeLayer->record())
        m_activeLayer->record()->setTop(m_knobTop);
    const int span = m_trackLength - knobHeight();
    // A track no longer than the knob has no travel: report its top.
    m_value = span != 0 ? float(m_knobTop - m_trackTop) / float(span) : 0.0f;
    emit scrollTo(m_value);
}

void MenuPageScrollbar::mouseReleased()
{
    setActive(false);
    MenuPageItem::mouseReleased();
}

void MenuPageScrollbar::updateFromAnimation(float percent)
{
    // With no offset, the y passed below is the knob's top itself.
    m_grabOffset = 0;
    // mouseMoved() emits scrollTo, which would feed the list's own movement back to it. Restoring
    // the earlier state keeps a block that a caller had already set.
    const bool blocked = blockSignals(true);
    mouseMoved(0, int(float(m_trackLength - knobHeight()) * percent + float(m_trackTop)));
    blockSignals(blocked);
}
