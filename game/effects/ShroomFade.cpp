/*
 * Integrates clock differences into a strength that start sends up, stop sends down and update
 * moves, switching itself inactive once a stopped fade reaches 0.
 */
#include "game/effects/ShroomFade.h"

#include "engine/render/GlobalTime.h"

ShroomFade::ShroomFade()
    : m_lastTime(0.0f)
    , m_startTime(0.0f)
    , m_active(false)
    , m_value(0.0f)
    , m_stopping(false)
{
}

void ShroomFade::start()
{
    // A start during the fade out keeps the strength reached, so 0.4 climbs on from 0.4 instead of
    // jumping to 0.
    if (!m_active) {
        m_active = true;
        m_value = 0.0f;
    }
    m_stopping = false;
    m_lastTime = m_startTime = GlobalTime::currentTime();
}

void ShroomFade::stop()
{
    m_stopping = true;
}

void ShroomFade::update()
{
    const float now = GlobalTime::currentTime();
    const float dt = now - m_lastTime;
    m_lastTime = now;
    if (m_stopping) {
        m_value -= dt;
    } else if (now - m_startTime < 1.0f) {
        m_value += dt;
    } else if (now - m_startTime > 1.0f) {
        m_value = 1.0f;
        return;
    }
    // Only a fade on its way out ends at 0; a fresh one starts there.
    if (m_stopping && m_value <= 0.0f)
        m_active = false;
    else if (m_value > 1.0f)
        m_value = 1.0f;
}
