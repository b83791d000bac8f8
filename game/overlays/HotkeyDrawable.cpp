/*
 * Fades a help sheet in and out over the scene. setVisible() restarts one timer in either
 * direction, and paint() asks fade() for the opacity that follows from it. A fade-out ends inside
 * fade(), so it needs paint() to keep running.
 */
#include "game/overlays/HotkeyDrawable.h"

#include "engine/render/FontPool.h"
#include "game/overlays/Overlay2D.h"

#include <algorithm>

HotkeyDrawable::HotkeyDrawable(RenderDevice *device)
    : Drawable(device, false)
{
}

void HotkeyDrawable::initialize()
{
    if (!m_document.load("data/game/help.psd"))
        qWarning("HotkeyDrawable::initialize: cannot load data/game/help.psd");
    m_font = FontPool::instance()->get("default");
}

void HotkeyDrawable::showHotkeys()
{
    // During a fade-out the drawable is visible but not showing, so neither branch runs.
    if (!isVisible())
        setVisible(true);
    else if (m_showing)
        setVisible(false);
}

void HotkeyDrawable::setVisible(bool visible)
{
    m_fade.start();
    m_showing = visible;
    if (visible)
        Drawable::setVisible(true);
}

float HotkeyDrawable::fade()
{
    float a = std::min(1.0f, m_fade.elapsed() / 500.0f);
    if (!m_showing) {
        // 125 ms into a fade-out this gives 1 - 0.25 = 0.75.
        a = 1.0f - a;
        if (a <= 0.0f)
            Drawable::setVisible(false);
    }
    return a;
}

void HotkeyDrawable::paint()
{
    const float a = fade();
    Overlay2D::begin(1920.0f, 1080.0f);
    m_document.drawVisible(0.0f, 0.0f, a);
    Overlay2D::end();
}
