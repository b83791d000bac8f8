/*
 * Computes a damped bounce from an accumulated phase and stores the slide values that its user
 * works out. Only step() moves the bounce on; the offsets change through setOffset() alone.
 */
#include "client/MapItemAnimation.h"

#include <cmath>

namespace {

// Below this height a falling item has touched down; above the second it is in the air again.
constexpr float TouchDownHeight = 0.1f;
constexpr float AirborneHeight = 0.02f;

}

MapItemAnimation::MapItemAnimation(Constants::Direction direction, float speed)
    : m_direction(direction)
    , m_speed(speed)
{
}

void MapItemAnimation::step(float dt)
{
    m_previousHeight = m_height;
    m_phase += dt * 0.1f;
    // The power quickens the bounces, the divisor flattens them and fabs folds the sine's lower
    // half upwards. At amplitude 1, phase 1 (10 ticks) gives sin(0.7) / 2 * 1.5, about 0.48; the
    // first landing comes near phase 2.72.
    m_height = std::fabs(std::sin(std::pow(m_phase, 1.5f) * 0.7f) / (m_phase + 1.0f)) * 1.5f * m_amplitude;
    // Only a falling item can touch down, and m_bounced limits the signal to one per fall. At a
    // steady height of 0 neither branch runs.
    if (m_height < TouchDownHeight && m_previousHeight > m_height) {
        if (!m_bounced)
            emit bounce();
        m_bounced = true;
    } else if (m_height > AirborneHeight) {
        m_bounced = false;
    }
}

void MapItemAnimation::restart()
{
    m_phase = 0.0f;
    m_amplitude = 1.0f;
}

int MapItemAnimation::direction() const
{
    return m_direction;
}

void MapItemAnimation::setDirection(int direction)
{
    m_direction = direction;
}

float MapItemAnimation::speed() const
{
    return m_speed;
}

void MapItemAnimation::setSpeed(float speed)
{
    m_speed = speed;
}

float MapItemAnimation::offsetX() const
{
    return m_offsetX;
}

float MapItemAnimation::offsetY() const
{
    return m_offsetY;
}

void MapItemAnimation::setOffset(float x, float y)
{
    m_offsetX = x;
    m_offsetY = y;
}

float MapItemAnimation::height() const
{
    return m_height;
}

int MapItemAnimation::targetX() const
{
    return m_targetX;
}

int MapItemAnimation::targetY() const
{
    return m_targetY;
}

void MapItemAnimation::setTarget(int x, int y)
{
    m_targetX = x;
    m_targetY = y;
}

float MapItemAnimation::phase() const
{
    return m_phase;
}

float MapItemAnimation::amplitude() const
{
    return m_amplitude;
}

void MapItemAnimation::setAmplitude(float amplitude)
{
    m_amplitude = amplitude;
}
