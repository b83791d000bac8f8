/*
 * Turns a facing angle toward a target angle by the shorter way round, at most 0.2 radians per
 * update. setDirection() and reset() change just the target; update() moves the angle and records
 * the signed step for getDelta().
 */
#include "server/rules/PlayerRotation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float TwoPi = 2.0f * Pi;
constexpr float MaximumTurn = 0.2f;

float wrapped(float angle)
{
    // fmod keeps the sign of its input, so a negative remainder is lifted by one turn: -1.5
    // becomes about 4.78.
    float result = std::fmod(angle, TwoPi);
    if (result < 0.0f)
        result += TwoPi;
    return result;
}

}

void PlayerRotation::setDirection(float x, float y)
{
    directionX = x;
    directionY = y;
    // Negating a zero component gives -0, so "right" lands on -pi + pi = 0.
    targetAngle = std::atan2(-directionY, -directionX) + Pi;
}

void PlayerRotation::reset()
{
    setDirection(DefaultDirectionX, DefaultDirectionY);
}

void PlayerRotation::update()
{
    const float towardLarger = wrapped(targetAngle - angle);
    const float towardSmaller = wrapped(angle - targetAngle);
    previousAngle = angle;
    // From 6.2 to 0.1 the larger way is about 0.18 and the smaller 6.1, so the angle steps up past
    // 2 pi and wraps to 0.1. Equal distances go the smaller way.
    if (towardLarger < towardSmaller) {
        const float step = std::min(MaximumTurn, towardLarger);
        delta = step;
        angle += step;
        if (angle >= TwoPi)
            angle -= TwoPi;
        return;
    }
    const float step = std::min(MaximumTurn, towardSmaller);
    delta = -step;
    angle -= step;
    if (angle < 0.0f)
        angle += TwoPi;
    // Rounding in the subtraction can leave the angle a hair below the target; this lands it
    // exactly there.
    if (targetAngle > angle && targetAngle <= previousAngle)
        angle = targetAngle;
}

float PlayerRotation::getAngle() const
{
    return angle;
}

float PlayerRotation::getDelta() const
{
    return delta;
}
