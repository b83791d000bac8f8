/*
 * Counts rounds up to a target; while the target is 0, isFinished() holds before any round.
 */
#include "server/RoundCounter.h"

void RoundCounter::next()
{
    ++played;
}

void RoundCounter::reset()
{
    played = 0;
}

bool RoundCounter::isFinished() const
{
    return played >= target;
}

int RoundCounter::getPlayed() const
{
    return played;
}

int RoundCounter::getTarget() const
{
    return target;
}

void RoundCounter::setTarget(int value)
{
    target = value;
}
