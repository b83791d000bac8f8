/*
 * Lights one document layer per countdown call and fades it out over the following frames.
 * m_alphas holds one opacity per layer: countdown sets an entry to 1, animate lowers it, and paint
 * draws the entries above 0. initialize has to run first, since it sizes that array from the
 * loaded document.
 */
#include "game/overlays/CountdownDrawable.h"

#include "engine/render/PSDLayer.h"
#include "game/overlays/Overlay2D.h"

#include <QtDebug>

#include <iterator>

namespace {

// The layer shown at each number of seconds left, from 0 up.
const char *const DigitLayers[] = {"countdown-go", "countdown-1", "countdown-2", "countdown-3"};

}

CountdownDrawable::CountdownDrawable(RenderDevice *device)
    : Drawable(device, false)
    , m_psdPath("data/menus/countdown.psd")
{
}

void CountdownDrawable::initialize()
{
    if (!m_document.load(m_psdPath.toLocal8Bit().constData()))
        qWarning("CountdownDrawable::initialize: cannot load %s", qPrintable(m_psdPath));
    m_alphas.clear();
    for (int i = 0; i < m_document.count(); ++i)
        m_alphas.append(0.0f);
}

void CountdownDrawable::countdown(int left)
{
    qDebug("CountdownDrawable::countdown: left: %d", left);
    setVisible(true);
    m_secondsLeft = left;
    // A number without a layer, such as 4, lights nothing, and the next animate hides the drawable
    // unless an earlier digit is still fading.
    if (left < 0 || left >= int(std::size(DigitLayers)))
        return;
    const PSDLayer *digit = m_document.find(DigitLayers[left]);
    for (int i = 0; i < m_document.count(); ++i) {
        if (m_document.layer(i) == digit)
            m_alphas[i] = 1.0f;
    }
}

void CountdownDrawable::animate(float t)
{
    m_frameDelta = t - m_lastTime;
    m_lastTime = t;
    // The first frame after a pause counts no time; otherwise the whole idle gap would be taken
    // off the new digit at once.
    if (!m_running) {
        m_running = true;
        m_frameDelta = 0.0f;
    }
    bool fading = false;
    for (int i = 0; i < m_alphas.count(); ++i) {
        if (m_alphas[i] > 0.0f) {
            // A digit lasts about 111 units of t, which is 1 / 0.009.
            m_alphas[i] -= m_frameDelta * 0.009f;
            fading = true;
        }
    }
    if (!fading) {
        setVisible(false);
        m_running = false;
    }
}

void CountdownDrawable::paint()
{
    Overlay2D::begin(float(m_document.width()), float(m_document.height()));
    for (int i = 0; i < m_document.count(); ++i) {
        if (m_alphas[i] > 0.0f)
            m_document.layer(i)->draw(0.0f, 0.0f, m_alphas[i]);
    }
    Overlay2D::end();
}
