/*
 * Derives the alpha from the time since start, not from a count of frames, so the frame rate does
 * not alter the fade's length.
 */
#include "menu/MenuPageFadeAnimation.h"

#include <cmath>

namespace {
constexpr float HalfPi = 1.57079632679f;
}

MenuPageFadeAnimation::MenuPageFadeAnimation()
    : m_finished(false)
    , m_fadeIn(false)
    , m_alpha(0.0f)
{
}

void MenuPageFadeAnimation::start()
{
    m_finished = false;
    m_alpha = m_fadeIn ? 0.0f : 1.0f;
    m_timer.start();
}

void MenuPageFadeAnimation::animate()
{
    if (m_finished)
        return;
    const float theta = m_timer.elapsed() * 0.002f;
    if (theta > HalfPi) {
        m_alpha = m_fadeIn ? 1.0f : 0.0f;
        // Set before stopped is emitted, so a receiver may call start at once; the return then
        // keeps the restarted alpha from being overwritten.
        m_finished = true;
        emit stopped();
        return;
    }
    m_alpha = m_fadeIn ? std::sin(theta) : std::cos(theta);
}
