/*
 * Draws a notice whose opacity comes from the global clock, while the slots just flip the flag
 * that isVisible() returns.
 */
#include "game/overlays/LoadingDrawable.h"

#include "engine/render/GlobalTime.h"
#include "game/overlays/Overlay2D.h"

#include <cmath>

LoadingDrawable::LoadingDrawable(RenderDevice *device)
    : Drawable(device, false)
{
}

void LoadingDrawable::initialize()
{
    if (!m_document.load("data/game/loading.psd"))
        qWarning("LoadingDrawable::initialize: cannot load data/game/loading.psd");
}

void LoadingDrawable::setLoading(bool enabled)
{
    m_loading = enabled;
}

void LoadingDrawable::loadingStarted()
{
    setLoading(true);
}

void LoadingDrawable::loadingStopped()
{
    setLoading(false);
}

float LoadingDrawable::alphaAt(float seconds)
{
    // A sawtooth with a period of one second: 2.25 gives 0.25, and at 3.0 the opacity drops back
    // to 0.
    return seconds - std::floor(seconds);
}

void LoadingDrawable::paint()
{
    Overlay2D::begin(1920.0f, 1080.0f);
    // Leaves 15 units free at the right and bottom, as 1920 - 15 = 1905.
    m_document.drawAll(1905.0f - float(m_document.width()), 1065.0f - float(m_document.height()),
                       alphaAt(GlobalTime::currentTime()));
    Overlay2D::end();
}
