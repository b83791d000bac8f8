/*
 * Losing focus starts a timer, and later renders draw the active layer over the normal picture
 * with a falling alpha until it drops below 0.1.
 */
#include "menu/MenuPageButtonItem.h"

#include "engine/render/PSDLayer.h"

#include <cmath>

MenuPageButtonItem::MenuPageButtonItem(QObject *parent)
    : MenuPageItem(parent)
    , m_highlightAlpha(0.0f)
    , m_highlightFading(false)
{
    setInteractive(true);
}

void MenuPageButtonItem::setFocus(bool focus)
{
    // Tested before the base call overwrites m_focus; afterwards the change from focused to
    // unfocused could not be seen.
    if (m_focus && !focus) {
        m_highlightFading = true;
        m_highlightTimer.start();
    }
    MenuPageItem::setFocus(focus);
}

void MenuPageButtonItem::render()
{
    MenuPageItem::render();
    if (!m_visible || !m_highlightFading)
        return;
    const float elapsed = m_highlightTimer.elapsed();
    // The cosine rises again later, so a late frame needs the cut-off: at 1200 ms cos(6) is 0.96,
    // which would flash the highlight back.
    m_highlightAlpha = elapsed < 500.0f ? std::cos(elapsed * 0.005f) : 0.0f;
    if (m_activeLayer)
        m_activeLayer->draw(0.0f, 0.0f, m_highlightAlpha);
    if (m_highlightAlpha < 0.1f)
        m_highlightFading = false;
}
