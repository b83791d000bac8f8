#include "menu/MenuPageScrollImageItem.h"

#include "engine/render/ClipRect.h"
#include "engine/render/GlobalTime.h"
#include "engine/render/PSDLayer.h"

#include <GL/gl.h>

#include <cmath>

namespace {
constexpr float Pass = 36.0f;
constexpr float Rest = 4.68f;
constexpr float Ease = 7.32f;
constexpr float HalfPi = 1.57079632679f;
}

MenuPageScrollImageItem::MenuPageScrollImageItem()
    : m_scrollFraction(0.0f)
    , m_startTime(0.0f)
    , m_reversed(false)
    , m_lastPhase(0.0f)
{
}

MenuPageScrollImageItem::~MenuPageScrollImageItem() = default;

void MenuPageScrollImageItem::initialize()
{
    // Without its window layer the picture has nowhere to be shown.
    if (!m_inactiveLayer)
        return;
    m_clipRect = std::make_unique<ClipRect>(float(m_inactiveLayer->getLeft()), float(m_inactiveLayer->getTop()),
                                            float(m_inactiveLayer->getRight()), float(m_inactiveLayer->getBottom()));
}

void MenuPageScrollImageItem::reset()
{
    m_lastPhase = 0.0f;
    m_scrollFraction = 0.0f;
    m_reversed = false;
    m_startTime = GlobalTime::currentTime();
}

float MenuPageScrollImageItem::travel(float phase)
{
    if (phase < Rest)
        return 0.0f;
    if (phase < 12.0f)
        return (1.0f - std::cos((phase - Rest) / Ease * HalfPi)) * 0.2f;
    if (phase < 24.0f)
        return 0.2f + (phase - 12.0f) / 12.0f * 0.6f;
    if (phase < 31.32f)
        return 0.8f + std::sin((phase - 24.0f) / Ease * HalfPi) * 0.2f;
    return 1.0f;
}

void MenuPageScrollImageItem::animate(float)
{
    const float phase = std::fmod(GlobalTime::currentTime() - m_startTime, Pass);
    if (m_lastPhase > phase)
        m_reversed = !m_reversed;
    m_lastPhase = phase;
    const float d = travel(phase);
    m_scrollFraction = m_reversed ? 1.0f - d : d;
}

void MenuPageScrollImageItem::render()
{
    if (!m_clipRect || !m_activeLayer)
        return;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float s = (float(m_activeLayer->getHeight()) - m_clipRect->height()) * m_scrollFraction;
    m_clipRect->enable();
    m_activeLayer->draw(0.0f, -s, 1.0f);
    m_clipRect->disable();
}
